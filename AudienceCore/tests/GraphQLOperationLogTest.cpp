/*
 * Exercises GraphQLOperationLog as a GraphQLMonitor. It keeps a bounded list of entries built from
 * completed operations and forwards every event to an optional second monitor. When given a
 * subsystem, it also writes one log line per completed operation. LogMonitor is the forwarding
 * target that only records what reaches it, and completed() builds a Completed HTTP event with
 * defaults so each test states just what differs. A FakeClock passed to the constructor fixes
 * entry dates, and platform::LogCapture collects the written records.
 */
#include "AudienceCore/GraphQLOperationLog.h"

#include "platform/Clock.h"
#include "platform/Logging.h"

#include <gtest/gtest.h>

using namespace corvanta;
using namespace std::chrono_literals;

namespace {

// Stores forwarded operations and socket events in arrival order, so tests can compare them with
// what the log received.
struct LogMonitor : GraphQLMonitor {
    QList<GraphQLOperationEvent> operations;
    QList<CableSocketEvent> sockets;
    void recordOperation(const GraphQLOperationEvent &event) override { operations.append(event); }
    void recordSocketEvent(const CableSocketEvent &event) override { sockets.append(event); }
};

// Defaults are a 5 ms duration, no error, type query, Http transport and the graphql() endpoint.
GraphQLOperationEvent completed(const std::optional<QString> &name, std::optional<std::chrono::nanoseconds> duration = 5ms,
                                std::optional<QString> error = std::nullopt, QString type = QStringLiteral("query")) {
    return GraphQLOperationEvent{GraphQLOperationEvent::Kind::Completed, name, std::move(type),
                                 GraphQLOperationEvent::Transport::Http, GraphQLEndpoint::graphql(), duration, std::move(error)};
}

// Reduces entries to their names for compact list comparisons.
QStringList names(const QList<GraphQLOperationLog::Entry> &entries) {
    QStringList out;
    for (const auto &e : entries) {
        out.append(e.name);
    }
    return out;
}

} // namespace

// A capacity of 0 or below is raised to 1. After five records the log holds the newest entries
// that fit, oldest first; for example, capacity 3 keeps Op3, Op4 and Op5.
TEST(GraphQLOperationLog, KeepsTheNewestUpToItsCapacity) {
    struct Case { int capacity; int kept; };
    for (const auto &c : {Case{0, 1}, Case{-4, 1}, Case{3, 3}}) {
        GraphQLOperationLog log(std::nullopt, c.capacity);
        EXPECT_EQ(log.capacity(), c.kept);
        for (int i = 1; i <= 5; ++i) {
            log.recordOperation(completed(QStringLiteral("Op%1").arg(i)));
        }
        QStringList expected;
        // 6 - kept is the first surviving index, so kept 1 expects only Op5.
        for (int i = 6 - c.kept; i <= 5; ++i) {
            expected.append(QStringLiteral("Op%1").arg(i));
        }
        EXPECT_EQ(names(log.entries()), expected) << c.capacity;
    }
}

