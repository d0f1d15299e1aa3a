/*
 * Checks capture, which runs a task and turns its result or its thrown exception into an Outcome.
 * A coroutine can then co_await more work after a failure, before take() returns the value or
 * rethrows the same exception.
 */
#include "platform/Completion.h"
#include "platform/Outcome.h"
#include "platform/testsupport/Run.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace platform;

namespace {

class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Waits again after a failure before passing it on: what a catch block cannot do.
QCoro::Task<int> failThenWait(Completion<int> first, Completion<void> cleanup, bool &cleanedUp) {
    // The lambda coroutine only awaits the Completion. capture turns that await's value or failure
    // into the Outcome.
    Outcome<int> outcome = co_await capture([](Completion<int> wait) -> QCoro::Task<int> {
        co_return co_await wait;
    }(first));
    if (outcome.failed()) {
        co_await cleanup;
        cleanedUp = true;
    }
    co_return outcome.take();
}

} // namespace

TEST(Outcome, CapturesTheValueOrTheFailureForALaterWait) {
    Completion<int> first;
    Completion<void> cleanup;
    bool cleanedUp = false;
    first.resolve(7);
    // first is already resolved, so the task returns 7 without waiting on cleanup.
    EXPECT_EQ(testsupport::run(failThenWait(first, cleanup, cleanedUp)), 7);
    EXPECT_FALSE(cleanedUp);

    Completion<int> failing;
    failing.fail(Failure("boom"));
    auto bg = testsupport::start(failThenWait(failing, cleanup, cleanedUp));
    testsupport::settle();
    // The failed path is held on cleanup, so the task does not finish until cleanup is resolved.
    EXPECT_FALSE(bg.isFinished());
    cleanup.resolve();
    ASSERT_TRUE(testsupport::spinUntil([&] { return bg.isFinished(); }));
    EXPECT_TRUE(cleanedUp);
    // The failure comes out as it went in.
    EXPECT_THROW(bg.rethrow(), Failure);
}

TEST(Outcome, VoidTasks) {
    auto ok = testsupport::run(capture([]() -> QCoro::Task<void> { co_return; }()));
    EXPECT_FALSE(ok.failed());
    EXPECT_NO_THROW(ok.take());
    auto failed = testsupport::run(capture([]() -> QCoro::Task<void> {
        // The throw comes before co_return, and capture records it as a failed Outcome.
        throw Failure("boom");
        co_return;
    }()));
    EXPECT_TRUE(failed.failed());
    EXPECT_THROW(failed.take(), Failure);
}
