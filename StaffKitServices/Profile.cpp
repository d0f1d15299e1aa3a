/*
 * Reads a Profile from a JSON object: id and name through get, and avatarUrl through getOptional,
 * so it may be empty.
 */
#include "StaffKitServices/Profile.h"

namespace staffkit {

Profile Profile::fromJson(const json::Value &value) {
    const auto object = value.object();
    Profile profile;
    profile.id = object.get<QString>(QStringLiteral("id"));
    profile.name = object.get<QString>(QStringLiteral("name"));
    profile.avatarUrl = object.getOptional<QString>(QStringLiteral("avatarUrl"));
    return profile;
}

} // namespace staffkit
