/*
 * Formats and parses civil date texts through ICU, with a hand-written reader for internet
 * date-time stamps. Formatter keeps its pattern and locale in a heap State so setTimeZone can
 * reopen the ICU format; the day, clock and dateAt helpers each build a short-lived Formatter in
 * the POSIX locale. The label helpers instead ask ICU's pattern generator for the locale's pattern
 * for a skeleton and format once. The zone helpers merge a fixed list with known extra identifiers
 * and name them in the user's language.
 */
#include "StaffKitServices/CivilDate.h"

#include <unicode/dtptngen.h>
#include <unicode/timezone.h>
#include <unicode/udat.h>
#include <unicode/udatpg.h>
#include <unicode/unistr.h>

#include <QByteArray>

namespace staffkit {

namespace {

// Reinterprets Qt's UTF-16 storage as ICU code units; the pointer is valid only while `text` is
// alive and unchanged.
const UChar *units(const QString &text) {
    return reinterpret_cast<const UChar *>(text.utf16());
}

QString fromIcu(const UChar *text, int32_t length) {
    return QString(reinterpret_cast<const QChar *>(text), length);
}

// An invalid zone maps to "UTC" rather than failing the format.
QString zoneId(const QTimeZone &zone) {
    return zone.isValid() ? QString::fromLatin1(zone.id()) : QStringLiteral("UTC");
}

QByteArray icuLocale(const QLocale &locale) {
    return locale.name().toLatin1();
}

// Both styles set to UDAT_PATTERN make ICU use `pattern` as given. On failure any half-built
// format is closed and null returned, which callers treat as "cannot format or parse". Leniency is
// turned off so parsing rejects out-of-range fields such as month 13.
UDateFormat *openFormat(const QString &pattern, const QString &zone, const QByteArray &locale) {
    UErrorCode status = U_ZERO_ERROR;
    UDateFormat *format = udat_open(UDAT_PATTERN, UDAT_PATTERN, locale.constData(), units(zone), int32_t(zone.size()),
                                    units(pattern), int32_t(pattern.size()), &status);
    if (U_FAILURE(status)) {
        if (format) {
            udat_close(format);
        }
        return nullptr;
    }
    udat_setLenient(format, false);
    return format;
}

// A null format, an invalid instant or an ICU failure, including a result too long for the
// 256-unit buffer, all give an empty string.
QString formatWith(const UDateFormat *format, const QDateTime &instant) {
    if (!format || !instant.isValid()) {
        return {};
    }
    UChar buffer[256];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = udat_format(format, UDate(instant.toMSecsSinceEpoch()), buffer, 256, nullptr, &status);
    if (U_FAILURE(status)) {
        return {};
    }
    return fromIcu(buffer, length);
}

// The locale's own pattern for a skeleton ("MMMd", "jmm"), as the platform's date styles pick it.
QString bestPattern(const QByteArray &locale, const QString &skeleton) {
    // Falls back to the skeleton itself when the generator cannot open or the lookup fails; the
    // generator is closed whether or not the lookup succeeds.
    UErrorCode status = U_ZERO_ERROR;
    UDateTimePatternGenerator *generator = udatpg_open(locale.constData(), &status);
    if (U_FAILURE(status)) {
        return skeleton;
    }
    UChar buffer[128];
    const int32_t length =
        udatpg_getBestPattern(generator, units(skeleton), int32_t(skeleton.size()), buffer, 128, &status);
    udatpg_close(generator);
    return U_FAILURE(status) ? skeleton : fromIcu(buffer, length);
}

// Reads exactly `count` ASCII digits at `pos`.
std::optional<int> digits(QStringView text, qsizetype pos, int count) {
    // The bounds check comes first, so callers may probe past the end and simply get none.
    if (pos + count > text.size()) {
        return std::nullopt;
    }
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = text[pos + i].unicode();
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        value = value * 10 + (c - u'0');
    }
    return value;
}

// The internet date-time profile: yyyy-MM-ddTHH:mm:ss, optional fraction, then Z or ±HH:mm.
std::optional<QDateTime> readInternetDateTime(QStringView text, bool fraction) {
    // Fixed positions: year 0-3, month 5-6, day 8-9, hour 11-12, minute 14-15, second 17-18. The
    // separators are checked only after all six reads succeed, which guarantees the text reaches
    // index 18.
    const auto year = digits(text, 0, 4);
    const auto month = digits(text, 5, 2);
    const auto day = digits(text, 8, 2);
    const auto hour = digits(text, 11, 2);
    const auto minute = digits(text, 14, 2);
    const auto second = digits(text, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second || text[4] != u'-' || text[7] != u'-' ||
        text[10] != u'T' || text[13] != u':' || text[16] != u':') {
        return std::nullopt;
    }
    qsizetype pos = 19;
    int milliseconds = 0;
    // With `fraction`, a dot and at least one digit must follow the seconds; digits weigh 100, 10,
    // 1 and then 0, so ".250" gives 250 ms and ".2509" still gives 250.
    if (fraction) {
        if (pos >= text.size() || text[pos] != u'.') {
            return std::nullopt;
        }
        ++pos;
        const qsizetype start = pos;
        int scale = 100;
        while (pos < text.size() && text[pos] >= u'0' && text[pos] <= u'9') {
            milliseconds += (text[pos].unicode() - u'0') * scale; // beyond milliseconds: truncated
            scale /= 10;
            ++pos;
        }
        if (pos == start) {
            return std::nullopt;
        }
    }
    // A zone designator is mandatory; a text ending right after the seconds or fraction fails.
    if (pos >= text.size()) {
        return std::nullopt;
    }
    int offsetSeconds = 0;
    if (text[pos] == u'Z') {
        ++pos;
    } else if (text[pos] == u'+' || text[pos] == u'-') {
        const int sign = text[pos] == u'-' ? -1 : 1;
        // For "-07:00": hours at pos+1, colon at pos+3, minutes at pos+4, giving -25200 seconds.
        const auto offsetHours = digits(text, pos + 1, 2);
        const auto offsetMinutes = digits(text, pos + 4, 2);
        if (!offsetHours || !offsetMinutes || text[pos + 3] != u':' || *offsetHours > 23 || *offsetMinutes > 59) {
            return std::nullopt;
        }
        offsetSeconds = sign * (*offsetHours * 3600 + *offsetMinutes * 60);
        pos += 6;
    } else {
        return std::nullopt;
    }
    // Any trailing text rejects the whole stamp.
    if (pos != text.size()) {
        return std::nullopt;
    }
    const QDate date(*year, *month, *day);
    // QDate is valid only for a real calendar date, so "2025-02-30" fails here; hour 24 and second
    // 60 are refused too.
    if (*year < 1 || !date.isValid() || *hour > 23 || *minute > 59 || *second > 59) {
        return std::nullopt;
    }
    // Subtracting the offset turns local time into UTC: 20:30:00-07:00 becomes 03:30 UTC the next
    // day.
    return QDateTime(date, QTime(*hour, *minute, *second, milliseconds), Qt::UTC).addSecs(-offsetSeconds);
}

} // namespace

