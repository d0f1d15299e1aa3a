#include "StaffKitServices/VenueWorkspace.h"

#include "StaffKitServices/CivilDate.h"

// The venue's night: which night is tonight, by the venue's own clock.
namespace staffkit {

namespace {

constexpr qint64 nightBeginsAfterMidnight = 6 * 3600;

// 06:00 on the wall clock of `zone` on the door's night; none when the text is not yyyy-MM-dd.
std::optional<QDateTime> doorNightStart(const QString &night, const QTimeZone &zone, const QDateTime &now) {
    const auto day = CivilDate::formatter(QStringLiteral("yyyy-MM-dd")).date(night);
    if (!day) {
        return std::nullopt;
    }
    const QDateTime start(day->toTimeZone(CivilDate::utc()).date(), QTime(6, 0), zone);
    return start.isValid() ? start.toUTC() : now;
}

} // namespace

QTimeZone VenueWorkspace::zone() const {
    const auto identifier = coverTimeZone();
    if (identifier && QTimeZone::isTimeZoneIdAvailable(identifier->toUtf8())) {
        const QTimeZone known(identifier->toUtf8());
        if (known.isValid()) {
            return known;
        }
    }
    return QTimeZone::systemTimeZone();
}

NightInterval VenueWorkspace::tonight(const QDateTime &now) const {
    const QTimeZone venueZone = zone();
    if (const auto doorRecord = door()) {
        if (const auto start = doorNightStart(doorRecord->night, venueZone, now)) {
            return NightInterval::starting(*start);
        }
    }
    // Six elapsed hours after the start of the day that held `now` six hours ago: on a day whose
    // clocks change before dawn the night starts at 07:00 or 05:00 on the wall clock.
    const QDateTime earlier = now.addSecs(-nightBeginsAfterMidnight);
    const QDateTime dayStart = earlier.toTimeZone(venueZone).date().startOfDay(venueZone);
    if (!dayStart.isValid()) {
        return NightInterval::starting(now);
    }
    return NightInterval::starting(dayStart.addSecs(nightBeginsAfterMidnight).toUTC());
}

bool VenueWorkspace::isTonight(const VenueEvent &event, const QDateTime &now) const {
    const auto start = CivilDate::iso8601Date(event.startAt);
    if (!start) {
        return false;
    }
    if (tonight(now).contains(*start)) {
        return true;
    }
    if (!(*start < now)) {
        return false;
    }
    // Began on an earlier night and still running.
    const auto end = CivilDate::iso8601Date(event.endAt);
    return end && *end > now;
}

} // namespace staffkit
