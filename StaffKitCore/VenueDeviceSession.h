#pragma once

#include "ManagedAudience.h"

#include "platform/Json.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace staffcore {

// What the platform says about a signed-in venue device: the venue it serves, what it may do
// there and the audience the venue belongs to. Read from JSON only.
struct VenueDeviceSession {
    QString id;
    QString venueID;
    std::optional<QString> venueName;
    QStringList permissions;
    QString expiresAt; // the server's text, not read as a date
    ManagedAudience audience;

    // "admin" permits everything; otherwise the exact name must be listed.
    bool permits(const QString &permission) const;

    // Keys are read in the order id, permissions, audience, venue_id, venue_name, expires_at: the
    // first that fails is the one reported.
    static VenueDeviceSession fromJson(const json::Value &value);
};

} // namespace staffcore