// Owns the ICU format and keeps the pattern and locale bytes so the format can be rebuilt for
// another zone.
struct CivilDate::Formatter::State {
    QString pattern;
    QByteArray locale;
    UDateFormat *format = nullptr;

    ~State() {
        if (format) {
            udat_close(format);
        }
    }
};

CivilDate::Formatter::Formatter(const QString &pattern, const QTimeZone &zone, const QString &localeId)
    : m_state(std::make_unique<State>()) {
    m_state->pattern = pattern;
    m_state->locale = localeId.toLatin1();
    // May store null; string() then returns empty and date() none.
    m_state->format = openFormat(pattern, zoneId(zone), m_state->locale);
}

CivilDate::Formatter::~Formatter() = default;
CivilDate::Formatter::Formatter(Formatter &&) noexcept = default;
CivilDate::Formatter &CivilDate::Formatter::operator=(Formatter &&) noexcept = default;

// If reopening fails, the formatter holds null rather than the format for the old zone.
void CivilDate::Formatter::setTimeZone(const QTimeZone &zone) {
    if (m_state->format) {
        udat_close(m_state->format);
    }
    m_state->format = openFormat(m_state->pattern, zoneId(zone), m_state->locale);
}

QString CivilDate::Formatter::string(const QDateTime &instant) const {
    return formatWith(m_state->format, instant);
}

// Accepts only when ICU consumed every character, so "2025-06-01x" fails; the result is an
// absolute instant in UTC.
std::optional<QDateTime> CivilDate::Formatter::date(const QString &text) const {
    if (!m_state->format || text.isEmpty()) {
        return std::nullopt;
    }
    UErrorCode status = U_ZERO_ERROR;
    int32_t position = 0;
    const UDate value = udat_parse(m_state->format, units(text), int32_t(text.size()), &position, &status);
    if (U_FAILURE(status) || position != text.size()) {
        return std::nullopt;
    }
    return QDateTime::fromMSecsSinceEpoch(qint64(value), Qt::UTC);
}

const QTimeZone &CivilDate::utc() {
    static const QTimeZone zone = QTimeZone::utc();
    return zone;
}

const QStringList &CivilDate::offeredTimeZones() {
    static const QStringList zones = {
        QStringLiteral("America/Los_Angeles"), QStringLiteral("America/Denver"), QStringLiteral("America/Phoenix"),
        QStringLiteral("America/Chicago"),     QStringLiteral("America/New_York"), QStringLiteral("America/Anchorage"),
        QStringLiteral("Pacific/Honolulu"),
    };
    return zones;
}

// Texts outside 20 to 64 characters are refused up front. The fractional form is tried first, so
// "2025-06-01T20:30:00Z" fails that read at the missing dot and passes the plain one.
std::optional<QDateTime> CivilDate::iso8601Date(const std::optional<QString> &text) {
    if (!text || text->size() < 20 || text->size() > 64) {
        return std::nullopt;
    }
    if (auto withFraction = readInternetDateTime(*text, true)) {
        return withFraction;
    }
    return readInternetDateTime(*text, false);
}

