/*
 * Tests ISO8601 parsing and formatting against one fixed UTC instant. parse accepts a date-time
 * with an upper-case T and a required zone, with or without a fraction, and gives no value for
 * anything else. string writes UTC with a Z, adding milliseconds only when they are non-zero, and
 * stringFromSeconds rounds a double to the millisecond. date and optionalDate read object fields
 * and raise json::DecodingError kinds.
 */
#include "AudienceCore/ISO8601.h"

#include <gtest/gtest.h>

using namespace corvanta;

namespace {
// The instant every case is built from; inputs with offsets must convert to it.
const QDateTime base(QDate(2026, 10, 11), QTime(18, 30, 0), Qt::UTC);
}

// Both +0100 and -01:30 offsets are accepted, so 19:30 at +0100 is 18:30 UTC. A single fractional
// digit, .5, means 500 ms. An impossible day, hour 24, a space separator and a dot with no digits
// are all rejected.
TEST(ISO8601, ParsesTheTwoFormsChosenByTheDotAfterT) {
    struct Case { QString text; std::optional<QDateTime> expected; };
    const std::vector<Case> cases = {
        {"2026-10-11T18:30:00Z", base},
        {"2026-10-11T18:30:00.250Z", base.addMSecs(250)},
        {"2026-10-11T19:30:00+0100", base},
        {"2026-10-11T17:00:00.5-01:30", base.addMSecs(500)},
        {"2026-10-11", std::nullopt},
        {"2026-10-11 18:30:00Z", std::nullopt},
        {"2026-10-11t18:30:00.250Z", std::nullopt}, // a lower-case t is no separator
        {"2026-10-11T18:30:00", std::nullopt},       // the zone is required
        {"2026-02-30T18:30:00Z", std::nullopt},
        {"2026-10-11T24:00:00Z", std::nullopt},
        {"2026-10-11T18:30:00.Z", std::nullopt},
        {"yesterday", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(ISO8601::parse(c.text), c.expected);
    }
}

// Milliseconds are zero-padded to three digits, also before the epoch, so 5 ms is written as .005.
TEST(ISO8601, WritesMillisecondsOnlyWhenNotZero) {
    EXPECT_EQ(ISO8601::string(base), QStringLiteral("2026-10-11T18:30:00Z"));
    EXPECT_EQ(ISO8601::string(base.addMSecs(250)), QStringLiteral("2026-10-11T18:30:00.250Z"));
    EXPECT_EQ(ISO8601::string(QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59, 5), Qt::UTC)),
              QStringLiteral("1969-12-31T23:59:59.005Z"));
}

// The fraction is rounded to whole milliseconds before splitting. So 0.0004 s becomes 0 ms and is
// dropped, 0.0006 s becomes 1 ms, and 59.9999 s rounds to 60.000 s, carrying into the next minute.
TEST(ISO8601, SubMillisecondFractionsRoundAndCarryIntoTheSeconds) {
    const double s = static_cast<double>(base.toSecsSinceEpoch());
    struct Case { double seconds; const char *text; };
    const std::vector<Case> cases = {
        {s, "2026-10-11T18:30:00Z"},
        {s + 0.25, "2026-10-11T18:30:00.250Z"},
        {s + 0.0004, "2026-10-11T18:30:00Z"},      // rounds to 0 ms
        {s + 0.0006, "2026-10-11T18:30:00.001Z"},
        {s + 0.9996, "2026-10-11T18:30:01Z"},      // 1000 ms carries, never ".1000"
        {s + 59.9999, "2026-10-11T18:31:00Z"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ISO8601::stringFromSeconds(c.seconds), QString::fromLatin1(c.text));
    }
}

// A non-string field throws TypeMismatch. An unparsable string throws DataCorrupted, with the text
// quoted in the detail. optionalDate gives no value both for an explicit null and for a missing
// key.
TEST(ISO8601, JsonDatesFailWithTheReadersErrors) {
    const auto object = json::Value::parse(R"({"n":5,"y":"yesterday","ok":"2026-10-11T18:30:00Z","nil":null})").object();
    try {
        ISO8601::date(object, "n");
        FAIL();
    } catch (const json::DecodingError &e) {
        EXPECT_EQ(e.kind(), json::ErrorKind::TypeMismatch);
    }
    try {
        ISO8601::date(object, "y");
        FAIL();
    } catch (const json::DecodingError &e) {
        EXPECT_EQ(e.kind(), json::ErrorKind::DataCorrupted);
        EXPECT_EQ(e.detail(), QStringLiteral("yesterday isn't an ISO 8601 date"));
    }
    EXPECT_EQ(ISO8601::date(object, "ok"), base);
    EXPECT_EQ(ISO8601::optionalDate(object, "nil"), std::nullopt);
    EXPECT_EQ(ISO8601::optionalDate(object, "missing"), std::nullopt);
}
