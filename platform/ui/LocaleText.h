#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

namespace platform::ui {

// Locale-following date and time texts the views share, computed in a given time zone.

// Hours and minutes with the locale's day-period marker where it uses one: "9:00 PM", "21:00".
QString shortTime(const QDateTime &instant, const QTimeZone &zone, const QLocale &locale);
// The hour alone, with its marker where the locale uses one: "9 PM", "21".
QString hourTime(const QDateTime &instant, const QTimeZone &zone, const QLocale &locale);
// An abbreviated date and a short time: "Oct 11, 2026, 9:00 PM".
QString abbreviatedDateTime(const QDateTime &instant, const QTimeZone &zone, const QLocale &locale);

} // namespace platform::ui
