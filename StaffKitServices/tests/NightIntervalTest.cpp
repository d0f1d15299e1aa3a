/*
 * Checks how VenueWorkspace picks its time zone and tonight's night, how isTonight decides whether
 * an event falls in that night, and how event starts are read and shown as venue-local text.
 * Helpers build a workspace whose ticket cover holds an optional zone id and door night. Events
 * get their start as UTC ISO text while the end is passed raw, so unreadable ends can be tried.
 * The tables pin both ends of the night across clock changes in three zones and both hemispheres,
 * and check that every night lasts exactly 86400 seconds.
 */
#include "StaffKitServices/VenueDateText.h"
#include "StaffKitServices/VenueWorkspace.h"

#include <gtest/gtest.h>

using staffkit::NightInterval;
using staffkit::VenueEvent;
using staffkit::VenueWorkspace;

namespace {

// Two northern zones with different change rules, and one southern zone whose changes fall in the
// other half of the year.
const QTimeZone chicago("America/Chicago");
const QTimeZone nightZone("America/New_York");
const QTimeZone berlin("Europe/Berlin");
const QTimeZone sydney("Australia/Sydney");

QDateTime at(const QTimeZone &zone, int year, int month, int day, int hour, int minute = 0, int second = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), zone);
}

// Only the door's night text varies between tests; the other door fields stay 0, 0 and none. No
// door is set at all when doorNight is absent.
VenueWorkspace venue(std::optional<QString> timeZone, std::optional<QString> doorNight = std::nullopt) {
    VenueWorkspace workspace;
    workspace.id = QStringLiteral("v");
    VenueWorkspace::Cover cover;
    cover.timeZone = std::move(timeZone);
    if (doorNight) {
        cover.door = VenueWorkspace::Door{*doorNight, 0, 0, std::nullopt};
    }
    workspace.tickets = VenueWorkspace::Tickets{cover};
    return workspace;
}

// Passes the zone's own id, so a test can check that zone() gives back the same zone.
VenueWorkspace venueIn(const QTimeZone &zone, std::optional<QString> doorNight = std::nullopt) {
    return venue(QString::fromLatin1(zone.id()), std::move(doorNight));
}

// A missing start leaves startAt unset, and the end text is stored untouched.
VenueEvent event(std::optional<QDateTime> start, std::optional<QString> end = std::nullopt) {
    VenueEvent e;
    e.id = QStringLiteral("e");
    if (start) {
        e.startAt = start->toUTC().toString(Qt::ISODate);
    }
    e.endAt = std::move(end);
    return e;
}

QString iso(const QDateTime &instant) {
    return instant.toUTC().toString(Qt::ISODate);
}

} // namespace

// zone() reads the cover's id and falls back to the system zone when the id is missing or unknown,
// or when there are no tickets at all.
TEST(NightIntervalTest, VenueZoneFallsBackToTheSystemZone) {
    EXPECT_EQ(venueIn(chicago).zone(), chicago);
    EXPECT_EQ(venue(std::nullopt).zone(), QTimeZone::systemTimeZone());
    EXPECT_EQ(venue(QStringLiteral("Mars/Olympus_Mons")).zone(), QTimeZone::systemTimeZone());
    EXPECT_EQ(VenueWorkspace().zone(), QTimeZone::systemTimeZone());
}

