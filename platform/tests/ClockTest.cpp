/*
 * Exercises FakeClock, whose time moves only through advance and whose sleepers wake in deadline
 * order. Also checks the system clock's sleep and its UTC wall time. testsupport::start runs a
 * coroutine in the background, and settle lets it reach its next suspension. advance then wakes
 * every deadline it passes, including deadlines set by sleepers woken during that same advance.
 * Cancellation is checked both for a token cancelled in the middle of a sleep and for one
 * cancelled before the sleep begins.
 */
#include "platform/Clock.h"
#include "platform/testsupport/Run.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace std::chrono_literals;

namespace {

// Logs its mark only when the sleep ends normally. A cancelled sleep throws before the push_back,
// which leaves the log unchanged.
QCoro::Task<void> sleepThenMark(Clock &clock, Milliseconds duration, std::vector<int> &log, int mark,
                                CancellationToken token = {}) {
    co_await clock.sleep(duration, token);
    log.push_back(mark);
}

// Records the clock's monotonic time after each 1000ms sleep, so the entries show exactly when
// each wake happened.
QCoro::Task<void> tick(Clock &clock, std::vector<Milliseconds> &wakes, int times) {
    for (int i = 0; i < times; ++i) {
        co_await clock.sleep(1000ms);
        wakes.push_back(clock.monotonic());
    }
}

} // namespace

TEST(FakeClock, StandsStillUntilAdvanced) {
    FakeClock clock;
    std::vector<int> log;
    auto bg = testsupport::start(sleepThenMark(clock, 5s, log, 1));
    testsupport::settle();
    EXPECT_TRUE(log.empty());
    // Deadline is 5000ms, so 4999ms is one short and the next 1ms reaches it.
    clock.advance(4999ms);
    EXPECT_TRUE(log.empty());
    clock.advance(1ms);
    EXPECT_EQ(log, std::vector<int>{1});
    EXPECT_TRUE(bg.isFinished());
}

TEST(FakeClock, WakesSleepersInDeadlineOrderAndStartOrderOnTies) {
    FakeClock clock;
    std::vector<int> log;
    auto a = testsupport::start(sleepThenMark(clock, 3s, log, 3));
    auto b = testsupport::start(sleepThenMark(clock, 1s, log, 1));
    auto c = testsupport::start(sleepThenMark(clock, 3s, log, 4));
    auto d = testsupport::start(sleepThenMark(clock, 2s, log, 2));
    // Deadlines of 3s, 1s, 3s and 2s wake as marks 1 and 2 first. The two 3s ties then wake in
    // start order, a before c, giving 3 then 4.
    clock.advance(10s);
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3, 4}));
}

TEST(FakeClock, LoopThatSleepsAgainIsWokenWithinOneAdvanceAtEachDeadline) {
    FakeClock clock;
    std::vector<Milliseconds> wakes;
    auto bg = testsupport::start(tick(clock, wakes, 3));
    // Wakes at 1000ms and 2000ms. The third sleep's 3000ms deadline is still ahead, so 500ms
    // remain.
    clock.advance(2500ms);
    EXPECT_EQ(wakes, (std::vector<Milliseconds>{1000ms, 2000ms}));
    EXPECT_EQ(clock.monotonic(), 2500ms);
    EXPECT_EQ(clock.nextWakeIn(), std::optional<Milliseconds>(500ms));
    clock.advance(500ms);
    EXPECT_EQ(wakes.size(), 3u);
    EXPECT_TRUE(bg.isFinished());
}

TEST(FakeClock, WallTimeFollowsMonotonicTimeAndCanJump) {
    const QDateTime start(QDate(2026, 3, 8), QTime(1, 30), Qt::UTC);
    FakeClock clock(start);
    // Wall time moves with the advance, from 01:30 to 03:00. setWallTime then resets only the wall
    // time, and monotonic time stays at 90 minutes.
    clock.advance(90min);
    EXPECT_EQ(clock.now(), start.addSecs(90 * 60));
    clock.setWallTime(start);
    EXPECT_EQ(clock.now(), start);
    EXPECT_EQ(clock.monotonic(), 90min);
}

TEST(FakeClock, CancelCutsASleepShortAndThrowsCancellation) {
    FakeClock clock;
    std::vector<int> log;
    CancellationSource source;
    auto bg = testsupport::start(sleepThenMark(clock, 60s, log, 1, source.token()));
    testsupport::settle();
    EXPECT_EQ(clock.pendingSleepers(), 1);
    source.cancel();
    testsupport::settle();
    ASSERT_TRUE(bg.isFinished());
    EXPECT_TRUE(log.empty());
    EXPECT_THROW(bg.rethrow(), CancellationError);
    EXPECT_EQ(clock.pendingSleepers(), 0);
    EXPECT_EQ(clock.monotonic(), 0ms); // nothing waited for the deadline
}

TEST(FakeClock, AlreadyCancelledTokenFailsBeforeSleeping) {
    FakeClock clock;
    CancellationSource source;
    source.cancel();
    std::vector<int> log;
    // The token is already cancelled, so the sleep throws without registering a sleeper.
    EXPECT_THROW(testsupport::run(sleepThenMark(clock, 1s, log, 1, source.token())), CancellationError);
    EXPECT_EQ(clock.pendingSleepers(), 0);
}

TEST(SystemClock, ZeroSleepReturnsAndCancelStopsALongSleep) {
    auto clock = Clock::system();
    std::vector<int> log;
    testsupport::run(sleepThenMark(*clock, 0ms, log, 1));
    EXPECT_EQ(log, std::vector<int>{1});

    CancellationSource source;
    auto bg = testsupport::start(sleepThenMark(*clock, std::chrono::hours(1), log, 2, source.token()));
    testsupport::settle();
    source.cancel();
    // The system clock sleeps in real time, so the test polls for the task to finish instead of
    // advancing a clock.
    ASSERT_TRUE(testsupport::spinUntil([&] { return bg.isFinished(); }));
    EXPECT_THROW(bg.rethrow(), CancellationError);
    EXPECT_EQ(log, std::vector<int>{1});
}

TEST(SystemClock, NowIsUtc) {
    EXPECT_EQ(Clock::system()->now().timeSpec(), Qt::UTC);
}
