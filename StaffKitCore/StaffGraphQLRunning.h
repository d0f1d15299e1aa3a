#pragma once

#include "AudienceCore/AudienceSession.h"
#include "AudienceCore/CorvantaError.h"
#include "AudienceCore/GraphQLValue.h"

#include "platform/Json.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace staffcore {

// Whatever runs a staff GraphQL document and hands back its data: the staff session itself, or
// OwnListingsGraphQL for clients that work on a person's own listings. Failures are the platform's
// errors; data that does not decode into the caller's type is DECODING.
class StaffGraphQLRunning {
public:
    virtual ~StaffGraphQLRunning() = default;

    virtual QCoro::Task<json::Value> runGraphQL(QString document, std::optional<corvanta::GraphQLVariables> variables) = 0;

    template<typename T>
    QCoro::Task<T> run(QString document, std::optional<corvanta::GraphQLVariables> variables = std::nullopt) {
        const json::Value data = co_await runGraphQL(std::move(document), std::move(variables));
        try {
            co_return data.as<T>();
        } catch (const json::DecodingError &error) {
            throw corvanta::CorvantaError::decoding(error.description());
        }
    }
};

} // namespace staffcore
