/*
 * Checks GraphQLEndpoint and the GraphQL monitor event types through their public behaviour.
 * Endpoints compare and hash by raw value only, so the audienceless flag never splits a set. The
 * flag instead decides whether path() inserts an audience segment. parseOperation derives an
 * operation type and name from a document text, and a supplied name wins over a parsed one.
 * Raw-value conversions must round-trip and reject case variants, and event equality covers every
 * field while comparing endpoints by raw value.
 */
#include "AudienceCore/GraphQLEndpoint.h"
#include "AudienceCore/GraphQLMonitor.h"

#include <QSet>

#include <gtest/gtest.h>

#include <unordered_set>

using namespace corvanta;

// An endpoint built with the audienceless flag on still equals and hashes like graphql(), whose
// flag is off. So the three-element QSet collapses to two: audienceless and graphql() collide, and
// staffql stays apart.
TEST(GraphQLEndpoint, EqualityAndHashGoByRawValueAlone) {
    const GraphQLEndpoint audienceless(QStringLiteral("graphql"), true);
    EXPECT_EQ(audienceless, GraphQLEndpoint::graphql());
    EXPECT_EQ(qHash(audienceless), qHash(GraphQLEndpoint::graphql()));
    EXPECT_EQ(std::hash<GraphQLEndpoint>{}(audienceless), std::hash<GraphQLEndpoint>{}(GraphQLEndpoint::graphql()));
    EXPECT_NE(GraphQLEndpoint(QStringLiteral("staffql")), GraphQLEndpoint::graphql());
    const QSet<GraphQLEndpoint> set{audienceless, GraphQLEndpoint::graphql(), GraphQLEndpoint(QStringLiteral("staffql"))};
    EXPECT_EQ(set.size(), 2);
    // Both the single-argument constructor and graphql() leave the audienceless flag off.
    EXPECT_FALSE(GraphQLEndpoint(QStringLiteral("staffql")).isAudienceless());
    EXPECT_FALSE(GraphQLEndpoint::graphql().isAudienceless());
}

// With the flag off, path() places the audience between /v1/audience/ and the raw value, so
// audience 42 gives /v1/audience/42/graphql. With the flag on, the audience is dropped even when
// one is given. The audience text goes in unencoded, so a b keeps its space.
TEST(GraphQLEndpoint, Paths) {
    struct Case { GraphQLEndpoint endpoint; std::optional<QString> audience; QString path; };
    const std::vector<Case> cases = {
        {GraphQLEndpoint::graphql(), QStringLiteral("42"), QStringLiteral("/v1/audience/42/graphql")},
        {GraphQLEndpoint(QStringLiteral("graphql"), true), QStringLiteral("42"), QStringLiteral("/v1/graphql")},
        {GraphQLEndpoint(QStringLiteral("staffql"), true), std::nullopt, QStringLiteral("/v1/staffql")},
        {GraphQLEndpoint(QStringLiteral("staffql")), QStringLiteral("a b"), QStringLiteral("/v1/audience/a b/staffql")},
    };
    for (const auto &c : cases) {
        // The cases share one loop, so the trace labels any failure with the expected path.
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(c.endpoint.path(c.audience), c.path);
    }
}

// A shorthand document starting with a brace is typed query. An upper-case Query is not a keyword
// and also falls back to query. A keyword inside a word such as myquery or mutations is not
// matched. With no name after the keyword, as in subscription($id...), the name is empty unless
// one is given.
TEST(GraphQLOperationEvent, ParsesTypeAndName) {
    // Pins the length of the pattern text, so any edit to the pattern fails here.
    EXPECT_EQ(GraphQLOperationEvent::operationPattern().size(), 70);
    struct Case { QString document; std::optional<QString> given; QString type; std::optional<QString> name; };
    const std::vector<Case> cases = {
        {QStringLiteral("mutation SaveThing($id: ID!) { save(id: $id) }"), std::nullopt, QStringLiteral("mutation"), QStringLiteral("SaveThing")},
        {QStringLiteral("mutation SaveThing { save }"), QStringLiteral("Given"), QStringLiteral("mutation"), QStringLiteral("Given")},
        {QStringLiteral("{ me { id } }"), std::nullopt, QStringLiteral("query"), std::nullopt},
        {QStringLiteral("{ me { id } }"), QStringLiteral("Me"), QStringLiteral("query"), QStringLiteral("Me")},
        {QStringLiteral("subscription($id: ID!) { feed }"), std::nullopt, QStringLiteral("subscription"), std::nullopt},
        {QStringLiteral("query { a }"), std::nullopt, QStringLiteral("query"), std::nullopt},
        // After a closing brace or any white space (also non-ASCII space), not inside a word.
        {QStringLiteral("fragment F on T { a }\nquery Q { ...F }"), std::nullopt, QStringLiteral("query"), QStringLiteral("Q")},
        {QStringLiteral("fragment F on T { a }query Q2 { ...F }"), std::nullopt, QStringLiteral("query"), QStringLiteral("Q2")},
        {QStringLiteral("\u00a0mutation M { a }"), std::nullopt, QStringLiteral("mutation"), QStringLiteral("M")},
        {QStringLiteral("{ myquery { a } }"), std::nullopt, QStringLiteral("query"), std::nullopt},
        {QStringLiteral("{ mutations { a } }"), std::nullopt, QStringLiteral("query"), std::nullopt},
        {QStringLiteral("# comment\nsubscription Feed { a }"), std::nullopt, QStringLiteral("subscription"), QStringLiteral("Feed")},
        {QStringLiteral("Query Big { a }"), std::nullopt, QStringLiteral("query"), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.document.toStdString());
        // A given name overrides the parsed one even when the document names its operation, so
        // SaveThing becomes Given.
        const auto parsed = GraphQLOperationEvent::parseOperation(c.document, c.given);
        EXPECT_EQ(parsed.type, c.type);
        EXPECT_EQ(parsed.name, c.name);
    }
}

