/*
 * Tests AudienceSession's sign-in, connect, sign-out, branding, admin audience choice and
 * review-code paths against the fixture's fake platform server. Each test registers a handler or a
 * canned reply on a route, drives the session's asynchronous call to completion with run(), and
 * then inspects the last recorded request and the credential store that the session shares with
 * the fixture. Listeners from listen() collect SessionEvents. settle() lets queued announcements
 * arrive before those lists are compared. makeSession swaps in a session built over a different
 * configuration.
 */
#include "SessionFixture.h"

using namespace corvanta;
using namespace testsupport;

namespace {
// Shared by every test; its toJson() is what each sign-in body is expected to carry under
// "device".
const DeviceDescription device{"install-1", "linux", std::nullopt, QStringLiteral("1.0"), std::nullopt};
}

// Facebook and code sign-in send both the configured host and facebook_app_id, while Apple sign-in
// sends the host only and carries no Authorization header.
TEST_F(SessionTest, SignInBodiesCarryWhatTheConfigurationHas) {
    auto configuration = CorvantaConfiguration::withBaseURL(platform.baseUrl());
    configuration.host = QStringLiteral("quill.example");
    configuration.facebookAppID = QStringLiteral("fb-1");
    makeSession(configuration);
    platform.on("POST", "/v1/token", [&](const platform::HttpRequest &) {
        return platform::HttpReply::json(200, credentialJson(platform.baseUrl(), "t"));
    });
    platform.on("POST", "/v1/token/apple", [&](const platform::HttpRequest &) {
        return platform::HttpReply::json(200, credentialJson(platform.baseUrl(), "t"));
    });

    run(session->signInWithFacebook("fb-token", device));
    EXPECT_EQ(jsonBody(*platform.last("POST", "/v1/token")),
              (QJsonObject{{"facebook_token", "fb-token"}, {"host", "quill.example"}, {"facebook_app_id", "fb-1"},
                           {"device", device.toJson()}}));
    // Same route as the Facebook sign-in; last() returns the most recent request, so this body
    // belongs to the code sign-in.
    run(session->signInWithCode("c", "app://cb", device));
    EXPECT_EQ(jsonBody(*platform.last("POST", "/v1/token")),
              (QJsonObject{{"code", "c"}, {"redirect_uri", "app://cb"}, {"host", "quill.example"},
                           {"facebook_app_id", "fb-1"}, {"device", device.toJson()}}));
    // The two nullopt arguments add no members to the body, and facebook_app_id is left out even
    // though it is configured.
    run(session->signInWithApple("id-token", std::nullopt, std::nullopt, device));
    EXPECT_EQ(jsonBody(*platform.last("POST", "/v1/token/apple")),
              (QJsonObject{{"identity_token", "id-token"}, {"host", "quill.example"}, {"device", device.toJson()}}));
    // A credential is already stored from the earlier sign-ins, yet Apple sign-in still goes out
    // unauthenticated.
    EXPECT_FALSE(platform.last("POST", "/v1/token/apple")->hasHeader("Authorization"));

    // Connect: authenticated with the stored token, "connect": true.
    run(session->connectWithCode("c2", "app://cb", device));
    // Connect reuses the /v1/token route and sends the stored token "t" from the previous sign-in
    // as a Bearer header.
    const auto *connect = platform.last("POST", "/v1/token");
    EXPECT_EQ(connect->header("Authorization"), QByteArray("Bearer t"));
    EXPECT_EQ(jsonBody(*connect).value("connect"), QJsonValue(true));
}

// With the fixture's default configuration, neither host nor facebook_app_id appears in the body.
// keys() comes back sorted, hence the alphabetical expected list.
TEST_F(SessionTest, SignInWithoutHostOrAppIdSendsOnlyWhatItHas) {
    platform.on("POST", "/v1/token", [&](const platform::HttpRequest &) {
        return platform::HttpReply::json(200, credentialJson(platform.baseUrl(), "t"));
    });
    run(session->signInWithCode("c", "app://cb", device));
    EXPECT_EQ(jsonBody(*platform.last("POST", "/v1/token")).keys(), (QStringList{"code", "device", "redirect_uri"}));
    // With the credential removed, connect is still sent rather than refused, only without an
    // Authorization header.
    store->remove();
    run(session->connectWithCode("c", "app://cb", device));
    EXPECT_FALSE(platform.last("POST", "/v1/token")->hasHeader("Authorization"));
}

