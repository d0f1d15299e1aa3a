#pragma once

#include "AudienceCore/AudienceSession.h"
#include "AudienceCore/CorvantaError.h"
#include "AudienceCore/GraphQLValue.h"

#include "platform/Cancellation.h"
#include "platform/Json.h"

#include <QCoroTask>
#include <QString>

#include <optional>
#include <type_traits>
#include <utility>

namespace staffcore {

// Reads the data of a staff answer with `read`; data that does not read is DECODING, the way the
// platform session reports an answer it cannot read.
template<typename Read>
std::invoke_result_t<Read, const json::Value &> readStaffData(const json::Value &data, Read &&read) {
    try {
        if constexpr (std::is_void_v<std::invoke_result_t<Read, const json::Value &>>) {
            std::forward<Read>(read)(data);
        } else {
            return std::forward<Read>(read)(data);
        }
    } catch (const json::DecodingError &error) {
        throw corvanta::CorvantaError::decoding(error.description());
    }
}

// Whatever runs a staff GraphQL document and hands back its data: the staff session itself, or
// OwnListingsGraphQL for clients that work on a person's own listings. Failures are the platform's
// errors; data that does not decode into the caller's type is DECODING. Cancelling `cancel`
// aborts the request's transfer, and the caller sees a cancellation (corvanta::isCancellation).
class StaffGraphQLRunning {
public:
    virtual ~StaffGraphQLRunning() = default;

    virtual QCoro::Task<json::Value> runGraphQL(QString document, std::optional<corvanta::GraphQLVariables> variables,
                                                platform::CancellationToken cancel = {}) = 0;

    // The one way a staff client runs an operation: its fixed document, its variables, and the
    // data read as the client's response record T (T::fromJson or a json::Decoder).
    template<typename T>
    QCoro::Task<T> run(QString document, std::optional<corvanta::GraphQLVariables> variables = std::nullopt,
                       platform::CancellationToken cancel = {}) {
        const json::Value data = co_await runGraphQL(std::move(document), std::move(variables), std::move(cancel));
        co_return readStaffData(data, [](const json::Value &value) { return value.as<T>(); });
    }
};

} // namespace staffcore
