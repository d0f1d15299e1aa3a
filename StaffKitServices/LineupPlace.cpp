/*
 * Builds and hashes LineupPlace values, which name a venue night by the local date six hours
 * before an instant in the venue's zone. forEvent derives the night from the event's start and
 * forNight takes it as given; both fix tonight when the place is made, from the passed text or
 * else from now. start turns a night name back into the UTC instant of its 06:00 beginning.
 */
#include "StaffKitServices/LineupPlace.h"

#include "StaffKitServices/CivilDate.h"
#include "StaffKitServices/VenueRecordReading.h"

namespace staffkit {

namespace {

// Six hours in seconds, the offset by which a night's date lags the wall clock.
constexpr qint64 nightBeginsAfterMidnight = 6 * 3600;

std::optional<QDateTime> startOf(const std::optional<VenueAppearance::Event> &event) {
    if (!event || !event->startAt) {
        return std::nullopt;
    }
    return CivilDate::iso8601Date(event->startAt);
}

} // namespace

LineupPlace LineupPlace::forEvent(QString venueID, QTimeZone zone, std::optional<VenueAppearance::Event> event,
                                  std::optional<QString> tonight, const QDateTime &now) {
    LineupPlace place;
    // tonight is taken from the argument when given, and is computed the same way in both
    // factories.
    place.tonight = tonight ? *tonight : nightOf(now, zone);
    // A readable event start wins; only without one does the night fall back to tonight, then to
    // the night of now.
    if (const auto start = startOf(event)) {
        place.night = nightOf(*start, zone);
    } else {
        place.night = tonight ? *tonight : nightOf(now, zone);
    }
    place.venueID = std::move(venueID);
    place.zone = std::move(zone);
    place.event = std::move(event);
    return place;
}

LineupPlace LineupPlace::forNight(QString venueID, QTimeZone zone, QString night, std::optional<QString> tonight,
                                  std::optional<VenueAppearance::Event> event, const QDateTime &now) {
    LineupPlace place;
    place.tonight = tonight ? *tonight : nightOf(now, zone);
    place.venueID = std::move(venueID);
    place.zone = std::move(zone);
    place.night = std::move(night);
    place.event = std::move(event);
    return place;
}

QString LineupPlace::nightOf(const QDateTime &instant, const QTimeZone &zone) {
    auto formatter = CivilDate::formatter(QStringLiteral("yyyy-MM-dd"));
    formatter.setTimeZone(zone);
    // Shifting back six hours before formatting in zone makes 05:59 local read as 23:59 of the day
    // before, naming the previous night, while 06:00 keeps its own date.
    return formatter.string(instant.addSecs(-nightBeginsAfterMidnight));
}

std::optional<QDateTime> LineupPlace::start(const QString &night, const QTimeZone &zone) {
    const auto day = CivilDate::formatter(QStringLiteral("yyyy-MM-dd")).date(night);
    if (!day) {
        return std::nullopt;
    }
    // The parsed day is read as a UTC date and then paired with 06:00 wall-clock time in zone.
    const QDate date = day->toTimeZone(CivilDate::utc()).date();
    const QDateTime start(date, QTime(6, 0), zone);
    // A 06:00 that the zone's calendar does not yield a valid time for gives no start.
    if (!start.isValid()) {
        return std::nullopt;
    }
    return start.toUTC();
}

std::optional<QDateTime> LineupPlace::eventStart() const {
    return startOf(event);
}

size_t qHash(const LineupPlace &place, size_t seed) noexcept {
    // The zone is hashed by its id, and the optional event through hashOptional after the other
    // fields.
    seed = qHashMulti(seed, place.venueID, place.zone.id(), place.night, place.tonight);
    return venuejson::hashOptional(seed, place.event);
}

} // namespace staffkit
