#include "LocaleText.h"

#include <QRegularExpression>

namespace platform::ui {

namespace {

// The locale's short time pattern without its minutes: "h:mm AP" -> "h AP", "HH:mm" -> "HH".
QString hourPattern(const QLocale &locale) {
    QString pattern = locale.timeFormat(QLocale::ShortFormat);
    static const QRegularExpression minutes(QStringLiteral("[:.]?m{1,2}"));
    pattern.remove(minutes);
    return pattern.simplified();
}

// The locale's long date pattern without the weekday and with short month names.
QString abbreviatedDatePattern(const QLocale &locale) {
    QString pattern = locale.dateFormat(QLocale::LongFormat);
    static const QRegularExpression weekday(QStringLiteral("d{4}[,.]?\\s*"));
    pattern.remove(weekday);
    pattern.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    return pattern.trimmed();
}

} // namespace

QString shortTime(const QDateTime &instant, const QTimeZone &zone, const QLocale &locale) {
    return locale.toString(instant.toTimeZone(zone).time(), locale.timeFormat(QLocale::ShortFormat));
}

QString hourTime(const QDateTime &instant, const QTimeZone &zone, const QLocale &locale) {
    return locale.toString(instant.toTimeZone(zone).time(), hourPattern(locale));
}

QString abbreviatedDateTime(const QDateTime &instant, const QTimeZone &zone, const QLocale &locale) {
    const QDateTime local = instant.toTimeZone(zone);
    return locale.toString(local.date(), abbreviatedDatePattern(locale)) + QStringLiteral(", ") +
           shortTime(instant, zone, locale);
}

} // namespace platform::ui
