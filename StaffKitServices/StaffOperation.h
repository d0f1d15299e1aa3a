#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace staffkit {

// One GraphQL document with its variables written as JSON, for the clients built on
// runStaffOperation (StaffOperationRun.h). A new client writes GraphQLVariables and a response
// record and runs them with StaffGraphQLRunning::run, as VenueManagementClient does. Optional
// variables that are not set are left out, never sent as null.
struct StaffOperation {
    QString document;
    std::optional<QJsonObject> variables;

    friend bool operator==(const StaffOperation &, const StaffOperation &) = default;
};

} // namespace staffkit
