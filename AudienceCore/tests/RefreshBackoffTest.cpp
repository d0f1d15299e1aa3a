/*
 * Tests RefreshBackoff, a retry schedule holding a base delay, a cap, a failure count and the time
 * of the last attempt. recordFailure and recordSuccess update the count and the time. delay()
 * derives base times 2 to the power of failures, with the factor limited to 2^16 and the result
 * limited to the cap. isDue and nextAttempt compare a time with last attempt plus delay. The value
 * round-trips through strictly checked JSON and compares and hashes by all four fields.
 */
#include "AudienceCore/RefreshBackoff.h"

#include <gtest/gtest.h>

#include <limits>
#include <unordered_set>

using namespace corvanta;

namespace {
const QDateTime backoffStart = QDateTime(QDate(2026, 10, 11), QTime(18, 0), Qt::UTC);

// Stamps every failure at backoffStart, so the last attempt is that instant.
RefreshBackoff afterFailures(double base, double cap, int failures) {
    RefreshBackoff backoff(base, cap);
    for (int i = 0; i < failures; ++i) {
        backoff.recordFailure(backoffStart);
    }
    return backoff;
}
} // namespace

// 30 s after 3 failures is 240 s; after 7 it would be 3840 s, so it is cut to 3600. The cap
// applies even with no failures, so base 100 with cap 50 gives 50. With an infinite cap only the
// 2^16 factor limit remains.
TEST(RefreshBackoff, DelayDoublesPerFailureUpToSixteenTimesAndTheCap) {
    struct Case { double base; double cap; int failures; double delay; };
    const std::vector<Case> cases = {
        {30, 3600, 0, 30},
        {30, 3600, 1, 60},
        {30, 3600, 2, 120},
        {30, 3600, 3, 240},
        {30, 3600, 7, 3600},
        {1, 1e9, 16, 65536},
        {1, 1e9, 17, 65536},
        {1, 1e9, 20, 65536},
        {0.5, 10, 0, 0.5},
        {100, 50, 0, 50},
        {1, std::numeric_limits<double>::infinity(), 40, 65536},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.base << " " << c.cap << " " << c.failures);
        EXPECT_EQ(afterFailures(c.base, c.cap, c.failures).delay(), c.delay);
    }
}

// With no last attempt the backoff is due at once, and nextAttempt returns the time it was asked
// about.
TEST(RefreshBackoff, AFreshValueIsDueAtOnce) {
    const RefreshBackoff backoff(30, 3600);
    EXPECT_EQ(backoff.failures, 0);
    EXPECT_FALSE(backoff.lastAttemptAt);
    EXPECT_TRUE(backoff.isDue(backoffStart));
    EXPECT_EQ(backoff.nextAttempt(backoffStart), backoffStart);
}

