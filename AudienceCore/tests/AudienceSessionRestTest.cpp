/*
 * Exercises the session's REST layer against the scripted platform: URL building and path-segment
 * encoding, the fixed and extra headers, and bearer attachment. It also checks status-to-error
 * mapping, how a 401 ends the session only while the refused token is still stored, and the
 * token-refresh rule on virtual time. Later tests cover cancellation versus timeout, transport
 * failures, URL resolution against the base, and a full session run whose debug log must hold the
 * expected lines and no secret. Tests use the shared fixture's session and store, and makeSession
 * rebuilds the session when a test needs another configuration.
 */
#include "ScriptedCableServer.h"
#include "SessionFixture.h"

#include "AudienceCore/CorvantaSDK.h"

#include "platform/Logging.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace corvanta;
using namespace testsupport;
using namespace std::chrono_literals;

namespace {
// A GET with no query, body or extra headers; authenticated decides whether the stored bearer is
// required and sent.
APIRequest get(const QString &path, bool authenticated = false) {
    return APIRequest{QStringLiteral("GET"), path, {}, std::nullopt, authenticated, {}};
}
} // namespace

TEST_F(SessionTest, MakeRequestJoinsPrefixAndPathAndReplacesTheQuery) {
    struct Case { const char *base; QString path; QList<std::pair<QString, std::optional<QString>>> query; const char *url; };
    // A base ending in a slash and a path starting with one join with one slash, but a doubled
    // slash in the base is kept. A query on the base is dropped. Query values are percent-encoded,
    // turning space, & and / into %20, %26 and %2F. An empty value keeps its = while nullopt gives
    // a bare key.
    const std::vector<Case> cases = {
        {"https://api.test/api/", "v1/status", {}, "https://api.test/api/v1/status"},
        {"https://api.test/api/", "/v1/status", {}, "https://api.test/api/v1/status"},
        {"https://api.test/api//", "/v1/x", {}, "https://api.test/api//v1/x"},
        {"https://api.test/p?old=1", "/v1/x", {}, "https://api.test/p/v1/x"},
        {"https://api.test", "/v1/branding", {{"host", "a b&c"}, {"app", "x/y"}},
         "https://api.test/v1/branding?host=a%20b%26c&app=x%2Fy"},
        {"https://api.test", "/v1/search", {{"q", QString("")}, {"flag", std::nullopt}}, "https://api.test/v1/search?q=&flag"},
        {"https://api.test", "/v1/a b", {}, "https://api.test/v1/a%20b"},
        {"https://api.test", "/v1/audience/" + encodePathSegment("../admin") + "/graphql", {},
         "https://api.test/v1/audience/..%2Fadmin/graphql"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url);
        const auto built = session->makeRequest(APIRequest{"GET", c.path, c.query, std::nullopt, false, {}}, std::nullopt,
                                                QUrl(QString::fromLatin1(c.base)));
        EXPECT_EQ(built.request.url().toString(QUrl::FullyEncoded), QString::fromLatin1(c.url));
    }
    // An empty QUrl as the base is refused with a configuration error before any request is built.
    EXPECT_EQ(expectCorvantaError([&] { session->makeRequest(get("/x"), std::nullopt, QUrl()); }).message(),
              QStringLiteral("Corvanta isn't configured: the base URL is invalid"));
}

