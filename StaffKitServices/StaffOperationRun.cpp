/*
 * Converts a JSON variables object into GraphQLVariables key by key, wrapping each value in a
 * json::Value that carries its key.
 */
#include "StaffKitServices/StaffOperationRun.h"

namespace staffkit {

corvanta::GraphQLVariables graphQLVariables(const QJsonObject &variables) {
    corvanta::GraphQLVariables out;
    for (auto it = variables.begin(); it != variables.end(); ++it) {
        out.emplace(it.key(), corvanta::GraphQLValue::fromJson(json::Value(it.value(), {it.key()})));
    }
    return out;
}

} // namespace staffkit
