/*
 * Checks that RefreshAction's run() finishes only after the action it wraps, with isRefreshing()
 * true meanwhile, and that an action started by refresh() still finishes after the RefreshAction
 * is destroyed. Gate counts starts and finishes and holds the action until its completion is
 * resolved.
 */
#include "StaffKitUI/RefreshAction.h"

#include "KitTestSupport.h"

#include "platform/Completion.h"
#include "platform/testsupport/Run.h"

#include <QSignalSpy>

using namespace staffkitui;

namespace {

struct Gate {
    platform::Completion<void> open;
    int started = 0;
    int finished = 0;

    RefreshAction::Action action() {
        // The lambda is not a coroutine itself: it forwards to a static coroutine whose Gate
        // pointer lives in the coroutine frame, so nothing depends on the lambda object surviving.
        return [this]() -> QCoro::Task<void> { return body(this); };
    }
    static QCoro::Task<void> body(Gate *gate) {
        ++gate->started;
        auto waiting = gate->open;
        co_await waiting;
        ++gate->finished;
    }
};

} // namespace

TEST(RefreshAction, TheRefreshEndsOnlyWhenTheActionHasEnded) {
    Gate gate;
    RefreshAction refresh(gate.action());
    auto running = testsupport::start(refresh.run());
    testsupport::settle();
    EXPECT_EQ(gate.started, 1);
    EXPECT_TRUE(refresh.isRefreshing());
    EXPECT_FALSE(running.isFinished());
    gate.open.resolve();
    ASSERT_TRUE(testsupport::spinUntil([&] { return running.isFinished(); }));
    EXPECT_EQ(gate.finished, 1);
    EXPECT_FALSE(refresh.isRefreshing());
}

TEST(RefreshAction, TheActionOutlivesARefreshThatGoesAway) {
    Gate gate;
    {
        RefreshAction refresh(gate.action());
        refresh.refresh();
        testsupport::settle();
        EXPECT_EQ(gate.started, 1);
    }
    gate.open.resolve();
    ASSERT_TRUE(testsupport::spinUntil([&] { return gate.finished == 1; }));
}
