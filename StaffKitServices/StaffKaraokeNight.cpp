/*
 * Reads a StaffKaraokeNight from a JSON object. All four fields go through getOptional, so an
 * object with none of the keys still yields a night with every field empty.
 */
#include "StaffKitServices/StaffKaraokeNight.h"

namespace staffkit {

StaffKaraokeNight StaffKaraokeNight::fromJson(const json::Value &value) {
    const auto object = value.object();
    StaffKaraokeNight night;
    night.providerName = object.getOptional<QString>(QStringLiteral("providerName"));
    night.sessionCode = object.getOptional<QString>(QStringLiteral("sessionCode"));
    night.ownSessionCode = object.getOptional<QString>(QStringLiteral("ownSessionCode"));
    night.joinUrl = object.getOptional<QString>(QStringLiteral("joinUrl"));
    return night;
}

} // namespace staffkit