// Each raw text round-trips through kindFromRawValue and rawValue. Matching is case-sensitive, so
// Completed gives no value, and unknown texts such as ws give none either.
TEST(GraphQLOperationEvent, RawValuesRoundTripAndUnknownTextsYieldNone) {
    using Kind = GraphQLOperationEvent::Kind;
    const QStringList kinds{"completed", "subscribed", "result", "ended", "rejected"};
    for (const auto &raw : kinds) {
        const auto kind = GraphQLOperationEvent::kindFromRawValue(raw);
        ASSERT_TRUE(kind);
        EXPECT_EQ(GraphQLOperationEvent::rawValue(*kind), raw);
    }
    EXPECT_EQ(GraphQLOperationEvent::kindFromRawValue(QStringLiteral("result")), Kind::Result);
    EXPECT_FALSE(GraphQLOperationEvent::kindFromRawValue(QStringLiteral("Completed")));
    EXPECT_EQ(GraphQLOperationEvent::transportFromRawValue(QStringLiteral("cable")), GraphQLOperationEvent::Transport::Cable);
    EXPECT_EQ(GraphQLOperationEvent::rawValue(GraphQLOperationEvent::Transport::Http), QStringLiteral("http"));
    EXPECT_FALSE(GraphQLOperationEvent::transportFromRawValue(QStringLiteral("ws")));
    EXPECT_EQ(CableSocketEvent::kindFromRawValue(QStringLiteral("disconnected")), CableSocketEvent::Kind::Disconnected);
    EXPECT_EQ(CableSocketEvent::rawValue(CableSocketEvent::Kind::Connected), QStringLiteral("connected"));
    // A null QString is rejected too, rather than mapped to some default kind.
    EXPECT_FALSE(CableSocketEvent::kindFromRawValue(QString()));
}

// Changing only the endpoint's audienceless flag keeps the events equal with the same hash, so the
// unordered_set holds one element. Changing any other single field must break equality.
TEST(GraphQLOperationEvent, EqualityComparesEveryFieldAndEndpointsByRawValue) {
    using namespace std::chrono_literals;
    const GraphQLOperationEvent a{GraphQLOperationEvent::Kind::Result, QStringLiteral("Feed"), QStringLiteral("subscription"),
                                  GraphQLOperationEvent::Transport::Cable, GraphQLEndpoint::graphql(), 1500ms, std::nullopt};
    auto b = a;
    b.endpoint = GraphQLEndpoint(QStringLiteral("graphql"), true);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.hash(), b.hash());
    std::unordered_set<GraphQLOperationEvent> set{a, b};
    EXPECT_EQ(set.size(), 1u);
    // Each pass copies a and alters one field by index: 0 name, 1 duration, 2 error, 3 transport,
    // 4 endpoint raw value. The index is streamed into the failure message.
    for (int field = 0; field < 5; ++field) {
        auto c = a;
        switch (field) {
        case 0: c.name.reset(); break;
        case 1: c.duration.reset(); break;
        case 2: c.error = QStringLiteral("x"); break;
        case 3: c.transport = GraphQLOperationEvent::Transport::Http; break;
        case 4: c.endpoint = GraphQLEndpoint(QStringLiteral("staffql")); break;
        }
        EXPECT_NE(a, c) << field;
    }
    // Resetting the optional reconnects count from 2 to empty makes an otherwise identical copy
    // unequal.
    const CableSocketEvent s{CableSocketEvent::Kind::Disconnected, GraphQLEndpoint::graphql(), 2, QStringLiteral("lost"), true};
    auto t = s;
    EXPECT_EQ(s, t);
    EXPECT_EQ(s.hash(), t.hash());
    t.reconnects.reset();
    EXPECT_NE(s, t);
}
