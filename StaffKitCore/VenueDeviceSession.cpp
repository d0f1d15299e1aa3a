/*
 * Decodes a venue device's session from JSON and checks a permission against the names it lists.
 */
#include "VenueDeviceSession.h"

namespace staffcore {

bool VenueDeviceSession::permits(const QString &permission) const {
    // The match is exact and case-sensitive, so "Admin" grants nothing beyond its own name.
    return permissions.contains(QStringLiteral("admin")) || permissions.contains(permission);
}

VenueDeviceSession VenueDeviceSession::fromJson(const json::Value &value) {
    const auto o = value.object();
    VenueDeviceSession session;
    session.id = o.get<QString>(QStringLiteral("id"));
    session.permissions = o.get<QStringList>(QStringLiteral("permissions"));
    session.audience = o.get<ManagedAudience>(QStringLiteral("audience"));
    session.venueID = o.get<QString>(QStringLiteral("venue_id"));
    // venue_name is the only key read as optional; every other key is read as required.
    session.venueName = o.getOptional<QString>(QStringLiteral("venue_name"));
    session.expiresAt = o.get<QString>(QStringLiteral("expires_at"));
    return session;
}

} // namespace staffcore
