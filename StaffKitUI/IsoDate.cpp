/*
 * Parses a strict ISO 8601 date-time into a UTC QDateTime. A missing string, any text off the
 * pattern, an impossible date or time, or an out-of-range offset gives nullopt.
 */
#include "IsoDate.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace staffkitui {

std::optional<QDateTime> readIsoDate(const std::optional<QString> &text) {
    if (!text) {
        return std::nullopt;
    }
    static const QRegularExpression pattern(QStringLiteral(
        "^(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2}):(\\d{2})(?:\\.(\\d+))?(Z|[+-]\\d{2}:\\d{2})$"));
    const auto match = pattern.match(*text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    const QString fraction = match.captured(7);
    // Fraction digits are cut or right-padded to three: ".5" gives 500 ms, ".25" gives 250,
    // ".123456" gives 123.
    const int milliseconds = fraction.isEmpty() ? 0 : fraction.left(3).leftJustified(3, QLatin1Char('0')).toInt();
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt(), milliseconds);
    // QTime rejects a seconds value of 60, so a leap second reads as no date.
    if (!date.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    int offsetSeconds = 0;
    const QString zone = match.captured(8);
    if (zone != QLatin1String("Z")) {
        const int hours = zone.mid(1, 2).toInt();
        const int minutes = zone.mid(4, 2).toInt();
        if (hours > 23 || minutes > 59) {
            return std::nullopt;
        }
        // The sign covers both parts: "-05:30" gives -(5*3600 + 30*60) = -19800 seconds.
        offsetSeconds = (hours * 3600 + minutes * 60) * (zone.startsWith(QLatin1Char('-')) ? -1 : 1);
    }
    // Converting to UTC lets instants written with different offsets compare directly.
    return QDateTime(date, time, Qt::OffsetFromUTC, offsetSeconds).toUTC();
}

} // namespace staffkitui
