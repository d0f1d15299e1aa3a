#pragma once

#include "StaffKitServices/StaffOperation.h"

#include "AudienceCore/GraphQLValue.h"
#include "StaffKitCore/StaffGraphQLRunning.h"
#include "platform/Cancellation.h"
#include "platform/Json.h"

#include <QCoroTask>
#include <QJsonObject>

#include <optional>
#include <type_traits>

namespace staffkit {

// The variables of an operation as the staff session takes them.
corvanta::GraphQLVariables graphQLVariables(const QJsonObject &variables);

// Runs one StaffOperation through `runner`: a thin adapter over the runner for the clients whose
// builders write their variables as JSON and whose readers are plain functions. It sends what
// StaffGraphQLRunning::run sends and reads the data by the same rule (readStaffData): the runner's
// failures reach the caller unchanged, data that `decode` cannot read is DECODING, and cancelling
// `cancel` aborts the transfer. `decode` must not capture anything that may die before the
// operation ends: pass a plain function.
template<typename Decode>
QCoro::Task<std::invoke_result_t<Decode, const json::Value &>>
runStaffOperation(staffcore::StaffGraphQLRunning &runner, StaffOperation operation, Decode decode,
                  platform::CancellationToken cancel = {}) {
    std::optional<corvanta::GraphQLVariables> variables;
    if (operation.variables) {
        variables = graphQLVariables(*operation.variables);
    }
    const json::Value data =
        co_await runner.runGraphQL(std::move(operation.document), std::move(variables), std::move(cancel));
    if constexpr (std::is_void_v<std::invoke_result_t<Decode, const json::Value &>>) {
        staffcore::readStaffData(data, decode);
    } else {
        co_return staffcore::readStaffData(data, decode);
    }
}

} // namespace staffkit
