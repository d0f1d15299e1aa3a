/*
 * Drives an audience session's GraphQL calls against the scripted platform and checks each result
 * and error. It covers the request body and operation headers sent, how answers map to data or
 * error codes, and how a refused token ends the session. It also covers audience scoping of the
 * endpoint path and the network-first and cache-first cache rules on virtual time. Last come
 * schema-field probing, account deletion, the Discord lookup and the transient-failure
 * classification behind cache fallback. Each test replaces the session through useSession to pick
 * a cache and policy, and every operation is reported to a shared recording monitor.
 */
#include "SessionFixture.h"

#include "AudienceCore/GraphQLMonitor.h"

using namespace corvanta;
using namespace testsupport;
using namespace std::chrono_literals;

namespace {

struct Viewer {
    QString id;
    // Reads data.viewer.id; the case whose id is a number expects this decode to fail and the
    // session to report DECODING.
    static Viewer fromJson(const json::Value &value) {
        return Viewer{value.object().get<json::Value>("viewer").object().get<QString>("id")};
    }
    bool operator==(const Viewer &) const = default;
};

// Keeps every monitor event in arrival order; tests clear the operations list before a call so
// that its size counts the events of that call alone.
class RecordingMonitor : public GraphQLMonitor {
public:
    void recordOperation(const GraphQLOperationEvent &event) override { operations.push_back(event); }
    void recordSocketEvent(const CableSocketEvent &event) override { sockets.push_back(event); }
    std::vector<GraphQLOperationEvent> operations;
    std::vector<CableSocketEvent> sockets;
};

// The path the default endpoint is expected to reach for the audience aud-1; answers scripted here
// are what most tests read back.
const QString graphqlPath = QStringLiteral("/v1/audience/aud-1/graphql");

} // namespace

class GraphQLTest : public SessionTest {
protected:
    // Saves a token credential first, then rebuilds the session with no cache and the network-only
    // policy, so every test starts signed in and uncached.
    void SetUp() override {
        SessionTest::SetUp();
        store->save(credentialFor(platform.baseUrl(), "tok"));
        useSession(nullptr, GraphQLCachePolicy::networkOnly());
    }
    // Replaces the fixture's session, destroying the previous one. An empty base URL in the
    // configuration is filled with the platform server's URL. The same store, monitor and clock
    // are passed each time, so credentials, recorded events and virtual time carry across
    // replacements.
    void useSession(std::shared_ptr<GraphQLCache> cache, GraphQLCachePolicy policy,
                    CorvantaConfiguration configuration = {}) {
        if (configuration.baseURL.isEmpty()) {
            configuration = CorvantaConfiguration::withBaseURL(platform.baseUrl());
        }
        session = std::make_unique<AudienceSession>(configuration, store, nullptr, monitor, std::move(cache), policy, clock);
    }
    // Tests call this again for the same path between cases and rely on the latest scripted reply
    // being the one served.
    void answer(const QString &path, int status, const QByteArray &body) { platform.reply("POST", path, status, body); }

    std::shared_ptr<RecordingMonitor> monitor = std::make_shared<RecordingMonitor>();
};