TEST(EncodePathSegment, KeepsOrdinaryIdsAndEscapesTheRest) {
    struct Case { QString id; QString segment; };
    // Letters, digits and - _ . ~ pass through, including "...". Slash, ?, # and % are escaped,
    // and é becomes its two UTF-8 bytes.
    const std::vector<Case> cases = {
        {"aud-1_X.y~z", "aud-1_X.y~z"}, {"a/b", "a%2Fb"}, {"...", "..."}, {"../x", "..%2Fx"},
        {"a?b#c", "a%3Fb%23c"}, {"50%", "50%25"}, {"é", "%C3%A9"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(encodePathSegment(c.id), c.segment);
    }
    // Empty, "." and ".." are refused as INVALID, since as a segment they would vanish or move up
    // a level.
    for (const QString bad : {"", ".", ".."}) {
        EXPECT_EQ(expectCorvantaError([&] { encodePathSegment(bad); }).code(), QStringLiteral("INVALID")) << bad.toStdString();
    }
}

TEST_F(SessionTest, PlatformHeadersAndExtraHeaders) {
    struct Case { const char *environment; std::optional<QByteArray> header; };
    // Production sends no environment header; any other environment sends its own name.
    const std::vector<Case> cases = {{"production", std::nullopt}, {"staging", "staging"}, {"qa", "qa"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.environment);
        auto configuration = CorvantaConfiguration::withBaseURL(platform.baseUrl());
        configuration.environment = CorvantaEnvironment(QString::fromLatin1(c.environment));
        makeSession(configuration);
        const auto built = session->makeRequest(get("/v1/status"), std::nullopt, platform.baseUrl());
        EXPECT_EQ(built.request.rawHeader("X-Corvanta-Client"), CorvantaSDK::clientHeaderValue().toUtf8());
        EXPECT_EQ(built.request.rawHeader("X-Corvanta-API-Version"), QByteArray("2026-10-11"));
        EXPECT_EQ(built.request.hasRawHeader("X-Corvanta-Environment"), c.header.has_value());
        if (c.header) {
            EXPECT_EQ(built.request.rawHeader("X-Corvanta-Environment"), *c.header);
        }
        EXPECT_EQ(built.request.rawHeader("Accept"), QByteArray("application/json"));
        EXPECT_FALSE(built.request.hasRawHeader("Authorization"));
    }
    // Extra headers replace the default Accept, but a request with a body is still sent as JSON
    // whatever Content-Type was asked for.
    APIRequest withBody{"POST", "/v1/x", {}, QByteArray("{}"), false, {{"Accept", "text/plain"}, {"Content-Type", "text/csv"}}};
    auto built = session->makeRequest(withBody, QStringLiteral("ignored"), platform.baseUrl());
    EXPECT_EQ(built.request.rawHeader("Accept"), QByteArray("text/plain"));
    EXPECT_EQ(built.request.rawHeader("Content-Type"), QByteArray("application/json"));
    EXPECT_FALSE(built.request.hasRawHeader("Authorization")); // not authenticated: no token even when given
    withBody.body.reset();
    built = session->makeRequest(withBody, std::nullopt, platform.baseUrl());
    // Without a body the extra Content-Type survives.
    EXPECT_EQ(built.request.rawHeader("Content-Type"), QByteArray("text/csv"));
}

TEST_F(SessionTest, RequestsReachTheServerWithHeadersAndBearer) {
    platform.reply("GET", "/v1/status", 200, R"({"ok":true})");
    store->save(credentialFor(platform.baseUrl(), "stored-token"));
    EXPECT_EQ(run(session->request(get("/v1/status", true))), QByteArray(R"({"ok":true})"));
    const auto *seen = platform.last("GET", "/v1/status");
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->header("Authorization"), QByteArray("Bearer stored-token"));
    EXPECT_EQ(seen->header("X-Corvanta-API-Version"), QByteArray("2026-10-11"));
    EXPECT_EQ(seen->header("Accept"), QByteArray("application/json"));
}

TEST_F(SessionTest, AuthenticatedRequestWithoutCredentialSendsNothing) {
    platform.reply("GET", "/v1/status", 200, "{}");
    // An authenticated request with no stored credential fails as NOT_SIGNED_IN before anything is
    // sent.
    const auto error = expectCorvantaError([&] { run(session->request(get("/v1/status", true))); });
    EXPECT_EQ(error.code(), QStringLiteral("NOT_SIGNED_IN"));
    EXPECT_TRUE(platform.requests.empty());
    run(session->request(get("/v1/status", false)));
    EXPECT_FALSE(platform.last("GET", "/v1/status")->hasHeader("Authorization"));
}

TEST_F(SessionTest, StatusesMapToErrors) {
    struct Case { int status; QByteArray body; QString code; };
    const std::vector<Case> cases = {
        {403, R"({"message":"Staff only"})", "FORBIDDEN"}, {404, "", "NOT_FOUND"}, {409, "", "CONFLICT"},
        {426, R"({"minimum_sdk_version":"1.0"})", "UPDATE_REQUIRED"}, {500, "oops", "INTERNAL"},
        {401, "", "UNAUTHENTICATED"},
    };
    for (const auto &c : cases) {
        platform.reply("GET", "/v1/thing", c.status, c.body);
        const auto error = expectCorvantaError([&] { run(session->request(get("/v1/thing"))); });
        EXPECT_EQ(error.code(), c.code) << c.status;
        // Each error keeps the HTTP status it came from, 401 included.
        EXPECT_EQ(error.status(), c.status);
    }
}

