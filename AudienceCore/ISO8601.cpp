/*
 * Converts between ISO 8601 text and QDateTime. parse turns the two accepted layouts into a UTC
 * instant, string and stringFromSeconds write the "Z" form, and the json helpers run parse on a
 * JSON string and report a failure on that value. Both writers split off the milliseconds by
 * flooring, so instants before 1970 still print a fraction in 0..999.
 */
#include "ISO8601.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>

namespace corvanta::ISO8601 {

namespace {

int digits(QStringView text) {
    int value = 0;
    for (const QChar c : text) {
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

} // namespace

std::optional<QDateTime> parse(const QString &text) {
    const qsizetype t = text.indexOf(QLatin1Char('T'));
    // The layout is chosen before matching: a "." anywhere after the "T" selects the fractional
    // pattern, and a text that then fails it is refused without trying the other.
    const bool fractional = t >= 0 && text.indexOf(QLatin1Char('.'), t) >= 0;
    static const QRegularExpression withFraction(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})\.(\d{1,9})(Z|[+-]\d{2}:?\d{2})$)"));
    static const QRegularExpression withoutFraction(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})(Z|[+-]\d{2}:?\d{2})$)"));
    const auto match = (fractional ? withFraction : withoutFraction).match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const QDate date(digits(match.capturedView(1)), digits(match.capturedView(2)), digits(match.capturedView(3)));
    const int hour = digits(match.capturedView(4));
    const int minute = digits(match.capturedView(5));
    const int second = digits(match.capturedView(6));
    // The regex checks only digit counts. QDate refuses dates such as February 30, and hour 24 or
    // second 60 are refused here.
    if (!date.isValid() || hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    qint64 milliseconds = 0;
    if (fractional) {
        // Round to the millisecond; a fraction of .9996 carries into the next second.
        const QString fraction = match.captured(7);
        // E.g. ".5" gives 500 ms and ".0004" gives 0.
        milliseconds = std::llround(QStringLiteral("0.%1").arg(fraction).toDouble() * 1000.0);
    }
    const QString zone = match.captured(fractional ? 8 : 7);
    int offsetSeconds = 0;
    if (zone != QLatin1String("Z")) {
        const QString bare = QString(zone).remove(QLatin1Char(':'));
        const int hours = digits(QStringView(bare).mid(1, 2));
        const int minutes = digits(QStringView(bare).mid(3, 2));
        if (hours > 23 || minutes > 59) {
            return std::nullopt;
        }
        // E.g. "-05:30" becomes "-0530", and 5 * 3600 + 30 * 60 = 19800 is negated to -19800.
        offsetSeconds = (hours * 3600 + minutes * 60) * (bare.startsWith(QLatin1Char('-')) ? -1 : 1);
    }
    // The wall-clock fields are read as UTC and then shifted back by the offset, so 12:00+01:00
    // becomes 11:00Z. The milliseconds are added last.
    QDateTime local(date, QTime(hour, minute, second), Qt::UTC);
    return local.addSecs(-offsetSeconds).addMSecs(milliseconds);
}

QString stringFromSeconds(double secondsSince1970) {
    // E.g. -1.25 gives whole -2 and fraction 0.75, which prints as "1969-12-31T23:59:58.750Z".
    double whole = std::floor(secondsSince1970);
    const double fraction = secondsSince1970 - whole;
    long long millis = std::llround(fraction * 1000.0); // halves away from zero
    if (millis >= 1000) {
        whole += 1;
        millis -= 1000;
    }
    const QDateTime instant = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(whole), Qt::UTC);
    QString text = instant.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (millis != 0) {
        text += QStringLiteral(".%1").arg(millis, 3, 10, QLatin1Char('0'));
    }
    return text + QLatin1Char('Z');
}

QString string(const QDateTime &instant) {
    const qint64 ms = instant.toMSecsSinceEpoch();
    // E.g. -1250 ms gives seconds -2 and millis 750.
    const qint64 seconds = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    const qint64 millis = ms - seconds * 1000;
    const QDateTime whole = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    QString text = whole.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (millis != 0) {
        text += QStringLiteral(".%1").arg(millis, 3, 10, QLatin1Char('0'));
    }
    return text + QLatin1Char('Z');
}

QDateTime date(const json::Value &value) {
    const QString text = value.string();
    const auto parsed = parse(text);
    if (!parsed) {
        value.corrupted(text + QStringLiteral(" isn't an ISO 8601 date"));
    }
    return *parsed;
}

QDateTime date(const json::Object &object, const QString &key) { return date(object.required(key)); }

std::optional<QDateTime> optionalDate(const json::Object &object, const QString &key) {
    const auto value = object.optional(key);
    if (!value) {
        return std::nullopt;
    }
    return date(*value);
}

} // namespace corvanta::ISO8601