// Maps each status and body pair to an error code and message. An empty expected message skips the
// message check. A 401 ignores the body's message while a 403 passes it through. A 200 body that
// is not a full credential fails as DECODING. Every failure must leave the store empty.
TEST_F(SessionTest, SignInStatusesMapToSignInErrors) {
    struct Case { const char *name; int status; QByteArray body; QString code; QString message; };
    const std::vector<Case> cases = {
        {"400 other error, no message", 400, R"({"error":"bad_code"})", "SIGN_IN_FAILED", "Sign-in failed."},
        {"400 fault message", 400, R"({"fault":{"message":"Code expired"}})", "SIGN_IN_FAILED", "Code expired"},
        {"400 not json", 400, "<html>", "SIGN_IN_FAILED", "Sign-in failed."},
        {"400 unsupported version", 400, R"({"error":"unsupported_api_version","supported":["2027-01-01"]})",
         "UNSUPPORTED_API_VERSION",
         "This version of the app is out of date. Update it to keep going. (API versions served: 2027-01-01.)"},
        {"401 whatever the body", 401, R"({"message":"Bad"})", "SIGN_IN_REJECTED",
         "Sign-in was refused. The login isn't valid for this app."},
        {"426", 426, R"({"minimum_sdk_version":"0.90.0"})", "UPDATE_REQUIRED",
         "This version of the app is out of date. Update it to keep going."},
        {"403", 403, R"({"message":"Banned"})", "FORBIDDEN", "Banned"},
        {"200 not a credential", 200, R"({"token":"t"})", "DECODING", {}},
    };
    auto listener = listen();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the route's canned reply on each pass, so each case sees only its own status
        // and body.
        platform.reply("POST", "/v1/token", c.status, c.body);
        const auto error = expectCorvantaError([&] { run(session->signInWithFacebook("x", device)); });
        EXPECT_EQ(error.code(), c.code);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(error.message(), c.message);
        }
        EXPECT_FALSE(store->load());
    }
    // The 426 error also exposes minimum_sdk_version from the body.
    platform.reply("POST", "/v1/token", 426, R"({"minimum_sdk_version":"0.90.0"})");
    EXPECT_EQ(expectCorvantaError([&] { run(session->signInWithFacebook("x", device)); }).minimumSDKVersion(),
              QStringLiteral("0.90.0"));
    // Failed sign-ins announce nothing, so after settling the listener has still seen no event.
    settle();
    EXPECT_TRUE(listener.seen->empty());
}

// Sign-in stores exactly the credential it returns and announces SignedIn once to each existing
// listener.
TEST_F(SessionTest, SignInStoresAndAnnounces) {
    auto first = listen();
    auto second = listen();
    platform.on("POST", "/v1/token", [&](const platform::HttpRequest &) {
        return platform::HttpReply::json(200, credentialJson(platform.baseUrl(), "t"));
    });
    const auto result = run(session->signInWithFacebook("x", device));
    EXPECT_EQ(store->load(), result.credential);
    settle();
    // Registered after the announcement was delivered; past events are not replayed to it.
    auto late = listen();
    settle();
    EXPECT_EQ(*first.seen, std::vector<SessionEvent>{SessionEvent::SignedIn});
    EXPECT_EQ(*second.seen, std::vector<SessionEvent>{SessionEvent::SignedIn});
    EXPECT_TRUE(late.seen->empty());
}

// Builds a session over a keychain-backed store whose in-memory secrets can be made to fail, so
// that saving the credential can be forced to fail.
TEST_F(SessionTest, StorageFailureIsReportedAndAnnouncesNothing) {
    auto secrets = std::make_shared<platform::InMemorySecretStore>();
    auto keychain = std::make_shared<KeychainCredentialStore>("svc", "acct", std::nullopt, false, secrets);
    session = std::make_unique<AudienceSession>(CorvantaConfiguration::withBaseURL(platform.baseUrl()), keychain, nullptr,
                                                nullptr, nullptr, GraphQLCachePolicy::networkOnly(), clock);
    auto listener = listen();
    platform.on("POST", "/v1/token", [&](const platform::HttpRequest &) {
        return platform::HttpReply::json(200, credentialJson(platform.baseUrl(), "t"));
    });
    // Arms a failure for the next Update only. The sign-in then throws STORAGE with that status in
    // its message and announces nothing.
    secrets->failNext(platform::InMemorySecretStore::Operation::Update, -34);
    const auto error = expectCorvantaError([&] { run(session->signInWithFacebook("x", device)); });
    EXPECT_EQ(error.code(), QStringLiteral("STORAGE"));
    EXPECT_EQ(error.message(), QStringLiteral("The session couldn't be saved on this device. KeychainError(status: -34)"));
    settle();
    EXPECT_TRUE(listener.seen->empty());

    // A store whose load fails: not signed in, yet credential() reports the store's error.
    secrets->failNext(platform::InMemorySecretStore::Operation::Read, -25291);
    EXPECT_FALSE(session->isSignedIn());
    secrets->failNext(platform::InMemorySecretStore::Operation::Read, -25291);
    EXPECT_THROW(session->credential(), KeychainError);
    // No failure is armed for this read, and the failed save left no token to return.
    EXPECT_EQ(session->accessToken(), std::nullopt);
}

