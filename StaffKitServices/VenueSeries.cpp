/*
 * Reads a recurring series, its tickets link and its hosts, and builds the selection text that
 * asks for exactly those fields. fromJson expects the keys that selection() requests. In
 * particular, "events" is read with VenueEvent's reader because the selection embeds
 * VenueEvent::selection(). hosts() flattens the optional "people" record.
 */
#include "StaffKitServices/VenueSeries.h"

namespace staffkit {

TicketsLink TicketsLink::fromJson(const json::Value &value) {
    return TicketsLink{value.object().getOptional<QString>(QStringLiteral("url"))};
}

// Both "hosts" and its "nodes" must be present once "people" itself is.
VenueSeries::People VenueSeries::People::fromJson(const json::Value &value) {
    return People{value.object()
                      .required(QStringLiteral("hosts"))
                      .object()
                      .get<std::vector<VenueEvent::Person>>(QStringLiteral("nodes"))};
}

// A missing required key fails the whole read. The optional keys become std::nullopt when missing
// or null.
VenueSeries VenueSeries::fromJson(const json::Value &value) {
    const auto object = value.object();
    VenueSeries series;
    series.karaoke = object.getOptional<bool>(QStringLiteral("karaoke"));
    series.karaokeSessionCode = object.getOptional<QString>(QStringLiteral("karaokeSessionCode"));
    series.tags = object.getOptional<std::vector<StaffEventTag>>(QStringLiteral("tags"));
    series.id = object.get<QString>(QStringLiteral("id"));
    series.name = object.get<QString>(QStringLiteral("name"));
    series.description = object.getOptional<QString>(QStringLiteral("description"));
    series.rrule = object.get<QString>(QStringLiteral("rrule"));
    series.recurrenceText = object.getOptional<QString>(QStringLiteral("recurrenceText"));
    series.startsOn = object.get<QString>(QStringLiteral("startsOn"));
    series.startTime = object.get<QString>(QStringLiteral("startTime"));
    series.timeZone = object.get<QString>(QStringLiteral("timeZone"));
    series.durationMinutes = object.getOptional<qint64>(QStringLiteral("durationMinutes"));
    series.tickets = object.getOptional<TicketsLink>(QStringLiteral("tickets"));
    series.skippedDates = object.get<QStringList>(QStringLiteral("skippedDates"));
    series.upcomingStarts = object.get<QStringList>(QStringLiteral("upcomingStarts"));
    series.events = object.get<std::vector<VenueEvent>>(QStringLiteral("events"));
    series.bannerUrl = object.getOptional<QString>(QStringLiteral("bannerUrl"));
    series.people = object.getOptional<People>(QStringLiteral("people"));
    series.generatedThrough = object.getOptional<QString>(QStringLiteral("generatedThrough"));
    return series;
}

const QString &VenueSeries::selection() {
    // .arg fills %1 with upcomingStartCount (8), giving "upcomingStarts(count: 8)". It runs before
    // the event selection is appended, so any "%" in that text is left untouched.
    static const QString text =
        QStringLiteral("id name description karaoke karaokeSessionCode tags { id name color } rrule recurrenceText "
                       "startsOn startTime timeZone durationMinutes tickets { url }\n"
                       "skippedDates upcomingStarts(count: %1) bannerUrl generatedThrough people { hosts { nodes { id "
                       "name avatarUrl } } } events { ")
            .arg(upcomingStartCount) +
        VenueEvent::selection() + QStringLiteral(" }");
    return text;
}

// Returns a copy of the host list. std::nullopt means "people" was absent; a present "people" with
// no hosts gives an empty list.
std::optional<std::vector<VenueEvent::Person>> VenueSeries::hosts() const {
    if (!people) {
        return std::nullopt;
    }
    return people->hosts;
}

} // namespace staffkit
