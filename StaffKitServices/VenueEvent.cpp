/*
 * Decodes one event reply into VenueEvent and its nested parts: each part's fromJson reads its own
 * object, and the outer fromJson reaches them through the typed get and getOptional calls.
 * selection() names the GraphQL fields that VenueEventOperations splices into its event documents,
 * so a key read here and the field asked for there must change together, or a required key such as
 * isCanceled would be missing from every reply.
 */
#include "StaffKitServices/VenueEvent.h"

namespace staffkit {

VenueEvent::Person VenueEvent::Person::fromJson(const json::Value &value) {
    const auto object = value.object();
    // name and avatarUrl come through getOptional, so a person with only an id still decodes.
    return Person{object.get<QString>(QStringLiteral("id")), object.getOptional<QString>(QStringLiteral("name")),
                  object.getOptional<QString>(QStringLiteral("avatarUrl"))};
}

VenueEvent::Cover VenueEvent::Cover::fromJson(const json::Value &value) {
    // cents is the only key; when it is absent, coverCents() on the event yields no value rather
    // than zero.
    return Cover{value.object().getOptional<qint64>(QStringLiteral("cents"))};
}

VenueEvent::Tickets VenueEvent::Tickets::fromJson(const json::Value &value) {
    const auto object = value.object();
    return Tickets{object.getOptional<QString>(QStringLiteral("url")), object.getOptional<Cover>(QStringLiteral("cover"))};
}

VenueEvent::Lineup VenueEvent::Lineup::fromJson(const json::Value &value) {
    // Given the "people" object, it steps into "lineup" with required, so a "people" without
    // "lineup" or without "nodes" fails the whole event.
    return Lineup{value.object()
                      .required(QStringLiteral("lineup"))
                      .object()
                      .get<std::vector<Person>>(QStringLiteral("nodes"))};
}

VenueEvent::Series VenueEvent::Series::fromJson(const json::Value &value) {
    const auto object = value.object();
    return Series{object.get<QString>(QStringLiteral("id")), object.get<QString>(QStringLiteral("name"))};
}

VenueEvent::RSVPCounts VenueEvent::RSVPCounts::fromJson(const json::Value &value) {
    const auto object = value.object();
    // Both counts use get, so a counts object missing either one fails; only the counts object
    // itself is optional, in RSVP.
    return RSVPCounts{object.get<qint64>(QStringLiteral("going")), object.get<qint64>(QStringLiteral("interested"))};
}

VenueEvent::RSVP VenueEvent::RSVP::fromJson(const json::Value &value) {
    return RSVP{value.object().getOptional<RSVPCounts>(QStringLiteral("counts"))};
}

VenueEvent VenueEvent::fromJson(const json::Value &value) {
    const auto object = value.object();
    VenueEvent event;
    // Read in a fixed order, so that the first failing key is always the one reported.
    event.karaoke = object.getOptional<StaffKaraokeNight>(QStringLiteral("karaoke"));
    event.tags = object.getOptional<std::vector<StaffEventTag>>(QStringLiteral("tags"));
    event.id = object.get<QString>(QStringLiteral("id"));
    event.name = object.getOptional<QString>(QStringLiteral("name"));
    event.description = object.getOptional<QString>(QStringLiteral("description"));
    event.startAt = object.getOptional<QString>(QStringLiteral("startAt"));
    event.endAt = object.getOptional<QString>(QStringLiteral("endAt"));
    event.isCanceled = object.get<bool>(QStringLiteral("isCanceled"));
    event.venue = object.getOptional<EventPlace>(QStringLiteral("venue"));
    event.tickets = object.getOptional<Tickets>(QStringLiteral("tickets"));
    event.bannerUrl = object.getOptional<QString>(QStringLiteral("bannerUrl"));
    event.eventSeries = object.getOptional<Series>(QStringLiteral("eventSeries"));
    event.seriesOverride = object.get<bool>(QStringLiteral("seriesOverride"));
    event.isFeatured = object.getOptional<bool>(QStringLiteral("isFeatured"));
    event.occurrenceOn = object.getOptional<QString>(QStringLiteral("occurrenceOn"));
    event.ping = object.getOptional<PingCount>(QStringLiteral("ping"));
    event.rsvp = object.getOptional<RSVP>(QStringLiteral("rsvp"));
    event.lineup = object.getOptional<Lineup>(QStringLiteral("people"));
    return event;
}

const QString &VenueEvent::selection() {
    // Built once on first use as a function-local static; the text is GraphQL selection syntax,
    // and the newlines between groups are only whitespace to the server.
    static const QString text = QStringLiteral(
        "id name description startAt endAt isCanceled tags { id name color }\n"
        "karaoke { providerName sessionCode ownSessionCode joinUrl } venue { name } tickets { url cover { cents } } "
        "bannerUrl\n"
        "people { lineup { nodes { id name avatarUrl } } } eventSeries { id name } seriesOverride isFeatured "
        "occurrenceOn ping { count }\n"
        "rsvp { counts { going interested } }");
    return text;
}

} // namespace staffkit