// Sign-out empties the store before the DELETE goes out and still sends the old token. The handler
// records whether the store was already empty when the request arrived.
TEST_F(SessionTest, SignOutClearsEverythingBeforeItsRequest) {
    auto listener = listen();
    store->save(credentialFor(platform.baseUrl(), "t-out"));
    bool storeEmptyWhenDeleteArrived = false;
    platform.on("DELETE", "/v1/token", [&](const platform::HttpRequest &request) {
        storeEmptyWhenDeleteArrived = !store->load().has_value();
        EXPECT_EQ(request.header("Authorization"), QByteArray("Bearer t-out"));
        // json(204, "") stands in for an empty success reply.
        return platform::HttpReply::json(204, "");
    });
    run(session->signOut());
    EXPECT_TRUE(storeEmptyWhenDeleteArrived);
    settle();
    EXPECT_EQ(*listener.seen, std::vector<SessionEvent>{SessionEvent::SignedOut});

    // Nothing stored: nothing sent, still announced.
    run(session->signOut());
    EXPECT_EQ(platform.count("DELETE", "/v1/token"), 1);

    // 401 and 404 on DELETE are treated as a completed sign-out.
    for (const int status : {401, 404}) {
        store->save(credentialFor(platform.baseUrl(), "t"));
        platform.reply("DELETE", "/v1/token", status, "");
        EXPECT_NO_THROW(run(session->signOut()));
    }
    // A 500 surfaces as INTERNAL, but the local credential is cleared regardless.
    store->save(credentialFor(platform.baseUrl(), "t"));
    platform.reply("DELETE", "/v1/token", 500, "");
    EXPECT_EQ(expectCorvantaError([&] { run(session->signOut()); }).code(), QStringLiteral("INTERNAL"));
    EXPECT_FALSE(store->load());
}

TEST_F(SessionTest, BrandingAndAudienceResolution) {
    // The fake echoes the host query into the audience id, so host "quill" resolves to
    // "aud-quill".
    platform.on("GET", "/v1/branding", [](const platform::HttpRequest &request) {
        return platform::HttpReply::json(200, QStringLiteral(R"({"audience":{"id":"aud-%1","name":"n","subdomain":"s"},"theme":{}})")
                                                   .arg(request.query.queryItemValue("host")).toUtf8());
    });
    // Nothing to go on: no request.
    EXPECT_EQ(expectCorvantaError([&] { run(session->audienceID()); }).message(),
              QStringLiteral("Corvanta isn't configured: set an audienceID or a host"));
    EXPECT_EQ(expectCorvantaError([&] { run(session->branding()); }).message(),
              QStringLiteral("Corvanta isn't configured: branding needs a host"));
    // Both configuration errors are raised before any request is sent.
    EXPECT_TRUE(platform.requests.empty());

    auto configuration = CorvantaConfiguration::withBaseURL(platform.baseUrl());
    configuration.host = QStringLiteral("quill");
    makeSession(configuration);
    EXPECT_EQ(run(session->audienceID()), QStringLiteral("aud-quill"));
    EXPECT_EQ(run(session->audienceID()), QStringLiteral("aud-quill"));
    // The second audienceID() call is served from the remembered answer without another request.
    EXPECT_EQ(platform.count("GET", "/v1/branding"), 1); // remembered
    // An explicit host overrides the configured one, and an empty app is left out of the query.
    run(session->branding(QStringLiteral("other"), QString()));
    EXPECT_EQ(platform.last("GET", "/v1/branding")->target, QByteArray("/v1/branding?host=other"));
    // A nullopt host falls back to the configured host, and a non-empty app adds app=.
    run(session->branding(std::nullopt, QStringLiteral("display")));
    EXPECT_EQ(platform.last("GET", "/v1/branding")->target, QByteArray("/v1/branding?host=quill&app=display"));

    // A credential's own audience wins over the configuration's.
    configuration.audienceID = QStringLiteral("configured");
    makeSession(configuration);
    // A configured audienceID is returned directly. Once a credential is saved, that credential's
    // audience takes precedence.
    EXPECT_EQ(run(session->audienceID()), QStringLiteral("configured"));
    store->save(credentialFor(platform.baseUrl(), "t"));
    EXPECT_EQ(run(session->audienceID()), QStringLiteral("aud-1"));

    // A branding reply without the required audience fails decoding.
    platform.reply("GET", "/v1/branding", 200, R"({"theme":{}})");
    EXPECT_EQ(expectCorvantaError([&] { run(session->branding()); }).code(), QStringLiteral("DECODING"));
}

