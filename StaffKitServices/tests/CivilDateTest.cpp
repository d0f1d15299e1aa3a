/*
 * Tests CivilDate's conversions between instants and text: reading and writing ISO 8601, day and
 * clock strings in a given zone, fixed-pattern formatters, a zone's "today", locale labels and the
 * list of offered time zones. Every expected instant is built with utc(), so each check compares
 * against a QDateTime in UTC. Label checks run through plainSpaces so that locale data with
 * different spacing still compares equal.
 */
#include "StaffKitServices/CivilDate.h"

#include <gtest/gtest.h>

using staffkit::CivilDate;

namespace {

// The trailing fields default to zero, so utc(y, mo, d) is midnight UTC on that day.
QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

const QLocale usEnglish(QLocale::English, QLocale::UnitedStates);

// Newer locale data puts a narrow no-break space before AM/PM; people read it as a space.
QString plainSpaces(QString text) {
    return text.replace(QChar(0x202F), u' ').replace(QChar(0x00A0), u' ');
}

} // namespace

TEST(CivilDateIso8601, ReadsWithAndWithoutFractionalSeconds) {
    struct Case {
        std::optional<QString> text;
        std::optional<QDateTime> instant;
    };
    // The accepted forms have seconds and either Z or a ±hh:mm offset. A fraction may have any
    // number of digits but keeps only milliseconds: .123456 reads as 123 ms and .5 as 500 ms.
    // Worked offsets: 20:30 at -07:00 is 03:30 UTC the next day, and 20:30 at +05:30 is 15:00 UTC.
    // Missing seconds or zone, a space separator, an empty fraction, an offset without a colon,
    // impossible days or times, surrounding text and non-ASCII digits all give nullopt.
    const std::vector<Case> cases = {
        {QStringLiteral("2025-06-01T20:30:00.250Z"), utc(2025, 6, 1, 20, 30, 0, 250)},
        {QStringLiteral("2025-06-01T20:30:00Z"), utc(2025, 6, 1, 20, 30)},
        {QStringLiteral("2025-06-01T20:30:00-07:00"), utc(2025, 6, 2, 3, 30)},
        {QStringLiteral("2025-06-01T20:30:00.5+05:30"), utc(2025, 6, 1, 15, 0, 0, 500)},
        {QStringLiteral("2025-06-01T20:30:00.123456Z"), utc(2025, 6, 1, 20, 30, 0, 123)},
        {QStringLiteral("2024-02-29T00:00:00Z"), utc(2024, 2, 29)},
        {std::nullopt, std::nullopt},
        {QString(), std::nullopt},
        {QStringLiteral("2025-06-01"), std::nullopt},
        {QStringLiteral("2025-06-01T20:30Z"), std::nullopt},
        {QStringLiteral("2025-06-01T20:30:00"), std::nullopt},
        {QStringLiteral("2025-06-01 20:30:00Z"), std::nullopt},
        {QStringLiteral("2025-06-01T20:30:00.Z"), std::nullopt},
        {QStringLiteral("2025-06-01T20:30:00+0700"), std::nullopt},
        {QStringLiteral("2025-02-29T20:30:00Z"), std::nullopt},
        {QStringLiteral("2025-06-01T24:00:00Z"), std::nullopt},
        {QStringLiteral("2025-06-01T20:30:60Z"), std::nullopt},
        {QStringLiteral("2025-06-01T20:30:00Zjunk"), std::nullopt},
        {QStringLiteral(" 2025-06-01T20:30:00Z"), std::nullopt},
        {QStringLiteral("２０２５-06-01T20:30:00Z"), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text ? qPrintable(*c.text) : "no text");
        EXPECT_EQ(CivilDate::iso8601Date(c.text), c.instant);
    }
}

TEST(CivilDateIso8601, WritesWholeSecondsInUtc) {
    // The 999 ms are dropped, not rounded, so 20:30:05.999 writes as 20:30:05.
    EXPECT_EQ(CivilDate::iso8601String(utc(2025, 6, 1, 20, 30, 5, 999)), QStringLiteral("2025-06-01T20:30:05Z"));
    const QDateTime newYork(QDate(2025, 6, 1), QTime(20, 30), QTimeZone("America/New_York"));
    // New York is UTC-4 in June, so 20:30 local writes as 00:30Z the next day. Reading that back
    // compares equal because QDateTime equality compares instants, not zones.
    EXPECT_EQ(CivilDate::iso8601String(newYork), QStringLiteral("2025-06-02T00:30:00Z"));
    EXPECT_EQ(CivilDate::iso8601Date(CivilDate::iso8601String(newYork)), newYork);
}