// The pattern drops milliseconds, so 20:30:00.250 prints as 20:30:00Z.
QString CivilDate::iso8601String(const QDateTime &instant) {
    return instant.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

// Reads the day in UTC: "2025-06-01" gives 2025-06-01T00:00:00Z.
std::optional<QDateTime> CivilDate::dayDate(const QString &day) {
    return Formatter(QStringLiteral("yyyy-MM-dd")).date(day);
}

QString CivilDate::dayText(const QDateTime &instant, const QTimeZone &zone) {
    return Formatter(QStringLiteral("yyyy-MM-dd"), zone).string(instant);
}

std::optional<QDateTime> CivilDate::clockDate(const QString &clock) {
    return Formatter(QStringLiteral("HH:mm")).date(clock);
}

QString CivilDate::clockText(const QDateTime &instant, const QTimeZone &zone) {
    return Formatter(QStringLiteral("HH:mm"), zone).string(instant);
}

std::optional<QDateTime> CivilDate::dateAt(const QString &day, const QString &clock, const QTimeZone &zone) {
    // Joins day and clock with one space and reads them as wall time in `zone`: "2025-06-01" and
    // "20:30" in America/Los_Angeles during daylight time give 03:30 UTC on June 2.
    return Formatter(QStringLiteral("yyyy-MM-dd HH:mm"), zone).date(day + u' ' + clock);
}

// Writes now's day in `zone` and reads it back at 00:00 UTC: at 2025-06-02T03:30Z in
// America/Los_Angeles the day is "2025-06-01". If the text does not read back, `now` is returned
// unchanged.
QDateTime CivilDate::today(const QTimeZone &zone, const QDateTime &now) {
    const QString day = dayText(now, zone);
    return dayDate(day).value_or(now);
}

// Opens a one-off format from the generated pattern and closes it after formatting; a failed open
// gives an empty label.
QString CivilDate::label(const QDateTime &instant, const QString &skeleton, const QTimeZone &zone, const QLocale &locale) {
    const QByteArray id = icuLocale(locale);
    UDateFormat *format = openFormat(bestPattern(id, skeleton), zoneId(zone), id);
    const QString text = formatWith(format, instant);
    if (format) {
        udat_close(format);
    }
    return text;
}

QString CivilDate::dayLabel(const QDateTime &day, bool showWeekday, const QLocale &locale) {
    // Days are carried as midnight UTC, so they are formatted in UTC; a zone west of UTC would
    // show the previous day.
    return label(day, showWeekday ? QStringLiteral("EEEMMMd") : QStringLiteral("MMMd"), utc(), locale);
}

QString CivilDate::clockLabel(const QString &clock, const QLocale &locale) {
    const auto instant = clockDate(clock);
    if (!instant) {
        return clock;
    }
    // A clock on the hour uses skeleton "j" so no ":00" appears; both skeletons let the locale
    // pick 12 or 24 hours, and UTC matches how clockDate read the text.
    const bool onTheHour = clock.endsWith(QStringLiteral(":00"));
    return label(*instant, onTheHour ? QStringLiteral("j") : QStringLiteral("jmm"), utc(), locale);
}

QStringList CivilDate::timeZoneChoices(const QStringList &extra) {
    QStringList choices = offeredTimeZones();
    for (const auto &identifier : extra) {
        // Checking `choices` as it grows drops repeats of offered zones and repeats within
        // `extra`; identifiers the system does not know are skipped.
        if (choices.contains(identifier) || !QTimeZone::isTimeZoneIdAvailable(identifier.toLatin1())) {
            continue;
        }
        choices.append(identifier);
    }
    return choices;
}

QString CivilDate::timeZoneLabel(const QString &identifier, const QLocale &locale) {
    if (!QTimeZone::isTimeZoneIdAvailable(identifier.toLatin1())) {
        return identifier;
    }
    // ICU's long generic name in the locale replaces the identifier when it is non-empty; the last
    // path segment, with underscores as spaces, is then appended, so "America/Los_Angeles" ends in
    // "(Los Angeles)".
    const std::unique_ptr<icu::TimeZone> zone(
        icu::TimeZone::createTimeZone(icu::UnicodeString(units(identifier), int32_t(identifier.size()))));
    QString name = identifier;
    if (zone) {
        icu::UnicodeString display;
        zone->getDisplayName(false, icu::TimeZone::LONG_GENERIC, icu::Locale(icuLocale(locale).constData()), display);
        if (!display.isEmpty()) {
            name = fromIcu(display.getBuffer(), display.length());
        }
    }
    const QStringList parts = identifier.split(u'/', Qt::SkipEmptyParts);
    QString city = parts.isEmpty() ? identifier : parts.last();
    city.replace(u'_', u' ');
    return name + QStringLiteral(" (") + city + u')';
}

} // namespace staffkit