// Choosing an admin audience posts audience_id with the current token and replaces the stored
// credential with the one returned.
TEST_F(SessionTest, ChooseAdminAudienceStoresTheNewCredential) {
    store->save(credentialFor(platform.baseUrl(), "admin"));
    platform.on("POST", "/v1/admin/choices", [&](const platform::HttpRequest &request) {
        EXPECT_EQ(jsonBody(request), (QJsonObject{{"audience_id", "aud-9"}}));
        EXPECT_EQ(request.header("Authorization"), QByteArray("Bearer admin"));
        return platform::HttpReply::json(200, credentialJson(platform.baseUrl(), "chosen", QStringLiteral("aud-9")));
    });
    EXPECT_EQ(run(session->chooseAdminAudience("aud-9")).audienceId, QStringLiteral("aud-9"));
    EXPECT_EQ(store->load()->token, QStringLiteral("chosen"));
}

TEST_F(SessionTest, ReviewCodes) {
    platform.reply("GET", "/v1/token/review", 200, R"({"enabled":true})");
    // App Store installs get false without any request being made; TestFlight queries the server.
    EXPECT_FALSE(run(session->reviewCodeEnabled(InstallSource::AppStore)));
    EXPECT_TRUE(platform.requests.empty());
    EXPECT_TRUE(run(session->reviewCodeEnabled(InstallSource::TestFlight)));
    EXPECT_EQ(platform.last("GET", "/v1/token/review")->target, QByteArray("/v1/token/review"));
    // Anything other than a 200 with enabled true, including bad JSON or a server error, reads as
    // disabled.
    struct Case { int status; QByteArray body; bool enabled; };
    const std::vector<Case> cases = {{200, R"({"enabled":false})", false}, {200, R"({"enabled":null})", false},
                                     {200, "{}", false}, {200, "nope", false}, {500, "", false}};
    for (const auto &c : cases) {
        platform.reply("GET", "/v1/token/review", c.status, c.body);
        EXPECT_EQ(run(session->reviewCodeEnabled(InstallSource::Development)), c.enabled) << c.body.constData();
    }
    platform.on("POST", "/v1/token/review", [&](const platform::HttpRequest &) {
        return platform::HttpReply::json(200, credentialJson(platform.baseUrl(), "reviewer"));
    });
    // The code is trimmed of surrounding whitespace before it is sent: " 1234\n" goes out as
    // "1234".
    run(session->signInWithReviewCode(" 1234\n", device));
    EXPECT_EQ(jsonBody(*platform.last("POST", "/v1/token/review")), (QJsonObject{{"code", "1234"}, {"device", device.toJson()}}));
    EXPECT_EQ(store->load()->token, QStringLiteral("reviewer"));
    store->remove();
    // A 401 rejects the review code and leaves nothing stored.
    platform.reply("POST", "/v1/token/review", 401, "");
    EXPECT_EQ(expectCorvantaError([&] { run(session->signInWithReviewCode("x", device)); }).code(),
              QStringLiteral("SIGN_IN_REJECTED"));
    EXPECT_FALSE(store->load());
}

// Destroying the session ends each listener's stream after the events it already delivered.
// spinUntil polls until the ended flag is set.
TEST_F(SessionTest, DestroyingTheSessionEndsEveryListener) {
    platform.on("POST", "/v1/token", [&](const platform::HttpRequest &) {
        return platform::HttpReply::json(200, credentialJson(platform.baseUrl(), "t"));
    });
    auto listener = listen();
    run(session->signInWithFacebook("x", device));
    session.reset();
    ASSERT_TRUE(spinUntil([&] { return *listener.ended; }));
    EXPECT_EQ(*listener.seen, std::vector<SessionEvent>{SessionEvent::SignedIn});
}
