#pragma once

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

#include <optional>

namespace staffkit {

// A Gregorian calendar in one time zone: what the night's seed and the civil helpers need of one.
struct CivilCalendar {
    QTimeZone timeZone = QTimeZone::systemTimeZone();
    QLocale locale = QLocale::system();

    struct Components {
        int year = 0;
        int month = 0;
        int day = 0;
        int hour = 0;
        int minute = 0;
    };

    // The moment `hours` hours away (absolute time); none for an invalid moment.
    std::optional<QDateTime> addingHours(const QDateTime &moment, int hours) const;
    // The moment's wall-clock fields in the calendar's zone; none for an invalid moment.
    std::optional<Components> components(const QDateTime &moment) const;

    // The user's calendar: the system zone and locale.
    static CivilCalendar current() { return {}; }
};

} // namespace staffkit
