#pragma once

#include "StaffKitServices/VenueNight.h"

#include "AudienceCore/GraphQLValue.h"
#include "platform/Json.h"

#include <QString>

#include <optional>

namespace staffkit {

// QuilletNight: one venue's night in a single query — the cover charge and cover nights, the
// lineup, who is on now, the running order, and who is on stage and up next.
struct VenueNightQuery {
    // Fourteen lines, no line feed after the last.
    static QString document();
    // {"id": the venue, "night": the date text as given, or null (the server picks tonight)}.
    static corvanta::GraphQLVariables variables(const QString &venueID, const std::optional<QString> &night);

    struct Response {
        std::optional<VenueNight> venue; // venues (required) → venue
        static Response fromJson(const json::Value &data);
    };
    // The night; NOT_FOUND when the answer holds no venue.
    static VenueNight night(Response response);
};

} // namespace staffkit
