/*
 * Turns an event's start text into display labels: CivilDate::iso8601Date parses it, and
 * CivilDate::label renders it with a date skeleton and a time skeleton in the given zone and
 * locale.
 */
#include "StaffKitServices/VenueDateText.h"

#include "StaffKitServices/CivilDate.h"

namespace staffkit {

std::optional<QDateTime> venueEventStart(const VenueEvent &event) {
    return CivilDate::iso8601Date(event.startAt);
}

QString venueDate(const std::optional<QString> &start, const QTimeZone &zone, const QLocale &locale) {
    if (!start) {
        return QStringLiteral("Time to be announced");
    }
    const auto instant = CivilDate::iso8601Date(start);
    if (!instant) {
        return *start;
    }
    // The time half goes through venueTime, so both functions show the same time format.
    return CivilDate::label(*instant, QStringLiteral("EEEMMMd"), zone, locale) + QStringLiteral(" \u00B7 ") +
           venueTime(*instant, zone, locale);
}

QString venueTime(const QDateTime &instant, const QTimeZone &zone, const QLocale &locale) {
    return CivilDate::label(instant, QStringLiteral("jmm"), zone, locale);
}

} // namespace staffkit
