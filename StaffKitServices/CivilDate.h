#pragma once

#include "StaffKitServices/CivilCalendar.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <memory>
#include <optional>

namespace staffkit {

// Date helpers shared by the staff apps and the display. Civil values travel as plain texts: a day
// "yyyy-MM-dd" (carried as the instant at 00:00 UTC of that day), a clock time "HH:mm" (read in UTC)
// and an IANA zone identifier. Texts are written and read in the POSIX locale so that they never
// depend on the user's settings; only the labels meant for people follow the user's locale.
//
// This is the reader for date-time texts that this module's records and the display use; the
// GraphQL layer has its own.
struct CivilDate {
    // A fixed-pattern date formatter (LDML patterns, as the platform's formatters use them), in the
    // POSIX locale and UTC unless told otherwise. Parsing is strict and must consume the whole text.
    class Formatter {
    public:
        explicit Formatter(const QString &pattern, const QTimeZone &zone = QTimeZone::utc(),
                           const QString &localeId = QStringLiteral("en_US_POSIX"));
        ~Formatter();
        Formatter(Formatter &&) noexcept;
        Formatter &operator=(Formatter &&) noexcept;

        void setTimeZone(const QTimeZone &zone);
        QString string(const QDateTime &instant) const;
        std::optional<QDateTime> date(const QString &text) const;

    private:
        struct State;
        std::unique_ptr<State> m_state;
    };

    static const QTimeZone &utc();
    static const QStringList &offeredTimeZones();

    // "2025-06-01T20:30:00.250Z" and "2025-06-01T20:30:00-07:00" read; a bare day does not.
    static std::optional<QDateTime> iso8601Date(const std::optional<QString> &text);
    // UTC, whole seconds, ending in "Z".
    static QString iso8601String(const QDateTime &instant);

    static Formatter formatter(const QString &pattern) { return Formatter(pattern); }
    static CivilCalendar calendar(const QTimeZone &zone) { return CivilCalendar{zone, QLocale::system()}; }

    static std::optional<QDateTime> dayDate(const QString &day);
    static QString dayText(const QDateTime &instant, const QTimeZone &zone = utc());
    // Only the clock time of the result means anything.
    static std::optional<QDateTime> clockDate(const QString &clock);
    static QString clockText(const QDateTime &instant, const QTimeZone &zone = utc());
    static std::optional<QDateTime> dateAt(const QString &day, const QString &clock, const QTimeZone &zone);
    // Today's day in `zone`, as the instant at 00:00 UTC of that day.
    static QDateTime today(const QTimeZone &zone, const QDateTime &now = QDateTime::currentDateTimeUtc());

    // The locale's own text for an LDML skeleton ("MMMd", "jmm") at `instant` in `zone`: which
    // fields come first, their punctuation and spacing (ICU's narrow no-break space before "PM"),
    // and whether the clock has twelve hours. Empty for an invalid instant.
    static QString label(const QDateTime &instant, const QString &skeleton, const QTimeZone &zone,
                         const QLocale &locale = QLocale::system());
    // "Sun, Jun 1" / "Jun 1" in US English.
    static QString dayLabel(const QDateTime &day, bool showWeekday, const QLocale &locale = QLocale::system());
    // "8 PM" for 20:00, "8:30 PM" for 20:30 in US English; a text that does not read comes back as is.
    static QString clockLabel(const QString &clock, const QLocale &locale = QLocale::system());

    // The offered zones, then each given identifier the system knows, once.
    static QStringList timeZoneChoices(const QStringList &extra);
    // "Pacific Time (Los Angeles)" in US English; an unknown identifier comes back as is.
    static QString timeZoneLabel(const QString &identifier, const QLocale &locale = QLocale::system());
};

} // namespace staffkit
