#pragma once

#include "platform/Json.h"

#include <QHashFunctions>
#include <QJsonObject>
#include <QString>

namespace staffcore {

// An audience (a tenant of the platform) that a staff member can manage.
struct ManagedAudience {
    QString id;
    QString name;
    QString subdomain;

    // The demo audience used for App Review: its subdomain is exactly "quillet-demo" (no case
    // folding, no trimming).
    bool isDemo() const;

    static ManagedAudience fromJson(const json::Value &value);
    QJsonObject toJson() const;
    bool operator==(const ManagedAudience &) const = default;
};

size_t qHash(const ManagedAudience &audience, size_t seed = 0);

} // namespace staffcore