// The night's start and end by the clock, without and with a door night, through clock changes
// in both hemispheres.
TEST(NightIntervalTest, TonightTable) {
    struct Case {
        const char *name;
        VenueWorkspace workspace;
        QDateTime now;
        QDateTime start;
        QDateTime end;
    };
    // By default a night starts at 06:00, and a time before 06:00 belongs to the previous day's
    // night. A door night pins the night to 06:00 on that date whatever now is, and a door night
    // not written as yyyy-MM-dd is ignored. On a clock-change day the default start keeps the
    // instant that 06:00 had under the earlier offset. It therefore reads 07:00 after clocks go
    // forward and 05:00 after they go back, and each night starts 24 hours after the last. A door
    // night instead starts at 06:00 on the new clock.
    const std::vector<Case> cases = {
        {"Chicago 05:59: still the night before", venueIn(chicago), at(chicago, 2026, 3, 15, 5, 59),
         at(chicago, 2026, 3, 14, 6), at(chicago, 2026, 3, 15, 6)},
        {"Chicago 06:00:00: the new night", venueIn(chicago), at(chicago, 2026, 3, 15, 6, 0, 0),
         at(chicago, 2026, 3, 15, 6), at(chicago, 2026, 3, 16, 6)},
        {"door night in New York", venueIn(nightZone, QStringLiteral("2026-12-15")), at(nightZone, 2026, 12, 15, 21),
         at(nightZone, 2026, 12, 15, 6), at(nightZone, 2026, 12, 16, 6)},
        {"the same door night days later", venueIn(nightZone, QStringLiteral("2026-12-15")), at(nightZone, 2026, 12, 20, 3),
         at(nightZone, 2026, 12, 15, 6), at(nightZone, 2026, 12, 16, 6)},
        {"a door night that is not yyyy-MM-dd is ignored", venueIn(nightZone, QStringLiteral("15/12/2026")),
         at(nightZone, 2026, 12, 20, 3), at(nightZone, 2026, 12, 19, 6), at(nightZone, 2026, 12, 20, 6)},
        // New York: clocks went forward at 02:00 on 8 March 2026 and back at 02:00 on 1 November.
        {"New York spring forward", venueIn(nightZone), at(nightZone, 2026, 3, 8, 12),
         at(nightZone, 2026, 3, 8, 7), at(nightZone, 2026, 3, 9, 7)},
        {"New York spring forward with a door night", venueIn(nightZone, QStringLiteral("2026-03-08")), at(nightZone, 2026, 3, 8, 12),
         at(nightZone, 2026, 3, 8, 6), at(nightZone, 2026, 3, 9, 6)},
        {"New York fall back", venueIn(nightZone), at(nightZone, 2026, 11, 1, 12),
         at(nightZone, 2026, 11, 1, 5), at(nightZone, 2026, 11, 2, 5)},
        {"New York fall back with a door night", venueIn(nightZone, QStringLiteral("2026-11-01")), at(nightZone, 2026, 11, 1, 12),
         at(nightZone, 2026, 11, 1, 6), at(nightZone, 2026, 11, 2, 6)},
        {"New York, the night the clocks go forward", venueIn(nightZone), at(nightZone, 2026, 3, 7, 23),
         at(nightZone, 2026, 3, 7, 6), at(nightZone, 2026, 3, 8, 7)},
        {"New York, 06:30 EDT after the change still belongs to the night before", venueIn(nightZone),
         at(nightZone, 2026, 3, 8, 6, 30), at(nightZone, 2026, 3, 7, 6), at(nightZone, 2026, 3, 8, 7)},
        // Berlin: forward at 02:00 on 29 March 2026, back at 03:00 on 25 October.
        {"Berlin spring forward", venueIn(berlin), at(berlin, 2026, 3, 29, 12),
         at(berlin, 2026, 3, 29, 7), at(berlin, 2026, 3, 30, 7)},
        {"Berlin spring forward with a door night", venueIn(berlin, QStringLiteral("2026-03-29")), at(berlin, 2026, 3, 29, 12),
         at(berlin, 2026, 3, 29, 6), at(berlin, 2026, 3, 30, 6)},
        {"Berlin fall back", venueIn(berlin), at(berlin, 2026, 10, 25, 12),
         at(berlin, 2026, 10, 25, 5), at(berlin, 2026, 10, 26, 5)},
        // Sydney: back at 03:00 on 5 April 2026, forward at 02:00 on 4 October.
        {"Sydney fall back", venueIn(sydney), at(sydney, 2026, 4, 5, 20),
         at(sydney, 2026, 4, 5, 5), at(sydney, 2026, 4, 6, 5)},
        {"Sydney spring forward", venueIn(sydney), at(sydney, 2026, 10, 4, 20),
         at(sydney, 2026, 10, 4, 7), at(sydney, 2026, 10, 5, 7)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const NightInterval night = c.workspace.tonight(c.now);
        EXPECT_EQ(night.start, c.start);
        EXPECT_EQ(night.end, c.end);
        // Holds in every case, with or without a door night, including the night that spans a
        // change.
        EXPECT_EQ(night.start.secsTo(night.end), 86400);
    }
}

// With no zone, the door night's 06:00 is read on the system clock. An unknown zone acts as no
// zone, so with now at noon the night starts at 06:00 on now's own day.
TEST(NightIntervalTest, DoorNightWithoutAZoneUsesTheSystemZone) {
    const QTimeZone system = QTimeZone::systemTimeZone();
    const auto night = venue(std::nullopt, QStringLiteral("2026-12-15")).tonight(at(system, 2026, 12, 1, 12));
    EXPECT_EQ(night.start, at(system, 2026, 12, 15, 6));
    // An unknown zone counts as no zone.
    const auto unknown = venue(QStringLiteral("Nowhere/Else")).tonight(at(system, 2026, 12, 1, 12));
    EXPECT_EQ(unknown.start, at(system, 2026, 12, 1, 6));
}

// Whether an event belongs to tonight, both ends of the night included.
TEST(NightIntervalTest, IsTonightTable) {
    struct Case {
        const char *name;
        VenueWorkspace workspace;
        QDateTime now;
        VenueEvent event;
        bool tonight;
    };
    const auto ny = venueIn(nightZone);
    const auto be = venueIn(berlin);
    const QDateTime nyNoon = at(nightZone, 2026, 6, 10, 12);
    const QDateTime springNoon = at(nightZone, 2026, 3, 8, 12); // tonight: 07:00 EDT 8 March to 07:00 EDT 9 March
    const QDateTime berlinFallNoon = at(berlin, 2026, 10, 25, 12); // tonight: 05:00 CET 25 to 05:00 CET 26 October
    // Both ends count: a start exactly at the night's start or end is tonight, but one second
    // after the end is not. An event that began on an earlier night counts only if it has a
    // readable end after tonight's start. So no end, an unreadable end, or an end at 01:00 before
    // the 06:00 start all fail. The clock-change cases follow the shifted ends: 06:30 EDT falls
    // before the 07:00 start, and Berlin's 05:30 CET falls after its 05:00 start.
    const std::vector<Case> cases = {
        {"this evening", ny, nyNoon, event(at(nightZone, 2026, 6, 10, 20)), true},
        {"exactly at the night's end", ny, nyNoon, event(at(nightZone, 2026, 6, 11, 6)), true},
        {"a second after the night's end", ny, nyNoon, event(at(nightZone, 2026, 6, 11, 6, 0, 1)), false},
        {"exactly at the night's start", ny, nyNoon, event(at(nightZone, 2026, 6, 10, 6)), true},
        {"started yesterday, ends tomorrow", ny, nyNoon,
         event(at(nightZone, 2026, 6, 9, 20), iso(at(nightZone, 2026, 6, 11, 1))), true},
        {"started yesterday, no end", ny, nyNoon, event(at(nightZone, 2026, 6, 9, 20)), false},
        {"started yesterday, an end that does not read", ny, nyNoon,
         event(at(nightZone, 2026, 6, 9, 20), QStringLiteral("late")), false},
        {"started yesterday, ended this morning", ny, nyNoon,
         event(at(nightZone, 2026, 6, 9, 20), iso(at(nightZone, 2026, 6, 10, 1))), false},
        {"next week", ny, nyNoon, event(at(nightZone, 2026, 6, 17, 20)), false},
        {"no start", ny, nyNoon, event(std::nullopt), false},
        {"spring forward: 06:30 EDT is before tonight", ny, springNoon, event(at(nightZone, 2026, 3, 8, 6, 30)), false},
        {"spring forward: 06:59 EDT the next morning is tonight", ny, springNoon, event(at(nightZone, 2026, 3, 9, 6, 59)), true},
        {"spring forward: 07:00 EDT the next morning is tonight", ny, springNoon, event(at(nightZone, 2026, 3, 9, 7)), true},
        {"spring forward: 07:01 EDT the next morning is not", ny, springNoon, event(at(nightZone, 2026, 3, 9, 7, 1)), false},
        {"fall back: 05:30 CET is tonight", be, berlinFallNoon, event(at(berlin, 2026, 10, 25, 5, 30)), true},
        {"fall back: 05:30 CET the next morning is not", be, berlinFallNoon, event(at(berlin, 2026, 10, 26, 5, 30)), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.workspace.isTonight(c.event, c.now), c.tonight);
    }
    // A start like "TBA" is not ISO text, so it cannot be placed and the event is not tonight.
    VenueEvent tba;
    tba.startAt = QStringLiteral("TBA");
    EXPECT_FALSE(ny.isTonight(tba, nyNoon));
    // Whether the event is canceled plays no part.
    VenueEvent canceled = event(at(nightZone, 2026, 6, 10, 20));
    canceled.isCanceled = true;
    EXPECT_TRUE(ny.isTonight(canceled, nyNoon));
}

// venueEventStart accepts ISO text with or without milliseconds and returns a UTC time. A date
// with no time of day gives no start.
TEST(NightIntervalTest, EventStartReadsWithAndWithoutFractions) {
    VenueEvent e;
    e.startAt = QStringLiteral("2026-12-19T02:30:00.000Z");
    EXPECT_EQ(staffkit::venueEventStart(e), QDateTime(QDate(2026, 12, 19), QTime(2, 30), Qt::UTC));
    e.startAt = QStringLiteral("2026-12-19T02:30:00Z");
    EXPECT_EQ(staffkit::venueEventStart(e), QDateTime(QDate(2026, 12, 19), QTime(2, 30), Qt::UTC));
    e.startAt = QStringLiteral("2026-12-19");
    EXPECT_EQ(staffkit::venueEventStart(e), std::nullopt);
}

// The locales are fixed so the text does not follow the machine's settings. No start gives "Time
// to be announced", an empty text stays empty, and "TBA" comes back as it is. A readable start
// shows in the given zone as abbreviated weekday, month and day, a middle dot, then the locale's
// own time. That is why one instant is Friday evening in Chicago and early Saturday in Berlin.
TEST(VenueDateTextTest, DateTextsInAPinnedLocale) {
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    // The locale's own time pattern puts a narrow no-break space before the day-period marker.
    const QString pm = QStringLiteral("\u202FPM");
    struct Case {
        const char *name;
        std::optional<QString> start;
        QTimeZone zone;
        QLocale locale;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"no text", std::nullopt, chicago, us, QStringLiteral("Time to be announced")},
        {"the empty text", QString(), chicago, us, QString()},
        {"TBA", QStringLiteral("TBA"), chicago, us, QStringLiteral("TBA")},
        {"a start in Chicago", QStringLiteral("2026-12-19T02:30:00Z"), chicago, us, QStringLiteral("Fri, Dec 18 \u00B7 8:30") + pm},
        {"fractional seconds read alike", QStringLiteral("2026-12-19T02:30:00.000Z"), chicago, us,
         QStringLiteral("Fri, Dec 18 \u00B7 8:30") + pm},
        {"the same start in Berlin", QStringLiteral("2026-12-19T02:30:00Z"), berlin, us, QStringLiteral("Sat, Dec 19 \u00B7 3:30\u202FAM")},
        {"German words and a 24-hour clock", QStringLiteral("2026-12-19T02:30:00Z"), chicago, german,
         QStringLiteral("Fr., 18. Dez. \u00B7 20:30")},
        {"just after the spring change", QStringLiteral("2026-03-08T07:30:00Z"), nightZone, us,
         QStringLiteral("Sun, Mar 8 \u00B7 3:30\u202FAM")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(staffkit::venueDate(c.start, c.zone, c.locale), c.expected);
    }
    // venueTime shows only the time of day, on the zone's clock and in the locale's pattern:
    // 12-hour for US English, 24-hour for German.
    const QDateTime instant(QDate(2026, 12, 19), QTime(2, 30), Qt::UTC);
    EXPECT_EQ(staffkit::venueTime(instant, chicago, us), QStringLiteral("8:30") + pm);
    EXPECT_EQ(staffkit::venueTime(instant, nightZone, german), QStringLiteral("21:30"));
}
