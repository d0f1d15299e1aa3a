/*
 * Checks the cancellation primitives and TaskHandle. A source runs each callback registered on its
 * tokens once, and a dropped registration is never called. A child source follows the parent token
 * it was built from. A default token can never be cancelled. A TaskHandle cancels its task when it
 * is destroyed or started again. The TaskHandle tests drive an endless coroutine on a FakeClock,
 * so each sleep ends only when the test advances the clock.
 */
#include "platform/Cancellation.h"
#include "platform/Clock.h"
#include "platform/Network.h"
#include "platform/testsupport/Run.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace std::chrono_literals;

TEST(Cancellation, CallbacksRunOnceAndLateRegistrationRunsAtOnce) {
    CancellationSource source;
    int calls = 0;
    // The source is already cancelled when this callback is registered, so it runs at once and
    // calls goes from 1 to 2.
    auto registration = source.token().onCancel([&] { ++calls; });
    source.cancel();
    source.cancel();
    EXPECT_EQ(calls, 1);
    auto late = source.token().onCancel([&] { ++calls; });
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(source.token().isCancelled());
}

TEST(Cancellation, DroppedRegistrationIsNotCalled) {
    CancellationSource source;
    int calls = 0;
    {
        auto registration = source.token().onCancel([&] { ++calls; });
    }
    source.cancel();
    EXPECT_EQ(calls, 0);
}

TEST(Cancellation, ChildSourceFollowsItsParentButNotTheOtherWay) {
    CancellationSource parent;
    // Both child and other are built from the parent's token, so cancelling other leaves the
    // parent untouched.
    CancellationSource child(parent.token());
    CancellationSource other(parent.token());
    other.cancel();
    EXPECT_FALSE(parent.isCancelled());
    parent.cancel();
    EXPECT_TRUE(child.isCancelled());
}

TEST(Cancellation, DefaultTokenNeverCancels) {
    CancellationToken token;
    EXPECT_FALSE(token.canBeCancelled());
    EXPECT_NO_THROW(token.throwIfCancelled());
}

namespace {
// Counts a pass before every sleep, so a task that has just started has already made one pass.
// Cancelling the token ends the sleep, and the loop ends with it.
QCoro::Task<void> loop(Clock &clock, CancellationToken token, int &passes) {
    for (;;) {
        ++passes;
        co_await clock.sleep(1s, token);
    }
}
} // namespace

TEST(TaskHandle, DestroyingTheHandleCancelsTheTask) {
    FakeClock clock;
    int passes = 0;
    {
        TaskHandle handle;
        handle.start([&](CancellationToken token) { return loop(clock, token, passes); });
        clock.advance(3s);
        // One pass before the first sleep, plus one for each deadline at 1s, 2s and 3s that
        // advance(3s) passes, gives 4.
        EXPECT_EQ(passes, 4);
        EXPECT_TRUE(handle.isRunning());
    }
    // Lets the task cancelled by the handle's destruction finish. After that, moving the clock 10s
    // adds no passes and leaves no sleeper.
    testsupport::settle();
    clock.advance(10s);
    EXPECT_EQ(passes, 4);
    EXPECT_EQ(clock.pendingSleepers(), 0);
}

TEST(TaskHandle, StartingAgainCancelsThePreviousTask) {
    FakeClock clock;
    int first = 0;
    int second = 0;
    TaskHandle handle;
    handle.start([&](CancellationToken token) { return loop(clock, token, first); });
    handle.start([&](CancellationToken token) { return loop(clock, token, second); });
    testsupport::settle();
    clock.advance(2s);
    // The first task made its opening pass and was then cancelled by the second start. The second
    // makes 1 pass plus 2 wakes within 2s, which gives 3.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 3);
}
