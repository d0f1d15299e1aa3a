#pragma once

#include "ManagedAudience.h"

#include "platform/Json.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace staffcore {

// One option the platform offers a signed-in staff member (GET /v1/admin/choices). Read only.
struct ManagementChoice {
    QString kind; // "audience" marks the choice of an audience to manage
    bool allowed = false;
    std::optional<ManagedAudience> audience;
    std::optional<QStringList> listing; // passed on, not read here
    std::optional<bool> demo;           // passed on, not read here

    static ManagementChoice fromJson(const json::Value &value);
};

} // namespace staffcore