TEST(CivilDateTexts, DaysAndClocks) {
    // A bare yyyy-MM-dd reads as midnight UTC. A month of 13, prose and trailing characters all
    // give nullopt.
    EXPECT_EQ(CivilDate::dayDate(QStringLiteral("2025-06-01")), utc(2025, 6, 1));
    EXPECT_EQ(CivilDate::dayDate(QStringLiteral("2025-13-01")), std::nullopt);
    EXPECT_EQ(CivilDate::dayDate(QStringLiteral("June 1")), std::nullopt);
    EXPECT_EQ(CivilDate::dayDate(QStringLiteral("2025-06-01x")), std::nullopt);
    // dayText defaults to UTC. The same instant, 03:00 UTC, is 23:00 the evening before in New
    // York, so passing that zone changes the day.
    EXPECT_EQ(CivilDate::dayText(utc(2025, 6, 2, 3, 0)), QStringLiteral("2025-06-02"));
    EXPECT_EQ(CivilDate::dayText(utc(2025, 6, 2, 3, 0), QTimeZone("America/New_York")), QStringLiteral("2025-06-01"));

    const auto clock = CivilDate::clockDate(QStringLiteral("20:30"));
    ASSERT_TRUE(clock);
    // Only the UTC time of day is checked, so the date that clockDate attaches is left open.
    EXPECT_EQ(clock->toUTC().time(), QTime(20, 30));
    EXPECT_EQ(CivilDate::clockDate(QStringLiteral("8pm")), std::nullopt);
    EXPECT_EQ(CivilDate::clockText(utc(2025, 6, 2, 3, 5)), QStringLiteral("03:05"));
    EXPECT_EQ(CivilDate::clockText(utc(2025, 6, 2, 3, 5), QTimeZone("America/New_York")), QStringLiteral("23:05"));

    // The day and clock are read in the given zone: 20:30 in New York is 00:30 UTC the next day.
    // An hour of 25 makes the whole result nullopt.
    EXPECT_EQ(CivilDate::dateAt(QStringLiteral("2025-06-01"), QStringLiteral("20:30"), QTimeZone("America/New_York")),
              utc(2025, 6, 2, 0, 30));
    EXPECT_EQ(CivilDate::dateAt(QStringLiteral("2025-06-01"), QStringLiteral("25:30"), QTimeZone("America/New_York")),
              std::nullopt);

    // Patterns the staff forms use, written in the POSIX locale whatever the user's settings.
    EXPECT_EQ(CivilDate::formatter(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).string(utc(2025, 6, 1, 20, 30, 5)),
              QStringLiteral("20250601T203005Z"));
    auto formatter = CivilDate::formatter(QStringLiteral("yyyy-MM-dd HH:mm"));
    // The formatter honours its zone. Honolulu is UTC-10, so 05:00 UTC prints as 19:00 on the
    // previous day.
    formatter.setTimeZone(QTimeZone("Pacific/Honolulu"));
    EXPECT_EQ(formatter.string(utc(2025, 6, 2, 5, 0)), QStringLiteral("2025-06-01 19:00"));
}

TEST(CivilDateTexts, TodayIsTheZonesDayAtMidnightUtc) {
    // today() takes the zone's calendar day at that instant and returns it as midnight UTC. 05:00
    // UTC is 19:00 the day before in Honolulu, while 16:00 UTC is 01:00 the next day in Tokyo
    // (UTC+9).
    EXPECT_EQ(CivilDate::today(QTimeZone("Pacific/Honolulu"), utc(2025, 6, 2, 5, 0)), utc(2025, 6, 1));
    EXPECT_EQ(CivilDate::today(QTimeZone("Asia/Tokyo"), utc(2025, 6, 1, 16, 0)), utc(2025, 6, 2));
    EXPECT_EQ(CivilDate::today(CivilDate::utc(), utc(2025, 6, 1, 23, 59)), utc(2025, 6, 1));
}

TEST(CivilDateLabels, FollowTheLocale) {
    // The bool adds the weekday in front of the month and day.
    EXPECT_EQ(CivilDate::dayLabel(utc(2025, 6, 1), true, usEnglish), QStringLiteral("Sun, Jun 1"));
    EXPECT_EQ(CivilDate::dayLabel(utc(2025, 6, 1), false, usEnglish), QStringLiteral("Jun 1"));
    struct Case {
        const char *clock;
        const char *label;
    };
    // Whole hours drop their minutes ("8 PM") and a leading zero goes ("8:05 AM"). Text that isn't
    // an hh:mm clock, including the empty string, comes back unchanged.
    for (const auto &c : std::vector<Case>{{"20:00", "8 PM"}, {"20:30", "8:30 PM"}, {"08:05", "8:05 AM"}, {"8pm", "8pm"}, {"", ""}}) {
        SCOPED_TRACE(c.clock);
        EXPECT_EQ(plainSpaces(CivilDate::clockLabel(QString::fromLatin1(c.clock), usEnglish)), QString::fromLatin1(c.label));
    }
    // A 24-hour locale shows the hour its own way.
    EXPECT_EQ(CivilDate::clockLabel(QStringLiteral("20:30"), QLocale(QLocale::German, QLocale::Germany)),
              QStringLiteral("20:30"));
}

TEST(CivilDateZones, ChoicesAndLabels) {
    // The expected list is the offered zones followed by Europe/London once. So America/Chicago
    // adds nothing to the offered list, the unknown Mars/Olympus is dropped, and the repeated
    // London appears only once.
    const QStringList choices = CivilDate::timeZoneChoices(
        {QStringLiteral("America/Chicago"), QStringLiteral("Europe/London"), QStringLiteral("Mars/Olympus"),
         QStringLiteral("Europe/London")});
    EXPECT_EQ(choices, CivilDate::offeredTimeZones() + QStringList{QStringLiteral("Europe/London")});
    EXPECT_EQ(CivilDate::offeredTimeZones().size(), 7);

    // A known zone is labelled by its generic name plus the last part of its ID, with underscores
    // shown as spaces. An unknown ID comes back as given. Buenos Aires is checked only by its
    // suffix, leaving the generic name to the locale data.
    EXPECT_EQ(CivilDate::timeZoneLabel(QStringLiteral("America/Los_Angeles"), usEnglish),
              QStringLiteral("Pacific Time (Los Angeles)"));
    EXPECT_TRUE(CivilDate::timeZoneLabel(QStringLiteral("America/Argentina/Buenos_Aires"), usEnglish)
                    .endsWith(QStringLiteral("(Buenos Aires)")));
    EXPECT_EQ(CivilDate::timeZoneLabel(QStringLiteral("Mars/Olympus"), usEnglish), QStringLiteral("Mars/Olympus"));
}