TEST(GraphQLOperationLog, EntriesCarryNameDurationErrorDateAndFreshIds) {
    auto clock = std::make_shared<platform::FakeClock>();
    GraphQLOperationLog log(std::nullopt, 10, nullptr, clock);
    log.recordOperation(completed(std::nullopt, std::chrono::nanoseconds(1'999'900'000), std::nullopt, QStringLiteral("mutation")));
    // Moving the fake clock by 2 s moves the second entry's date by exactly that, so dates come
    // from the injected clock.
    clock->advance(2s);
    log.recordOperation(completed(QStringLiteral("Named"), std::nullopt, QStringLiteral("boom")));
    const auto entries = log.entries();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].name, QStringLiteral("mutation"));
    EXPECT_EQ(entries[0].milliseconds, 1999);
    EXPECT_FALSE(entries[0].isFailure());
    EXPECT_EQ(entries[0].date, QDateTime(QDate(2026, 10, 11), QTime(18, 0), Qt::UTC));
    EXPECT_EQ(entries[1].name, QStringLiteral("Named"));
    EXPECT_FALSE(entries[1].milliseconds);
    EXPECT_EQ(entries[1].error, QStringLiteral("boom"));
    EXPECT_EQ(entries[1].date, QDateTime(QDate(2026, 10, 11), QTime(18, 0, 2), Qt::UTC));
    // Each entry gets its own non-null id.
    EXPECT_NE(entries[0].id, entries[1].id);
    EXPECT_FALSE(entries[0].id.isNull());
    log.clear();
    EXPECT_TRUE(log.entries().isEmpty());
}

// failures(n) returns at most the last n failed entries, in recording order. With failures at 4, 9
// and 17, a limit of 2 drops Op4, and a limit of 0 returns nothing.
TEST(GraphQLOperationLog, FailuresAreTheLastFailedOldestFirst) {
    GraphQLOperationLog log(std::nullopt, 100);
    for (int i = 1; i <= 20; ++i) {
        const bool fails = i == 4 || i == 9 || i == 17;
        log.recordOperation(completed(QStringLiteral("Op%1").arg(i), 1ms,
                                      fails ? std::optional<QString>(QStringLiteral("e%1").arg(i)) : std::nullopt));
    }
    EXPECT_EQ(names(log.failures(10)), (QStringList{"Op4", "Op9", "Op17"}));
    EXPECT_EQ(names(log.failures(2)), (QStringList{"Op9", "Op17"}));
    EXPECT_TRUE(log.failures(0).isEmpty());
    EXPECT_EQ(log.failures(10)[0].error, QStringLiteral("e4"));
}

// Every operation and socket event reaches the forward monitor unchanged. Only Completed
// operations become entries or log lines, so the Result event and the socket event leave both
// empty.
TEST(GraphQLOperationLog, ForwardsEveryEventButKeepsOnlyCompletedOnes) {
    auto forward = std::make_shared<LogMonitor>();
    GraphQLOperationLog log(QStringLiteral("com.corvanta.test"), 10, forward);
    platform::LogCapture capture;
    const GraphQLOperationEvent result{GraphQLOperationEvent::Kind::Result, QStringLiteral("Feed"), QStringLiteral("subscription"),
                                       GraphQLOperationEvent::Transport::Cable, GraphQLEndpoint::graphql(), std::nullopt, std::nullopt};
    const CableSocketEvent socket{CableSocketEvent::Kind::Connected, GraphQLEndpoint::graphql(), 1, std::nullopt, std::nullopt};
    log.recordOperation(result);
    log.recordSocketEvent(socket);
    EXPECT_TRUE(log.entries().isEmpty());
    EXPECT_TRUE(capture.records().isEmpty());
    log.recordOperation(completed(QStringLiteral("Me")));
    EXPECT_EQ(log.entries().size(), 1);
    // Forwarding keeps arrival order: the Result event comes first, then the completed one.
    ASSERT_EQ(forward->operations.size(), 2);
    EXPECT_EQ(forward->operations[0], result);
    EXPECT_EQ(forward->operations[1].kind, GraphQLOperationEvent::Kind::Completed);
    ASSERT_EQ(forward->sockets.size(), 1);
    EXPECT_EQ(forward->sockets[0], socket);
}

// The category is the subsystem with .graphql appended. Successes log at debug level as "name ok
// in N ms", where N is -1 when the duration is missing and the type stands in for an absent name.
// Failures log at critical level as "name failed: error".
TEST(GraphQLOperationLog, WritesOneLinePerCompletedOperationUnderItsCategory) {
    GraphQLOperationLog log(QStringLiteral("com.corvanta.audience"), 10);
    EXPECT_EQ(log.categoryName(), QStringLiteral("com.corvanta.audience.graphql"));
    platform::LogCapture capture;
    log.recordOperation(completed(QStringLiteral("Me"), 42ms));
    log.recordOperation(completed(std::nullopt, std::nullopt, std::nullopt, QStringLiteral("mutation")));
    log.recordOperation(completed(QStringLiteral("Save"), 3ms, QStringLiteral("The server said no.")));
    const auto records = capture.records(QStringLiteral("com.corvanta.audience.graphql"));
    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(records[0].type, QtDebugMsg);
    EXPECT_EQ(records[0].message, QStringLiteral("Me ok in 42 ms"));
    EXPECT_EQ(records[1].message, QStringLiteral("mutation ok in -1 ms"));
    EXPECT_EQ(records[2].type, QtCriticalMsg);
    EXPECT_EQ(records[2].message, QStringLiteral("Save failed: The server said no."));
}

// A default-constructed log has no category and writes no records, yet it still keeps entries,
// failed ones included.
TEST(GraphQLOperationLog, WithoutASubsystemWritesNothingAndStillKeeps) {
    GraphQLOperationLog log;
    EXPECT_FALSE(log.categoryName());
    platform::LogCapture capture;
    log.recordOperation(completed(QStringLiteral("Me")));
    log.recordOperation(completed(QStringLiteral("Bad"), 1ms, QStringLiteral("no")));
    EXPECT_TRUE(capture.records().isEmpty());
    EXPECT_EQ(log.entries().size(), 2);
}
