#pragma once

#include "StaffKitServices/StaffOperation.h"

#include "AudienceCore/CorvantaError.h"
#include "AudienceCore/GraphQLValue.h"
#include "StaffKitCore/StaffGraphQLRunning.h"
#include "platform/Json.h"

#include <QCoroTask>
#include <QJsonObject>

#include <optional>
#include <type_traits>

namespace staffkit {

// The variables of an operation as the staff session takes them.
corvanta::GraphQLVariables graphQLVariables(const QJsonObject &variables);

// Runs one staff operation through `runner` (the staff session) and reads its data with `decode`.
// The runner's failures reach the caller unchanged; data that `decode` cannot read fails as the
// runner's own decoding failures do (CorvantaError, code DECODING). `decode` must not capture
// anything that may die before the operation ends: pass a plain function.
template<typename Decode>
QCoro::Task<std::invoke_result_t<Decode, const json::Value &>>
runStaffOperation(staffcore::StaffGraphQLRunning &runner, StaffOperation operation, Decode decode) {
    std::optional<corvanta::GraphQLVariables> variables;
    if (operation.variables) {
        variables = graphQLVariables(*operation.variables);
    }
    const json::Value data = co_await runner.runGraphQL(std::move(operation.document), std::move(variables));
    try {
        if constexpr (std::is_void_v<std::invoke_result_t<Decode, const json::Value &>>) {
            decode(data);
            co_return;
        } else {
            co_return decode(data);
        }
    } catch (const json::DecodingError &error) {
        throw corvanta::CorvantaError::decoding(error.description());
    }
}

} // namespace staffkit
