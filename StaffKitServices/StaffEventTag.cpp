/*
 * Reads a StaffEventTag from a JSON object: id and name through get, and the colour, facet, tribe
 * flag and four counts through getOptional.
 */
#include "StaffKitServices/StaffEventTag.h"

namespace staffkit {

StaffEventTag StaffEventTag::fromJson(const json::Value &value) {
    const auto object = value.object();
    StaffEventTag tag;
    tag.id = object.get<QString>(QStringLiteral("id"));
    tag.name = object.get<QString>(QStringLiteral("name"));
    tag.color = object.getOptional<QString>(QStringLiteral("color"));
    tag.facet = object.getOptional<QString>(QStringLiteral("facet"));
    tag.tribe = object.getOptional<bool>(QStringLiteral("tribe"));
    // The counts stay std::optional, so a count that is not given is kept apart from a count of
    // zero.
    tag.eventCount = object.getOptional<qint64>(QStringLiteral("eventCount"));
    tag.personCount = object.getOptional<qint64>(QStringLiteral("personCount"));
    tag.venueCount = object.getOptional<qint64>(QStringLiteral("venueCount"));
    tag.tribePublicCount = object.getOptional<qint64>(QStringLiteral("tribePublicCount"));
    return tag;
}

} // namespace staffkit
