/*
 * Tests the special-event clock: how an optional end time, measured against a fixed current time,
 * maps to a phase, a visible heading and a spoken sentence; how clock times are formatted in a
 * venue's zone and locale; how remaining time is rounded; and how CountdownModel's text follows a
 * clock. Each SpecialClock call takes the current time as an argument, so those cases need no real
 * clock. Only the CountdownModel test installs a FakeClock through setViewClock, before it builds
 * the model.
 */
#include "StaffKitUI/CountdownModel.h"
#include "StaffKitUI/SpecialClock.h"

#include "KitTestSupport.h"

#include "platform/testsupport/Run.h"

using namespace staffkitui;
using Phase = SpecialClock::Phase;

namespace {

using kittest::us;
using kittest::newYork;
// 20:00 in New York.
const QDateTime clockNow(QDate(2026, 10, 12), QTime(0, 0), Qt::UTC);

// Converts fractional seconds to milliseconds so sub-second offsets survive; in(0.2) is clockNow
// plus 200 ms.
std::optional<QDateTime> in(double seconds) { return clockNow.addMSecs(static_cast<qint64>(seconds * 1000)); }

} // namespace

TEST(SpecialClock, PhaseHeadingAndSpokenSentence) {
    struct Case {
        std::optional<QDateTime> end;
        Phase phase;
        const char *label;
        const char *spoken;
    };
    // 23:00 and 23:15 New York time, more than an hour away.
    const auto elevenPm = QDateTime(QDate(2026, 10, 12), QTime(3, 0), Qt::UTC);
    const auto quarterPast = QDateTime(QDate(2026, 10, 12), QTime(3, 15), Qt::UTC);
    // The rows pin the boundaries. 3599 s left is ending soon at 60 min, while 3600 s is running
    // and shows the end time. 299 s sets the second flag but 300 s does not. Seconds round up to
    // whole minutes, so 61 s reads 2 min and 0.2 s reads 1 min. An end at or before now is ended
    // and shows its time with minutes.
    const Case cases[] = {
        {std::nullopt, Phase::open(), "Special", ""},
        {in(3599), Phase::endingSoon(60, false), "Special \u00B7 ends in 60 min", "Ends in 60 minutes."},
        {in(3600), Phase::running(), "Special \u00B7 until 9\u202FPM", "Ends at 9\u202FPM."},
        {in(299), Phase::endingSoon(5, true), "Special \u00B7 ends in 5 min", "Ends in 5 minutes."},
        {in(300), Phase::endingSoon(5, false), "Special \u00B7 ends in 5 min", "Ends in 5 minutes."},
        {in(1), Phase::endingSoon(1, true), "Special \u00B7 ends in 1 min", "Ends in 1 minute."},
        {in(0.2), Phase::endingSoon(1, true), "Special \u00B7 ends in 1 min", "Ends in 1 minute."},
        {in(61), Phase::endingSoon(2, true), "Special \u00B7 ends in 2 min", "Ends in 2 minutes."},
        {in(0), Phase::ended(), "Ended \u00B7 8:00\u202FPM", "Ended at 8:00\u202FPM."},
        {in(-600), Phase::ended(), "Ended \u00B7 7:50\u202FPM", "Ended at 7:50\u202FPM."},
        {elevenPm, Phase::running(), "Special \u00B7 until 11\u202FPM", "Ends at 11\u202FPM."},
        {quarterPast, Phase::running(), "Special \u00B7 until 11:15\u202FPM", "Ends at 11:15\u202FPM."},
    };
    for (const auto &c : cases) {
        // The row's label is streamed into each failure message so a failing row can be
        // identified.
        const std::string what = c.label;
        EXPECT_EQ(SpecialClock::phase(c.end, clockNow), c.phase) << what;
        EXPECT_EQ(SpecialClock::label(c.end, clockNow, newYork, us), QString::fromUtf8(c.label)) << what;
        EXPECT_EQ(SpecialClock::spokenText(c.end, clockNow, newYork, us), QString::fromUtf8(c.spoken)) << what;
    }
    EXPECT_TRUE(Phase::endingSoon(4, true).isUrgent());
    EXPECT_FALSE(Phase::endingSoon(5, false).isUrgent());
    EXPECT_FALSE(Phase::ended().isUrgent());
}

TEST(SpecialClock, TheMinuteIsReadInTheVenuesZone) {
    // On the hour in UTC is half past in a zone with a 30-minute offset.
    const QDateTime onTheHour(QDate(2026, 10, 12), QTime(18, 0), Qt::UTC);
    EXPECT_EQ(SpecialClock::clockTime(onTheHour, QTimeZone::utc(), us, false), QStringLiteral("6\u202FPM"));
    // Kolkata is UTC+5:30, so 18:00 UTC is 23:30 there, and the nonzero minute is shown even with
    // the last argument false.
    EXPECT_EQ(SpecialClock::clockTime(onTheHour, QTimeZone("Asia/Kolkata"), us, false), QStringLiteral("11:30\u202FPM"));
    // With the last argument true, minutes are shown even on the hour.
    EXPECT_EQ(SpecialClock::clockTime(onTheHour, QTimeZone::utc(), us, true), QStringLiteral("6:00\u202FPM"));
    EXPECT_EQ(SpecialClock::clockTime(onTheHour, QTimeZone::utc(), QLocale(QStringLiteral("de_DE")), false), QStringLiteral("18 Uhr"));
}

TEST(SpecialClock, RemainingText) {
    struct Case {
        qint64 seconds;
        const char *text;
    };
    // Seconds round up to whole minutes before splitting into hours: 3599 is 60 min, shown as 1 h;
    // 7199 is 2 h; 90 is 2 min. Zero and negative values give 0 min.
    const Case cases[] = {{90, "2 min"},    {60, "1 min"},         {3600, "1 h"},  {3660, "1 h 1 min"},
                          {7200, "2 h"},    {3599, "1 h"},      {-30, "0 min"}, {0, "0 min"},
                          {1, "1 min"},     {7199, "2 h"},         {5400, "1 h 30 min"}};
    for (const auto &c : cases) {
        EXPECT_EQ(SpecialClock::remainingText(clockNow.addSecs(c.seconds), clockNow), QString::fromLatin1(c.text)) << c.seconds;
    }
}

using kittest::KitTest;

TEST_F(KitTest, CountdownTicksAtMinuteBoundariesAndEnds) {
    auto clock = std::make_shared<platform::FakeClock>(QDateTime(QDate(2026, 10, 11), QTime(18, 0, 30), Qt::UTC));
    platform::ui::setViewClock(clock);
    CountdownModel countdown;
    countdown.setPrefix(QStringLiteral("Ends in "));
    countdown.setDate(clock->now().addSecs(90));
    EXPECT_EQ(countdown.text(), QStringLiteral("Ends in 2 min"));
    // Nothing changes between boundaries.
    clock->advance(std::chrono::seconds(29));
    EXPECT_EQ(countdown.text(), QStringLiteral("Ends in 2 min"));
    clock->advance(std::chrono::seconds(1)); // 18:01:00, 60 s left
    EXPECT_EQ(countdown.text(), QStringLiteral("Ends in 1 min"));
    clock->advance(std::chrono::seconds(60)); // 18:02:00, exactly the date
    // At exactly the date the text becomes "ended", and the prefix is not applied.
    EXPECT_EQ(countdown.text(), QStringLiteral("ended"));
    // The static textAt takes the time explicitly, and an empty prefix leaves only the remaining
    // text.
    EXPECT_EQ(CountdownModel::textAt(clock->now().addSecs(90), QString(), clock->now()), QStringLiteral("2 min"));
}
