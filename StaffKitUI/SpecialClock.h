#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace staffkitui {

// The rules of a venue's special that may end: its phase, its card heading and what a screen
// reader says about it. The current time is always passed in.
namespace SpecialClock {

struct Phase {
    enum class Kind { EndingSoon, Open, Running, Ended };
    Kind kind = Kind::Open;
    qint64 minutes = 0; // whole minutes left, rounded up, at least 1 (EndingSoon only)
    bool urgent = false; // under 300 s left (EndingSoon only)

    static Phase endingSoon(qint64 minutes, bool urgent) { return {Kind::EndingSoon, minutes, urgent}; }
    static Phase open() { return {Kind::Open}; }
    static Phase running() { return {Kind::Running}; }
    static Phase ended() { return {Kind::Ended}; }

    bool isUrgent() const { return kind == Kind::EndingSoon && urgent; }
    friend bool operator==(const Phase &, const Phase &) = default;
};

Phase phase(const std::optional<QDateTime> &endsAt, const QDateTime &now);
QString label(const std::optional<QDateTime> &endsAt, const QDateTime &now, const QTimeZone &zone, const QLocale &locale);
QString spokenText(const std::optional<QDateTime> &endsAt, const QDateTime &now, const QTimeZone &zone,
                   const QLocale &locale);
// "2 min", "1 h", "1 h 1 min"; a target in the past gives "0 min".
QString remainingText(const QDateTime &target, const QDateTime &now);
// "9 PM" on the hour unless `alwaysMinutes`, else "9:30 PM"; the minute is read in `zone`.
QString clockTime(const QDateTime &instant, const QTimeZone &zone, const QLocale &locale, bool alwaysMinutes);

} // namespace SpecialClock

} // namespace staffkitui