TEST_F(SessionTest, RefusedTokenEndsTheSessionOnlyWhenStillStored) {
    auto listener = listen();
    store->save(credentialFor(platform.baseUrl(), "old"));
    // The first refused request carries "old", and the handler stores "new" before answering, as
    // if another sign-in had landed meanwhile. The 401 then concerns a token no longer stored, so
    // "new" must survive with no event. The second request carries "new" and is refused while
    // "new" is stored, so the credential goes and SessionEnded fires once.
    platform.on("GET", "/v1/me", [&](const platform::HttpRequest &request) {
        if (request.header("Authorization") == "Bearer old") {
            // Another sign-in lands while the refused request is in flight.
            store->save(credentialFor(platform.baseUrl(), "new"));
        }
        return platform::HttpReply::json(401, "{}");
    });
    auto error = expectCorvantaError([&] { run(session->request(get("/v1/me", true))); });
    EXPECT_EQ(error.message(), QStringLiteral("Your session has ended. Sign in again to continue."));
    EXPECT_EQ(store->load()->token, QStringLiteral("new"));
    settle();
    EXPECT_TRUE(listener.seen->empty());

    error = expectCorvantaError([&] { run(session->request(get("/v1/me", true))); });
    EXPECT_TRUE(error.isUnauthenticated());
    EXPECT_FALSE(store->load());
    settle();
    EXPECT_EQ(*listener.seen, std::vector<SessionEvent>{SessionEvent::SessionEnded});

    // 401 on an unauthenticated request leaves the stored credential alone.
    store->save(credentialFor(platform.baseUrl(), "kept"));
    expectCorvantaError([&] { run(session->request(get("/v1/me", false))); });
    EXPECT_TRUE(store->load());
}

TEST_F(SessionTest, RefreshRuleOnVirtualTime) {
    int refreshes = 0;
    platform.on("POST", "/v1/token/refresh", [&](const platform::HttpRequest &request) {
        ++refreshes;
        EXPECT_TRUE(request.body.isEmpty());
        return platform::HttpReply::json(200, credentialJson(platform.baseUrl(), QStringLiteral("refreshed-%1").arg(refreshes)));
    });
    platform.reply("GET", "/v1/data", 200, "{}");
    const QDateTime now = clock->now();

    // Expiring in 29 days: refreshed once, and the request carries the new token.
    store->save(credentialFor(platform.baseUrl(), "t0", now.addDays(29)));
    run(session->request(get("/v1/data", true)));
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(platform.last("GET", "/v1/data")->header("Authorization"), QByteArray("Bearer refreshed-1"));

    // The refreshed credential is due too (no expiry given back means never due: give it one).
    store->save(credentialFor(platform.baseUrl(), "t1", now.addDays(29)));
    // Ten minutes after the attempt, the due credential is left alone. Fifty more minutes make
    // 3600 s, and the second refresh runs.
    clock->advance(10min);
    run(session->request(get("/v1/data", true)));
    EXPECT_EQ(refreshes, 1); // at most one attempt per hour
    clock->advance(50min);   // exactly 3600 s after the attempt
    run(session->request(get("/v1/data", true)));
    EXPECT_EQ(refreshes, 2);
}

