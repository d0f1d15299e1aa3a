#include "SpecialClock.h"

#include "StaffKitServices/CivilDate.h"
#include "StaffKitServices/VenueDateText.h"

#include <cmath>

namespace staffkitui {

namespace SpecialClock {

namespace {

double secondsLeft(const QDateTime &end, const QDateTime &now) {
    return static_cast<double>(now.msecsTo(end)) / 1000.0;
}

qint64 minutesLeftRoundedUp(double left) {
    return std::max<qint64>(1, static_cast<qint64>(std::ceil(left / 60.0)));
}

} // namespace

Phase phase(const std::optional<QDateTime> &endsAt, const QDateTime &now) {
    if (!endsAt) {
        return Phase::open();
    }
    const double left = secondsLeft(*endsAt, now);
    if (left <= 0) {
        return Phase::ended();
    }
    if (left >= 3600) {
        return Phase::running();
    }
    return Phase::endingSoon(minutesLeftRoundedUp(left), left < 300);
}

QString clockTime(const QDateTime &instant, const QTimeZone &zone, const QLocale &locale, bool alwaysMinutes) {
    const int minute = instant.toTimeZone(zone).time().minute();
    return alwaysMinutes || minute != 0 ? staffkit::venueTime(instant, zone, locale)
                                        : staffkit::CivilDate::label(instant, QStringLiteral("j"), zone, locale);
}

QString label(const std::optional<QDateTime> &endsAt, const QDateTime &now, const QTimeZone &zone, const QLocale &locale) {
    if (!endsAt) {
        return QStringLiteral("Special");
    }
    const double left = secondsLeft(*endsAt, now);
    if (left <= 0) {
        return QStringLiteral("Ended \u00B7 ") + clockTime(*endsAt, zone, locale, true);
    }
    if (left < 3600) {
        return QStringLiteral("Special \u00B7 ends in %1 min").arg(minutesLeftRoundedUp(left));
    }
    return QStringLiteral("Special \u00B7 until ") + clockTime(*endsAt, zone, locale, false);
}

QString spokenText(const std::optional<QDateTime> &endsAt, const QDateTime &now, const QTimeZone &zone,
                   const QLocale &locale) {
    if (!endsAt) {
        return {};
    }
    const double left = secondsLeft(*endsAt, now);
    if (left <= 0) {
        return QStringLiteral("Ended at ") + clockTime(*endsAt, zone, locale, true) + QLatin1Char('.');
    }
    if (left < 3600) {
        const qint64 minutes = minutesLeftRoundedUp(left);
        return minutes == 1 ? QStringLiteral("Ends in 1 minute.") : QStringLiteral("Ends in %1 minutes.").arg(minutes);
    }
    return QStringLiteral("Ends at ") + clockTime(*endsAt, zone, locale, false) + QLatin1Char('.');
}

QString remainingText(const QDateTime &target, const QDateTime &now) {
    const double seconds = static_cast<double>(now.msecsTo(target)) / 1000.0;
    qint64 minutes = static_cast<qint64>(std::ceil(seconds / 60.0));
    if (minutes < 1) {
        minutes = 0;
    }
    if (minutes > 59) {
        const qint64 hours = minutes / 60;
        const qint64 rest = minutes % 60;
        return rest == 0 ? QStringLiteral("%1 h").arg(hours) : QStringLiteral("%1 h %2 min").arg(hours).arg(rest);
    }
    return QStringLiteral("%1 min").arg(minutes);
}

} // namespace SpecialClock

} // namespace staffkitui