TEST_F(GraphQLTest, SendsTheBodyAndOperationHeaders) {
    answer(graphqlPath, 200, R"({"data":{"viewer":{"id":"v1"}}})");
    struct Case {
        const char *name;
        GraphQLOperation operation;
        QJsonObject body;
        QByteArray type;
        std::optional<QByteArray> header;
    };
    // Each case's body is the JSON expected on the wire. The operation type comes from the
    // document, so a field named subscription after a space still yields the subscription type.
    // The name header comes from a passed name or a named document, and the anonymous case gets
    // none. The endpoint comment line travels inside the query unchanged, and the request still
    // goes to graphqlPath.
    const std::vector<Case> cases = {
        {"anonymous", {"{ viewer { id } }", std::nullopt, std::nullopt, GraphQLEndpoint::graphql()},
         QJsonObject{{"query", "{ viewer { id } }"}}, "query", std::nullopt},
        {"named in the document only", {"query Viewer { viewer { id } }", std::nullopt, std::nullopt, GraphQLEndpoint::graphql()},
         QJsonObject{{"query", "query Viewer { viewer { id } }"}}, "query", QByteArray("Viewer")},
        {"name passed, variables with a slash",
         {"# endpoint: staff\nquery Viewer($u: String) { viewer { id } }", GraphQLVariables{{"u", "a/b"}}, QStringLiteral("Viewer"),
          GraphQLEndpoint::graphql()},
         QJsonObject{{"query", "# endpoint: staff\nquery Viewer($u: String) { viewer { id } }"},
                     {"variables", QJsonObject{{"u", "a/b"}}},
                     {"operationName", "Viewer"}},
         "query", QByteArray("Viewer")},
        {"subscription keyword after a space", {"{ me { subscription { plan } } viewer { id } }", std::nullopt, std::nullopt,
                                                GraphQLEndpoint::graphql()},
         QJsonObject{{"query", "{ me { subscription { plan } } viewer { id } }"}}, "subscription", std::nullopt},
    };
    // All cases share one scripted answer; platform.last returns the newest POST, so each
    // iteration checks its own request.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(session->execute<Viewer>(c.operation)), Viewer{"v1"});
        const auto *request = platform.last("POST", graphqlPath);
        EXPECT_EQ(jsonBody(*request), c.body);
        EXPECT_EQ(request->header("X-APOLLO-OPERATION-TYPE"), c.type);
        EXPECT_EQ(request->hasHeader("X-APOLLO-OPERATION-NAME"), c.header.has_value());
        if (c.header) {
            EXPECT_EQ(request->header("X-APOLLO-OPERATION-NAME"), *c.header);
        }
        EXPECT_EQ(request->header("Authorization"), QByteArray("Bearer tok"));
        EXPECT_EQ(request->header("Content-Type"), QByteArray("application/json"));
    }
    // The slash in a variable goes out escaped.
    EXPECT_TRUE(platform.requests[2].body.contains(R"("u":"a\/b")"));
}

