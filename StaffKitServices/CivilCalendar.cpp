/*
 * Shifts moments by whole hours and splits them into wall-clock fields in the calendar's zone;
 * both return nothing for an invalid moment.
 */
#include "StaffKitServices/CivilCalendar.h"

namespace staffkit {

std::optional<QDateTime> CivilCalendar::addingHours(const QDateTime &moment, int hours) const {
    if (!moment.isValid()) {
        return std::nullopt;
    }
    // The hours widen to 64 bits before being scaled to seconds, so large counts cannot overflow
    // int.
    return moment.addSecs(qint64(hours) * 3600);
}

std::optional<CivilCalendar::Components> CivilCalendar::components(const QDateTime &moment) const {
    if (!moment.isValid()) {
        return std::nullopt;
    }
    const QDateTime local = timeZone.isValid() ? moment.toTimeZone(timeZone) : moment.toUTC();
    const QDate date = local.date();
    const QTime time = local.time();
    return Components{date.year(), date.month(), date.day(), time.hour(), time.minute()};
}

} // namespace staffkit
