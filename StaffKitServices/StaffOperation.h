#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace staffkit {

// One GraphQL document with its variables, ready for the staff session's runner on the "staffql"
// endpoint. Optional variables that are not set are left out, never sent as null.
struct StaffOperation {
    QString document;
    std::optional<QJsonObject> variables;

    friend bool operator==(const StaffOperation &, const StaffOperation &) = default;
};

} // namespace staffkit
