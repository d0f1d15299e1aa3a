/*
 * Decodes an event's place, walking the optional venue → tickets → cover chain so that each
 * missing level just leaves the later fields empty.
 */
#include "StaffKitServices/EventPlace.h"

namespace staffkit {

EventPlace EventPlace::fromJson(const json::Value &value) {
    const auto object = value.object();
    EventPlace place;
    place.name = object.get<QString>(QStringLiteral("name"));
    if (const auto venue = object.optional(QStringLiteral("venue"))) {
        const auto venueObject = venue->object();
        // Unlike the levels below it, the venue's id is read as required, so a venue without one
        // fails decoding.
        place.id = venueObject.get<QString>(QStringLiteral("id"));
        if (const auto tickets = venueObject.optional(QStringLiteral("tickets"))) {
            if (const auto cover = tickets->object().optional(QStringLiteral("cover"))) {
                place.coverTimeZone = cover->object().getOptional<QString>(QStringLiteral("timeZone"));
            }
        }
    }
    return place;
}

} // namespace staffkit