// The due time is last attempt plus delay and is inclusive: due at 120 000 ms but not 1 ms
// earlier. A time before the last attempt is never due. nextAttempt gives last attempt plus delay
// even when asked from a later time.
TEST(RefreshBackoff, IsDueExactlyDelayAfterTheLastAttempt) {
    auto backoff = afterFailures(30, 3600, 2); // 120 s after backoffStart
    struct Case { qint64 afterMs; bool due; };
    for (const auto &c : std::vector<Case>{{0, false}, {119'999, false}, {120'000, true}, {500'000, true}, {-1000, false}}) {
        SCOPED_TRACE(c.afterMs);
        EXPECT_EQ(backoff.isDue(backoffStart.addMSecs(c.afterMs)), c.due);
    }
    EXPECT_EQ(backoff.nextAttempt(backoffStart.addSecs(5)), backoffStart.addSecs(120));

    // Fractional delays keep millisecond precision: base 0.25 with one failure is 0.5 s, due at
    // exactly 500 ms.
    const auto fractional = afterFailures(0.25, 10, 1);
    EXPECT_EQ(fractional.nextAttempt(backoffStart), backoffStart.addMSecs(500));
    EXPECT_FALSE(fractional.isDue(backoffStart.addMSecs(499)));
    EXPECT_TRUE(fractional.isDue(backoffStart.addMSecs(500)));
}

// recordSuccess resets failures but stamps the success time, so the next attempt is base after it:
// 1000 + 30 = 1030 s. A failure at 2000 s then doubles the delay to 60 s, counted from there.
TEST(RefreshBackoff, ASuccessStartsAgainFromTheBaseCountedFromItsTime) {
    auto backoff = afterFailures(30, 3600, 5);
    backoff.recordSuccess(backoffStart.addSecs(1000));
    EXPECT_EQ(backoff.failures, 0);
    EXPECT_EQ(backoff.delay(), 30);
    EXPECT_EQ(backoff.nextAttempt(backoffStart), backoffStart.addSecs(1030));
    EXPECT_FALSE(backoff.isDue(backoffStart.addSecs(1029)));
    EXPECT_TRUE(backoff.isDue(backoffStart.addSecs(1030)));
    backoff.recordFailure(backoffStart.addSecs(2000));
    EXPECT_EQ(backoff.nextAttempt(backoffStart), backoffStart.addSecs(2060));
}

// An infinite delay puts nextAttempt beyond any finite time tried, so isDue stays false even a
// thousand years on.
TEST(RefreshBackoff, AnEndlessDelayIsNeverDue) {
    auto backoff = afterFailures(std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(), 1);
    EXPECT_FALSE(backoff.isDue(backoffStart.addYears(1000)));
    EXPECT_GT(backoff.nextAttempt(backoffStart), backoffStart.addYears(1000));
}

// toJson writes keys sorted, writes the date in millisecond ISO form, and omits lastAttemptAt when
// it is absent. Decoding requires base, cap and failures, an integral non-negative count and a
// parseable date. Each failed decode is checked by its json::ErrorKind.
TEST(RefreshBackoff, JsonRoundTripsAndRequiresTheCountersButNotTheDate) {
    auto backoff = afterFailures(30, 3600, 2);
    backoff.lastAttemptAt = backoffStart.addMSecs(250);
    EXPECT_EQ(json::write(backoff.toJson()),
              QByteArray(R"({"base":30,"cap":3600,"failures":2,"lastAttemptAt":"2026-10-11T18:00:00.250Z"})"));
    EXPECT_EQ(json::decode<RefreshBackoff>(json::write(backoff.toJson())), backoff);

    const RefreshBackoff fresh(1.5, 60);
    EXPECT_EQ(json::write(fresh.toJson()), QByteArray(R"({"base":1.5,"cap":60,"failures":0})"));
    const auto read = json::decode<RefreshBackoff>(R"({"base":1.5,"cap":60,"failures":0})");
    EXPECT_FALSE(read.lastAttemptAt);
    EXPECT_EQ(read, fresh);

    struct Case { QByteArray json; json::ErrorKind kind; };
    const std::vector<Case> cases = {
        {R"({"base":1,"cap":2})", json::ErrorKind::KeyNotFound},
        {R"({"cap":2,"failures":0})", json::ErrorKind::KeyNotFound},
        {R"({"base":1,"failures":0})", json::ErrorKind::KeyNotFound},
        {R"({"base":1,"cap":2,"failures":1.5})", json::ErrorKind::TypeMismatch},
        {R"({"base":1,"cap":2,"failures":-1})", json::ErrorKind::DataCorrupted},
        {R"({"base":1,"cap":2,"failures":0,"lastAttemptAt":"yesterday"})", json::ErrorKind::DataCorrupted},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json.constData());
        try {
            json::decode<RefreshBackoff>(c.json);
            // ADD_FAILURE, unlike FAIL, does not return, so the loop goes on to the remaining
            // cases.
            ADD_FAILURE() << "decoded";
        } catch (const json::DecodingError &error) {
            EXPECT_EQ(error.kind(), c.kind) << error.description().toStdString();
        }
    }
}

// b differs from a only by its count, and c differs from b only by a date 1 ms later, so a set of
// a, an equal fresh value, b and c holds three. Bases of 0.0 and -0.0 hash alike.
TEST(RefreshBackoff, EqualityAndHashingCoverAllFourFields) {
    const RefreshBackoff a(30, 3600);
    auto b = a;
    EXPECT_EQ(a, b);
    b.recordFailure(backoffStart);
    EXPECT_NE(a, b);
    auto c = b;
    c.lastAttemptAt = backoffStart.addMSecs(1);
    EXPECT_NE(b, c);
    EXPECT_NE(RefreshBackoff(30, 3600), RefreshBackoff(30, 3601));
    EXPECT_EQ(RefreshBackoff(0.0, 1).hash(), RefreshBackoff(-0.0, 1).hash());
    const std::unordered_set<RefreshBackoff> set{a, RefreshBackoff(30, 3600), b, c};
    EXPECT_EQ(set.size(), 3u);
}