TEST_F(GraphQLTest, AnswersMapToDataOrErrors) {
    struct Case { const char *name; int status; QByteArray body; std::optional<QString> code; QString message; };
    // An empty errors list counts as none, but any error wins over data. An extensions code
    // becomes the error code, and plain errors become GRAPHQL. Null data, an empty body, an errors
    // value that is not a list and data of the wrong shape all become DECODING. A 500 becomes
    // INTERNAL whatever errors its body holds.
    const std::vector<Case> cases = {
        {"data", 200, R"({"data":{"viewer":{"id":"v"}},"errors":[]})", std::nullopt, {}},
        {"errors win over data", 200, R"({"data":{"viewer":{"id":"v"}},"errors":[{"message":"Nope"}]})", "GRAPHQL", "Nope"},
        {"extension code", 200, R"({"data":null,"errors":[{"message":"Staff only","extensions":{"code":"FORBIDDEN"}}]})",
         "FORBIDDEN", "Staff only"},
        {"null data", 200, R"({"data":null})", "DECODING",
         "The server sent a response the app didn't understand. The response had no data."},
        {"empty body", 200, "", "DECODING", {}},
        {"errors not a list", 200, R"({"errors":{"message":"x"}})", "DECODING", {}},
        {"data of the wrong shape", 200, R"({"data":{"viewer":{"id":5}}})", "DECODING", {}},
        {"server error", 500, R"({"errors":[{"message":"ignored"}]})", "INTERNAL", "The server responded with status 500."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        answer(graphqlPath, c.status, c.body);
        monitor->operations.clear();
        if (!c.code) {
            EXPECT_EQ(run(session->execute<Viewer>({"query V { viewer { id } }"})), Viewer{"v"});
        } else {
            const auto error = expectCorvantaError([&] { run(session->execute<Viewer>({"query V { viewer { id } }"})); });
            EXPECT_EQ(error.code(), *c.code);
            if (!c.message.isEmpty()) {
                EXPECT_EQ(error.message(), c.message);
            }
            // A failure of a 200 answer must carry no HTTP status; for the 500 case this line
            // asserts nothing.
            EXPECT_FALSE(error.status() && c.status == 200);
        }
        // Success or failure, each execute reports exactly one Completed HTTP event, named V after
        // the document. It carries an error exactly when the case fails.
        ASSERT_EQ(monitor->operations.size(), 1u);
        const auto &event = monitor->operations.front();
        EXPECT_EQ(event.kind, GraphQLOperationEvent::Kind::Completed);
        EXPECT_EQ(event.name, QStringLiteral("V"));
        EXPECT_EQ(event.transport, GraphQLOperationEvent::Transport::Http);
        EXPECT_EQ(event.error.has_value(), c.code.has_value());
    }
    EXPECT_TRUE(store->load()); // a GraphQL FORBIDDEN ends nothing
}

// A 401 must surface as unauthenticated and end the session exactly once. The monitor's recorded
// error text equals the thrown error's message.
TEST_F(GraphQLTest, RefusedTokenEndsTheSessionOnceAndIsReported) {
    auto listener = listen();
    answer(graphqlPath, 401, "");
    const auto error = expectCorvantaError([&] { run(session->execute<Viewer>({"query V { viewer { id } }"})); });
    EXPECT_TRUE(error.isUnauthenticated());
    settle();
    EXPECT_EQ(*listener.seen, std::vector<SessionEvent>{SessionEvent::SessionEnded});
    ASSERT_EQ(monitor->operations.size(), 1u);
    EXPECT_EQ(monitor->operations[0].error, error.message());
}

TEST_F(GraphQLTest, AudienceScopingAndEncoding) {
    // Audienceless: no audience needed even when none can be found.
    store->remove();
    store->save(credentialFor(platform.baseUrl(), "tok"));
    auto withoutAudience = credentialFor(platform.baseUrl(), "tok");
    withoutAudience.audienceId.reset();
    store->save(withoutAudience);
    answer("/v1/staffql", 200, R"({"data":{"viewer":{"id":"x"}}})");
    // Built with a true second argument, this endpoint goes to /v1/staffql without an audience
    // segment.
    EXPECT_EQ(run(session->execute<Viewer>({"{ viewer { id } }", std::nullopt, std::nullopt, GraphQLEndpoint("staffql", true)})).id,
              QStringLiteral("x"));
    // The default endpoint needs the audience, so it fails as MISSING_CONFIGURATION before
    // sending: the request count stays at 1 while the monitor holds 2 operations.
    const auto error = expectCorvantaError([&] { run(session->execute<Viewer>({"{ viewer { id } }"})); });
    EXPECT_EQ(error.code(), QStringLiteral("MISSING_CONFIGURATION"));
    EXPECT_EQ(platform.requests.size(), 1u);
    EXPECT_EQ(monitor->operations.size(), 2u); // the failure is reported too

    // An odd audience id stays one path segment.
    auto odd = credentialFor(platform.baseUrl(), "tok");
    // Without encoding, this id would climb out of the audience path; the request target must keep
    // it as the single segment ..%2Fadmin.
    odd.audienceId = QStringLiteral("../admin");
    store->save(odd);
    answer("/v1/audience/../admin/graphql", 200, R"({"data":{"viewer":{"id":"y"}}})");
    run(session->execute<Viewer>({"{ viewer { id } }"}));
    EXPECT_EQ(platform.requests.back().target, QByteArray("/v1/audience/..%2Fadmin/graphql"));
}

TEST_F(GraphQLTest, NoCacheByDefault) {
    // A cache-first policy is asked for without a cache, yet the session reports network-only. The
    // later fetch still comes from the network, and its 503 is thrown since nothing can be served.
    useSession(nullptr, GraphQLCachePolicy::cacheFirst(60));
    EXPECT_EQ(session->defaultCachePolicy(), GraphQLCachePolicy::networkOnly());
    answer(graphqlPath, 200, R"({"data":{"viewer":{"id":"a"}}})");
    const auto result = run(session->fetch<Viewer>({"query V { viewer { id } }"}, GraphQLCachePolicy::cacheFirst(60)));
    EXPECT_EQ(result.source, GraphQLResultSource::Network);
    answer(graphqlPath, 503, "");
    EXPECT_THROW(run(session->fetch<Viewer>({"query V { viewer { id } }"}, GraphQLCachePolicy::cacheFirst(60))), CorvantaError);
}

// The first fetch stores viewer "stored" at storedAt. The cases then run with the clock unchanged,
// so the entry's age is zero until the advances below.
TEST_F(GraphQLTest, NetworkFirstFallsBackOnTransientFailuresWithinItsAge) {
    auto cache = std::make_shared<InMemoryGraphQLCache>();
    useSession(cache, GraphQLCachePolicy::networkFirst(3600));
    const GraphQLOperation query{"query V { viewer { id } }"};
    answer(graphqlPath, 200, R"({"data":{"viewer":{"id":"stored"}}})");
    const QDateTime storedAt = clock->now();
    EXPECT_EQ(run(session->fetch<Viewer>(query)).source, GraphQLResultSource::Network);

    struct Case { const char *name; int status; QByteArray body; bool fallsBack; };
    // 500, 429, 408 and a plain GraphQL error count as transient and fall back to the cached value
    // with its original fetchedAt and the error attached. An undefinedField code among the errors,
    // 404, 403 and 418 are thrown instead.
    const std::vector<Case> cases = {
        {"internal", 500, "", true},
        {"rate limited", 429, "", true},
        {"request timeout", 408, "", true},
        {"graphql error", 200, R"({"errors":[{"message":"x"}]})", true},
        {"missing field", 200, R"({"errors":[{"message":"x"},{"message":"y","extensions":{"code":"undefinedField"}}]})", false},
        {"not found", 404, "", false},
        {"forbidden", 403, "", false},
        {"teapot", 418, "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        answer(graphqlPath, c.status, c.body);
        if (c.fallsBack) {
            const auto result = run(session->fetch<Viewer>(query));
            EXPECT_EQ(result.value.id, QStringLiteral("stored"));
            EXPECT_EQ(result.source, GraphQLResultSource::Cache);
            EXPECT_EQ(result.fetchedAt, storedAt);
            EXPECT_TRUE(result.hasError());
        } else {
            EXPECT_THROW(run(session->fetch<Viewer>(query)), CorvantaError);
        }
    }
    // With 500 scripted, an entry aged 3600 s is still served, but at 3601 s it is past the
    // network-first age of 3600 and the failure is thrown.
    answer(graphqlPath, 500, "");
    clock->advance(3600s); // exactly the age: still serves
    EXPECT_EQ(run(session->execute<Viewer>(query)).id, QStringLiteral("stored"));
    clock->advance(1s);
    EXPECT_THROW(run(session->fetch<Viewer>(query)), CorvantaError);
    // A mutation without its own key neither stores nor falls back.
    EXPECT_THROW(run(session->fetch<Viewer>({"mutation M { viewer { id } }"})), CorvantaError);
}

// The first fetch stores "one" at time T. At T+60 s the entry is still fresh: it is served with no
// monitor event, and the platform has seen only one POST. At T+61 s it is stale, so the fetch asks
// the network and gets "two".
TEST_F(GraphQLTest, CacheFirstServesFreshEntriesWithoutAsking) {
    auto cache = std::make_shared<InMemoryGraphQLCache>();
    useSession(cache, GraphQLCachePolicy::cacheFirst(60, 86400));
    const GraphQLOperation query{"query V { viewer { id } }"};
    answer(graphqlPath, 200, R"({"data":{"viewer":{"id":"one"}}})");
    run(session->fetch<Viewer>(query));
    answer(graphqlPath, 200, R"({"data":{"viewer":{"id":"two"}}})");
    clock->advance(60s);
    monitor->operations.clear();
    const auto hit = run(session->fetch<Viewer>(query));
    EXPECT_EQ(hit.value.id, QStringLiteral("one"));
    EXPECT_EQ(hit.source, GraphQLResultSource::Cache);
    EXPECT_TRUE(monitor->operations.empty());
    EXPECT_EQ(platform.count("POST", graphqlPath), 1);
    clock->advance(1s);
    EXPECT_EQ(run(session->fetch<Viewer>(query)).value.id, QStringLiteral("two"));
    // Refresh never reads, but stores; its failures are thrown.
    answer(graphqlPath, 200, R"({"data":{"viewer":{"id":"three"}}})");
    // Refresh ignores the cache but writes "three" into it; when the following 500 makes refresh
    // throw, networkFirst(10) falls back to that freshly stored "three".
    EXPECT_EQ(run(session->fetch<Viewer>(query, GraphQLCachePolicy::refresh())).value.id, QStringLiteral("three"));
    answer(graphqlPath, 500, "");
    EXPECT_THROW(run(session->fetch<Viewer>(query, GraphQLCachePolicy::refresh())), CorvantaError);
    EXPECT_EQ(run(session->fetch<Viewer>(query, GraphQLCachePolicy::networkFirst(10))).value.id, QStringLiteral("three"));
}

// Entries are pruned when the session is built, by the policy's maximum age. Under
// networkFirst(3600), the entry 3601 s old goes and the one 3599 s old stays. Under cacheFirst(60,
// 86400), the entry 3000 s old stays, since the limit is 86400, not 60. Under refresh nothing is
// pruned, so "young" and "day" remain.
TEST_F(GraphQLTest, ConstructionPrunesByTheMaximumAge) {
    auto cache = std::make_shared<InMemoryGraphQLCache>();
    const QDateTime now = clock->now();
    cache->store({"old", R"({"data":{}})", now.addSecs(-3601)});
    cache->store({"young", R"({"data":{}})", now.addSecs(-3599)});
    useSession(cache, GraphQLCachePolicy::networkFirst(3600));
    EXPECT_FALSE(cache->entry("old"));
    EXPECT_TRUE(cache->entry("young"));
    cache->store({"day", R"({"data":{}})", now.addSecs(-3000)});
    useSession(cache, GraphQLCachePolicy::cacheFirst(60, 86400)); // the maximum age, not the fresh one
    EXPECT_TRUE(cache->entry("day"));
    useSession(cache, GraphQLCachePolicy::refresh());
    EXPECT_EQ(cache->count(), 2u);
}

TEST_F(GraphQLTest, SchemaProbing) {
    int probes = 0;
    // Whenever t1 appears, the handler demands the exact two-type query. The probe lists the types
    // in sorted order, Event as t0 and Venue as t1, and answers with Event's fields and a null
    // Venue. Any one-type probe gets the single field x.
    platform.on("POST", graphqlPath, [&](const platform::HttpRequest &request) {
        ++probes;
        const QString query = jsonBody(request).value("query").toString();
        if (query.contains("t1")) {
            EXPECT_EQ(query, QStringLiteral("query SchemaFields { t0: __type(name: \"Event\") { fields(includeDeprecated: true) "
                                            "{ name } } t1: __type(name: \"Venue\") { fields(includeDeprecated: true) { name } } }"));
            return platform::HttpReply::json(200, R"({"data":{"t0":{"fields":[{"name":"id"},{"name":"old"}]},"t1":null}})");
        }
        return platform::HttpReply::json(200, R"({"data":{"t0":{"fields":[{"name":"x"}]}}})");
    });
    const auto endpoint = GraphQLEndpoint::graphql();
    // Before any probe, a type is unknown, so knownSchemaFields gives nullopt. An empty list gives
    // an empty map without a probe.
    EXPECT_EQ(run(session->knownSchemaFields({"Event"}, endpoint)), std::nullopt);
    EXPECT_EQ(run(session->schemaFields({}, endpoint)), SchemaFieldMap{});
    EXPECT_EQ(run(session->knownSchemaFields({}, endpoint)), SchemaFieldMap{});
    // A null type is left out of the map but still becomes known, so knownSchemaFields and a
    // repeated schemaFields call answer without another probe.
    const auto fields = run(session->schemaFields({"Venue", "Event"}, endpoint));
    EXPECT_EQ(fields, (SchemaFieldMap{{"Event", {"id", "old"}}}));
    EXPECT_EQ(run(session->knownSchemaFields({"Venue", "Event"}, endpoint)), (SchemaFieldMap{{"Event", {"id", "old"}}}));
    run(session->schemaFields({"Venue", "Event"}, endpoint));
    EXPECT_EQ(probes, 1); // known types cost nothing, found or not
    // Event is already known, so only Artist is probed. The handler's exact-text check on t1 would
    // fail if both were sent.
    run(session->schemaFields({"Event", "Artist"}, endpoint));
    EXPECT_EQ(probes, 2);
    // Another endpoint is another scope.
    answer("/v1/audience/aud-1/staffql", 200, R"({"data":{"t0":{"fields":[]}}})");
    run(session->schemaFields({"Event"}, GraphQLEndpoint("staffql")));
    EXPECT_EQ(platform.count("POST", "/v1/audience/aud-1/staffql"), 1);

    const auto before = platform.requests.size();
    // A name that could close the quoted string in the probe query is refused as INVALID before
    // any request goes out.
    EXPECT_EQ(expectCorvantaError([&] { run(session->schemaFields({"Venue\") { x } }"}, endpoint)); }).code(),
              QStringLiteral("INVALID"));
    EXPECT_EQ(platform.requests.size(), before);
}

// A cached entry is stored first so the test can check that a confirmed deletion empties the
// cache.
TEST_F(GraphQLTest, AccountDeletion) {
    auto cache = std::make_shared<InMemoryGraphQLCache>();
    cache->store({"k", "{}", clock->now()});
    useSession(cache, GraphQLCachePolicy::networkFirst());
    auto listener = listen();
    struct Case { QByteArray body; bool deleted; };
    // A false flag and a missing deleteAccount field both return false and leave the credential
    // stored.
    for (const Case &c : {Case{R"({"data":{"deleteAccount":{"deleted":false}}})", false}, Case{R"({"data":{}})", false}}) {
        answer(graphqlPath, 200, c.body);
        EXPECT_EQ(run(session->deleteAccount()), c.deleted);
        EXPECT_TRUE(store->load());
    }
    answer(graphqlPath, 503, "");
    EXPECT_THROW(run(session->deleteAccount()), CorvantaError);
    EXPECT_TRUE(store->load());
    answer(graphqlPath, 200, R"({"data":{"deleteAccount":{"deleted":true}}})");
    // Only a confirmed deletion clears the credential and the cache. It sends the confirm variable
    // under the DeleteAccount operation without a DELETE /v1/token call, and it reports SignedOut
    // rather than SessionEnded.
    EXPECT_TRUE(run(session->deleteAccount()));
    EXPECT_FALSE(store->load());
    EXPECT_EQ(cache->count(), 0u);
    EXPECT_EQ(platform.count("DELETE", "/v1/token"), 0);
    const auto body = jsonBody(*platform.last("POST", graphqlPath));
    EXPECT_EQ(body.value("variables").toObject(), (QJsonObject{{"confirm", true}}));
    EXPECT_EQ(body.value("operationName").toString(), QStringLiteral("DeleteAccount"));
    settle();
    EXPECT_EQ(*listener.seen, std::vector<SessionEvent>{SessionEvent::SignedOut});
}

TEST_F(GraphQLTest, ConnectedDiscord) {
    struct Case { int status; QByteArray body; std::optional<ConnectedDiscord> expected; bool throws; };
    // A missing self field, null me, an undefinedField error and a plain GraphQL error all give
    // nullopt. signedInWithDiscord without a username gives a connection with no name. A FORBIDDEN
    // code and a 500 are thrown.
    const std::vector<Case> cases = {
        {200, R"({"data":{"me":{"self":{"signedInWithDiscord":true,"discordUsername":"dj"}}}})", ConnectedDiscord{"dj"}, false},
        {200, R"({"data":{"me":{"self":{"signedInWithDiscord":true}}}})", ConnectedDiscord{std::nullopt}, false},
        {200, R"({"data":{"me":{"self":{}}}})", std::nullopt, false},
        {200, R"({"data":{"me":null}})", std::nullopt, false},
        {200, R"({"errors":[{"message":"x","extensions":{"code":"undefinedField"}}]})", std::nullopt, false},
        {200, R"({"errors":[{"message":"x"}]})", std::nullopt, false},
        {200, R"({"errors":[{"message":"x","extensions":{"code":"FORBIDDEN"}}]})", std::nullopt, true},
        {500, "", std::nullopt, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.body.constData());
        answer(graphqlPath, c.status, c.body);
        if (c.throws) {
            EXPECT_THROW(run(session->connectedDiscord()), CorvantaError);
        } else {
            EXPECT_EQ(run(session->connectedDiscord()), c.expected);
        }
    }
}

TEST(TransientFailure, ByCodeStatusAndSchemaErrors) {
    struct Case { CorvantaError error; bool transient; };
    // An error whose extensions code is undefinedType; a list holding it is not transient even
    // beside a plain error, while an empty GraphQL error list is.
    const GraphQLError missingType{"m", std::nullopt, GraphQLValue::Object{{"code", "undefinedType"}}};
    // A timeout, 500, 429, 408, a decoding failure and an HTTP code with no status count as
    // transient. 418, auth, configuration and unknown codes do not.
    const std::vector<Case> cases = {
        {CorvantaError::network(platform::UrlError(platform::UrlError::TimedOut)), true},
        {CorvantaError::fromStatus(500, ""), true},
        {CorvantaError::decoding("x"), true},
        {CorvantaError::graphQL({}), true},
        {CorvantaError::fromStatus(429, ""), true},
        {CorvantaError::http(408), true},
        {CorvantaError("HTTP", "no status"), true},
        {CorvantaError::http(418), false},
        {CorvantaError::unauthenticated(), false},
        {CorvantaError::notSignedIn(), false},
        {CorvantaError::missingConfiguration("x"), false},
        {CorvantaError::graphQL({GraphQLError{"a"}, missingType}), false},
        {CorvantaError("SERVER_SUPPLIED", "x"), false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(isTransientFailure(c.error), c.transient) << c.error.code().toStdString();
    }
}