TEST_F(SessionTest, RefreshRuleSkipsWhatIsNotDue) {
    int refreshes = 0;
    platform.on("POST", "/v1/token/refresh", [&](const platform::HttpRequest &) {
        ++refreshes;
        return platform::HttpReply::json(200, credentialJson(platform.baseUrl(), "r"));
    });
    platform.reply("GET", "/v1/data", 200, "{}");
    const QDateTime now = clock->now();
    struct Case { const char *name; Credential credential; };
    // A credential with no expiry, a device credential expiring tomorrow, and one exactly 30 days
    // out are all not due; the window is strictly under 30 days.
    const std::vector<Case> cases = {
        {"no expiry", credentialFor(platform.baseUrl(), "a")},
        {"venue device", credentialFor(platform.baseUrl(), "b", now.addDays(1), QStringLiteral("dev-1"))},
        {"exactly 30 days", credentialFor(platform.baseUrl(), "c", now.addDays(30))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        store->save(c.credential);
        run(session->request(get("/v1/data", true)));
        EXPECT_EQ(refreshes, 0);
    }
    // The refresh endpoint itself never triggers a refresh, however due the token is.
    store->save(credentialFor(platform.baseUrl(), "d", now.addDays(-1)));
    // Its only refresh is the direct call, though the credential expired a day ago, so the count
    // is 1. The earlier GETs total 3.
    run(session->request(APIRequest{"POST", "/v1/token/refresh", {}, std::nullopt, true, {}}));
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(platform.count("GET", "/v1/data"), 3);
}

TEST_F(SessionTest, FailedRefreshLeavesNoTraceAndRefusedRefreshEndsOnce) {
    auto listener = listen();
    // A 503 refresh is dropped quietly: the request still goes out with the old token and
    // succeeds.
    platform.reply("POST", "/v1/token/refresh", 503, "");
    platform.reply("GET", "/v1/data", 200, R"({"v":1})");
    store->save(credentialFor(platform.baseUrl(), "old", clock->now().addDays(2)));
    EXPECT_EQ(run(session->request(get("/v1/data", true))), QByteArray(R"({"v":1})"));
    EXPECT_EQ(platform.last("GET", "/v1/data")->header("Authorization"), QByteArray("Bearer old"));

    // The hour passes the once-per-hour limit left by the failed attempt, so a refresh is tried
    // again. Its 401 and the request's own 401 end the session only once.
    clock->advance(1h);
    platform.reply("POST", "/v1/token/refresh", 401, "");
    platform.reply("GET", "/v1/data", 401, "");
    const auto error = expectCorvantaError([&] { run(session->request(get("/v1/data", true))); });
    EXPECT_TRUE(error.isUnauthenticated());
    EXPECT_EQ(platform.last("GET", "/v1/data")->header("Authorization"), QByteArray("Bearer old"));
    settle();
    EXPECT_EQ(*listener.seen, std::vector<SessionEvent>{SessionEvent::SessionEnded});
}

TEST_F(SessionTest, RefreshTokenStoresQuietly) {
    auto listener = listen();
    platform.on("POST", "/v1/token/refresh", [&](const platform::HttpRequest &) {
        return platform::HttpReply::json(200, credentialJson(platform.baseUrl(), "fresh"));
    });
    // refreshToken with no credential fails as NOT_SIGNED_IN. A refresh that returns only a token
    // cannot be decoded as a credential, and neither outcome emits a session event.
    EXPECT_EQ(expectCorvantaError([&] { run(session->refreshToken()); }).code(), QStringLiteral("NOT_SIGNED_IN"));
    store->save(credentialFor(platform.baseUrl(), "old"));
    EXPECT_EQ(run(session->refreshToken()).token, QStringLiteral("fresh"));
    EXPECT_EQ(store->load()->token, QStringLiteral("fresh"));
    platform.reply("POST", "/v1/token/refresh", 200, R"({"token":"x"})");
    EXPECT_EQ(expectCorvantaError([&] { run(session->refreshToken()); }).code(), QStringLiteral("DECODING"));
    settle();
    EXPECT_TRUE(listener.seen->empty());
}

TEST_F(SessionTest, CancelledRequestAbortsItsTransferAndIsACancellation) {
    platform.on("GET", "/v1/slow", [](const platform::HttpRequest &) { return platform::HttpReply::json(200, "{}"); });
    // Holding the request keeps it unanswered, so cancellation hits an open transfer; held
    // becoming set shows it reached the server.
    platform.hold("GET", "/v1/slow");
    platform::CancellationSource cancel;
    auto bg = start(session->send(get("/v1/slow"), std::nullopt, std::nullopt, cancel.token()));
    ASSERT_TRUE(spinUntil([&] { return platform.held.has_value(); }));
    cancel.cancel();
    ASSERT_TRUE(spinUntil([&] { return bg.isFinished(); }));
    try {
        bg.rethrow();
        FAIL();
    } catch (const CorvantaError &error) {
        EXPECT_EQ(error.code(), QStringLiteral("NETWORK"));
        // A cancelled transfer is a NETWORK error marked as a cancellation, whose underlying URL
        // error is Cancelled.
        EXPECT_TRUE(corvanta::isCancellation(error));
        ASSERT_TRUE(error.underlying());
        EXPECT_EQ(error.underlying()->code(), platform::UrlError::Cancelled);
    }
    // Cancelled before it started: nothing reaches the server. A request that goes out afterwards
    // arrives alone, so any earlier one would have been seen by then.
    const auto before = platform.requests.size();
    platform::CancellationSource early;
    early.cancel();
    const CorvantaError refused = failureOf(session->send(get("/v1/slow"), std::nullopt, std::nullopt, early.token()));
    EXPECT_EQ(refused.code(), QStringLiteral("NETWORK"));
    EXPECT_TRUE(corvanta::isCancellation(refused));
    platform.reply("GET", "/v1/after", 200, "{}");
    EXPECT_EQ(run(session->send(get("/v1/after"))).status, 200);
    ASSERT_EQ(platform.requests.size(), before + 1);
    EXPECT_EQ(platform.requests.back().path, QStringLiteral("/v1/after"));
}

// Qt ends a transfer that outlives its timeout as if it had been aborted; a caller that stays
// silent about cancellations must still hear of it.
TEST_F(SessionTest, TimedOutRequestIsANetworkFailureNotACancellation) {
    // The default transfer timeout is 60 000 ms; it drops to 50 ms so the held request times out
    // quickly.
    EXPECT_EQ(session->makeRequest(get("/v1/x"), std::nullopt, platform.baseUrl()).request.transferTimeout(), 60000);
    platform.hold("GET", "/v1/silent");
    session->setTransferTimeout(50ms);
    platform::CancellationSource untouched;
    // Neither a default token nor one never cancelled may turn the timeout into a cancellation,
    // since Qt reports both the same way.
    for (const auto &token : {platform::CancellationToken(), untouched.token()}) {
        SCOPED_TRACE(token.canBeCancelled() ? "a token nobody cancels" : "no token");
        const CorvantaError error = failureOf(session->request(get("/v1/silent"), token));
        EXPECT_EQ(error.code(), QStringLiteral("NETWORK"));
        EXPECT_FALSE(corvanta::isCancellation(error));
        ASSERT_TRUE(error.underlying());
        EXPECT_EQ(error.underlying()->code(), platform::UrlError::TimedOut);
    }
}

TEST_F(SessionTest, TransportFailureAndNonHttpResponse) {
    // Port 1 on loopback refuses the connection, giving a NETWORK error with a message.
    auto configuration = CorvantaConfiguration::withBaseURL(QUrl("http://127.0.0.1:1"));
    makeSession(configuration);
    auto error = expectCorvantaError([&] { run(session->request(get("/v1/x"))); });
    EXPECT_EQ(error.code(), QStringLiteral("NETWORK"));
    EXPECT_FALSE(error.message().isEmpty());

    QTemporaryDir dir;
    QFile file(dir.filePath("v1/x"));
    QDir().mkpath(dir.filePath("v1"));
    file.open(QIODevice::WriteOnly);
    file.write("{}");
    file.close();
    // A file URL base returns the file's {} without an HTTP status, so the response fails as
    // DECODING, not success.
    makeSession(CorvantaConfiguration::withBaseURL(QUrl::fromLocalFile(dir.path())));
    error = expectCorvantaError([&] { run(session->request(get("/v1/x"))); });
    EXPECT_EQ(error.code(), QStringLiteral("DECODING"));
    EXPECT_TRUE(error.message().endsWith(QStringLiteral("The response wasn't HTTP.")));
}

TEST_F(SessionTest, UrlResolvesAgainstTheBase) {
    auto configuration = CorvantaConfiguration::withBaseURL(QUrl("https://api.test:8443/prefix/"));
    makeSession(configuration);
    // Nothing and an empty string give no URL. A path starting with / replaces the base's /prefix/
    // and keeps its host and port. A relative path joins the prefix, and an absolute URL is kept
    // unchanged.
    EXPECT_EQ(session->url(std::nullopt), std::nullopt);
    EXPECT_EQ(session->url(QString()), std::nullopt);
    EXPECT_EQ(session->url(QStringLiteral("/img/a.png")), QUrl("https://api.test:8443/img/a.png"));
    EXPECT_EQ(session->url(QStringLiteral("b.png")), QUrl("https://api.test:8443/prefix/b.png"));
    EXPECT_EQ(session->url(QStringLiteral("https://cdn.test/x")), QUrl("https://cdn.test/x"));
}

TEST_F(SessionTest, NoSecretReachesTheLog) {
    // The whole life of a session with debug logging on: the operator's lines are there, and none
    // of them holds a token, code or header value that went over the wire.
    QLoggingCategory::setFilterRules(QStringLiteral("audiencecore.*.debug=true"));
    platform::LogCapture capture;
    ScriptedCableServer cables;
    const QStringList issued{"first-secret-token", "second-secret-token", "third-secret-token"};
    const QString refreshed = "refreshed-secret-token";
    int signIns = 0;
    // Each sign-in gets the next issued token in order, expiring in a day so the first
    // authenticated request refreshes it.
    platform.on("POST", "/v1/token", [&](const platform::HttpRequest &) {
        // Due for a refresh at the first authenticated request.
        const auto credential = credentialFor(platform.baseUrl(), issued[signIns++], clock->now().addDays(1));
        return platform::HttpReply::json(200, json::write(credential.toJson()));
    });
    platform.on("POST", "/v1/token/refresh", [&](const platform::HttpRequest &) {
        return platform::HttpReply::json(200, json::write(credentialFor(platform.baseUrl(), refreshed).toJson()));
    });
    platform.reply("GET", "/v1/data", 401, "");
    platform.reply("DELETE", "/v1/token", 204, "");
    const DeviceDescription device{"id", "linux", {}, {}, {}};

    run(session->signInWithCode("device-code-123", "app://cb", device));
    // The GET refreshes the token, then gets a 401 with the refreshed token, which ends the
    // session.
    expectCorvantaError([&] { run(session->request(get("/v1/data", true))); }); // refreshed, then refused

    run(session->signInWithCode("device-code-456", "app://cb", device));
    auto cable = session->makeCable(GraphQLEndpoint::graphql(), AudienceCable::socketURL(cables.baseUrl()), 12s);
    auto stream = cable->subscribe("subscription S { s }", {}, std::nullopt, "aud-1");
    ASSERT_TRUE(cables.waitForConnections(1));
    cables.welcome();
    ASSERT_TRUE(spinUntil([&] { return capture.contains("connected"); }));
    cables.drop();
    ASSERT_TRUE(spinUntil([&] { return capture.contains("reconnecting"); }));
    // The reconnect delay is logged as 1000 ms on the fake clock, so advancing one second lets the
    // second connection happen.
    clock->advance(1s);
    ASSERT_TRUE(cables.waitForConnections(2));
    cables.welcome();
    // The unauthorized refusal with no reconnect ends the session; polling isSignedIn waits for
    // that before the last sign-in.
    cables.send(QJsonObject{{"type", "disconnect"}, {"reason", "unauthorized"}, {"reconnect", false}});
    ASSERT_TRUE(spinUntil([&] { return !session->isSignedIn(); }));

    run(session->signInWithCode("device-code-789", "app://cb", device));
    run(session->signOut());
    // Restores the default filter so debug output from this test does not carry into later ones.
    QLoggingCategory::setFilterRules(QString());

    QStringList lines;
    // Only audiencecore categories are compared, so lines from Qt or other libraries cannot change
    // the expected list.
    for (const auto &record : capture.records()) {
        if (record.category.startsWith("audiencecore.")) {
            lines.append(record.category + ": " + record.message);
        }
    }
    EXPECT_EQ(lines, (QStringList{
                         "audiencecore.session: signed in with an authorization code",
                         "audiencecore.session: token refreshed",
                         "audiencecore.session: session ended: the platform refused its token",
                         "audiencecore.session: signed in with an authorization code",
                         "audiencecore.cable: cable graphql connected",
                         "audiencecore.cable: cable graphql lost; reconnecting in 1000 ms",
                         "audiencecore.cable: cable graphql connected",
                         "audiencecore.cable: cable graphql unauthorized: the server refused its token",
                         "audiencecore.session: session ended: the cable refused its token",
                         "audiencecore.session: signed in with an authorization code",
                         "audiencecore.session: signed out",
                     }));
    // Beyond the tokens and codes, the bearer scheme, client and API-version header values and
    // both servers' host and port must also stay out of every record, not just the audiencecore
    // ones.
    QStringList secrets = issued;
    secrets << refreshed << "device-code-123" << "device-code-456" << "device-code-789" << "Bearer" << CorvantaSDK::clientHeaderValue()
            << CorvantaSDK::apiVersion() << platform.baseUrl().authority() << cables.baseUrl().authority();
    for (const auto &record : capture.records()) {
        for (const auto &secret : secrets) {
            EXPECT_FALSE(record.message.contains(secret)) << record.message.toStdString();
        }
    }
}
