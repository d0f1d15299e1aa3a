/*
 * Tests the AsyncStream contract. Items yielded before anyone reads are buffered and delivered in
 * order before the end. A consumer waiting in next() resumes on each yield. The termination
 * callback runs once with the reason of whichever side ended first. Dropping the stream, or
 * cancelling the token of a waiting receive, ends the stream as Cancelled and stops further
 * yields. The drain helper collects items until next() returns an empty optional. Asynchronous
 * tests start a coroutine, let the event loop settle and poll until the task finishes.
 */
#include "platform/AsyncStream.h"
#include "platform/testsupport/Run.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Stops at the first empty optional from next(), which marks the end. A cancelled token makes the
// awaited call throw out of the loop.
QCoro::Task<std::vector<int>> drain(AsyncStream<int> &stream, CancellationToken token = {}) {
    std::vector<int> out;
    while (auto item = co_await stream.next(token)) {
        out.push_back(*item);
    }
    co_return out;
}

} // namespace

TEST(AsyncStream, BufferedItemsAreDeliveredInOrderBeforeTheEnd) {
    auto [stream, continuation] = AsyncStream<int>::makeWithContinuation();
    std::vector<StreamTermination> ends;
    continuation.setOnTermination([&](StreamTermination why) { ends.push_back(why); });
    for (int i = 1; i <= 5; ++i) {
        EXPECT_TRUE(continuation.yield(i));
    }
    continuation.finish();
    // Once finished, yield reports false and the item is dropped, so drain sees only 1 to 5.
    EXPECT_FALSE(continuation.yield(6)); // nothing after the end
    EXPECT_EQ(testsupport::run(drain(stream)), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(ends, std::vector<StreamTermination>{StreamTermination::Finished});
}

TEST(AsyncStream, AWaitingConsumerIsResumedByEachYield) {
    auto [stream, continuation] = AsyncStream<int>::makeWithContinuation();
    auto result = std::make_shared<std::vector<int>>();
    // The coroutine keeps a reference to the stream and its own copy of the shared_ptr, so the
    // result vector outlives the lambda.
    auto bg = testsupport::start([](AsyncStream<int> &s, std::shared_ptr<std::vector<int>> out) -> QCoro::Task<void> {
        while (auto item = co_await s.next()) {
            out->push_back(*item);
        }
    }(stream, result));
    // Lets the coroutine run up to its first wait in next(), so the yield below resumes a waiting
    // consumer instead of filling the buffer.
    testsupport::settle();
    continuation.yield(1);
    testsupport::settle();
    EXPECT_EQ(*result, std::vector<int>{1});
    continuation.yield(2);
    // Finishing right after a yield must still deliver 2 before the end.
    continuation.finish();
    ASSERT_TRUE(testsupport::spinUntil([&] { return bg.isFinished(); }));
    EXPECT_EQ(*result, (std::vector<int>{1, 2}));
}

TEST(AsyncStream, TerminationCallbackRunsExactlyOnceWhicheverSideEndsFirst) {
    struct Case {
        const char *name;
        std::function<void(AsyncStream<int> &, AsyncStream<int>::Continuation &)> end;
        StreamTermination expected;
    };
    // Each case calls the ending operations again after the first one, to show that later calls
    // neither rerun the callback nor change the recorded reason.
    const std::vector<Case> cases = {
        {"producer finishes, then consumer cancels",
         [](auto &s, auto &c) { c.finish(); s.cancel(); c.finish(); }, StreamTermination::Finished},
        {"consumer cancels, then producer finishes",
         [](auto &s, auto &c) { s.cancel(); c.finish(); s.cancel(); }, StreamTermination::Cancelled},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        auto [stream, continuation] = AsyncStream<int>::makeWithContinuation();
        int calls = 0;
        StreamTermination seen{};
        continuation.setOnTermination([&](StreamTermination why) { ++calls; seen = why; });
        testCase.end(stream, continuation);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(seen, testCase.expected);
        EXPECT_TRUE(continuation.isTerminated());
    }
}

TEST(AsyncStream, DroppingTheStreamStopsTheProducer) {
    int calls = 0;
    AsyncStream<int>::Continuation continuation;
    {
        // make() hands the continuation to the builder, which copies it out. The stream is dropped
        // at the end of this block.
        auto stream = AsyncStream<int>::make([&](AsyncStream<int>::Continuation c) { continuation = c; });
        continuation.setOnTermination([&](StreamTermination why) {
            ++calls;
            EXPECT_EQ(why, StreamTermination::Cancelled);
        });
        continuation.yield(1);
    }
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(continuation.yield(2));
    EXPECT_TRUE(continuation.isTerminated());
}

TEST(AsyncStream, CancellingAWaitingReceiveTerminatesTheStream) {
    auto [stream, continuation] = AsyncStream<int>::makeWithContinuation();
    int calls = 0;
    continuation.setOnTermination([&](StreamTermination why) {
        ++calls;
        EXPECT_EQ(why, StreamTermination::Cancelled);
    });
    CancellationSource source;
    auto bg = testsupport::start(drain(stream, source.token()));
    testsupport::settle();
    EXPECT_FALSE(bg.isFinished());
    source.cancel();
    ASSERT_TRUE(testsupport::spinUntil([&] { return bg.isFinished(); }));
    // The cancelled wait ends in CancellationError rather than an empty optional.
    EXPECT_THROW(bg.rethrow(), CancellationError);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(continuation.yield(3));
}

TEST(AsyncStream, HandlerSetAfterTheEndRunsAtOnce) {
    auto [stream, continuation] = AsyncStream<int>::makeWithContinuation();
    stream.cancel();
    int calls = 0;
    // The stream already ended, so setting the handler invokes it immediately.
    continuation.setOnTermination([&](StreamTermination) { ++calls; });
    EXPECT_EQ(calls, 1);
}
