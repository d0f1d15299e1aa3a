// Staff sign-in, the review code, the demo venue, account deletion and invitations, over loopback.
#include "ScriptedPlatform.h"

#include "StaffKitCore/AudienceManagementSession.h"

using namespace stafftest;
using corvanta::CorvantaError;
using testsupport::run;

namespace {

// A fixed device description shared by the sign-in calls below. The ticket sign-in test compares
// the sent "device" object with device.toJson(), so any change here also changes that expected
// body.
const corvanta::DeviceDescription device{QStringLiteral("mac-1"), QStringLiteral("mac"), std::nullopt, std::nullopt,
                                         std::nullopt};

// Wraps a platform URL error code as a network CorvantaError. This lets the retry cases tell a
// lost connection apart from other network causes and from a network error with no URL cause at
// all.
CorvantaError networkError(int code) { return CorvantaError::network(platform::UrlError(code)); }

// A sign-in that fails with the given errors in turn, then succeeds; counts its attempts.
staffcore::SignInOperation scripted(std::shared_ptr<int> attempts, std::vector<CorvantaError> failures, QUrl endpoint) {
    // Each call of the operation starts a new coroutine from the inner lambda, and that lambda
    // takes the shared counter, the errors and the endpoint as parameters. A coroutine lambda
    // reads its captures through the closure object, which may be gone once the outer call
    // returns. Parameters are copied into the coroutine frame, so the task can run safely after
    // the operation object that made it.
    return [attempts, failures, endpoint](corvanta::AudienceSession &) -> QCoro::Task<corvanta::SignInResult> {
        return [](std::shared_ptr<int> n, std::vector<CorvantaError> errors, QUrl origin) -> QCoro::Task<corvanta::SignInResult> {
            // Post-increment reads the attempt index before counting it. With one scripted
            // failure, attempt 0 throws errors[0] and attempt 1 succeeds, which leaves *n at 2.
            const int attempt = (*n)++;
            if (attempt < static_cast<int>(errors.size())) {
                throw errors[static_cast<size_t>(attempt)];
            }
            // Once the scripted errors run out, each further attempt yields a credential for the
            // given endpoint with token "t".
            co_return corvanta::SignInResult{credential(origin, QStringLiteral("t"), std::nullopt)};
        }(attempts, failures, endpoint);
    };
}

// Builds a minimal invitation preview whose audience id is "aud-7", the id the invitation tests
// assert. The status defaults to "open"; the acceptance test passes "awaiting_approval" instead.
QJsonObject previewJson(const QString &status = QStringLiteral("open")) {
    return QJsonObject{{QStringLiteral("app"), QStringLiteral("quillet")},
                       {QStringLiteral("access"), QStringLiteral("staff")},
                       {QStringLiteral("status"), status},
                       {QStringLiteral("expires_at"), QStringLiteral("2030-01-01T00:00:00Z")},
                       {QStringLiteral("audience"), QJsonObject{{QStringLiteral("id"), QStringLiteral("aud-7")},
                                                                {QStringLiteral("name"), QStringLiteral("Seven")},
                                                                {QStringLiteral("subdomain"), QStringLiteral("seven")}}}};
}

} // namespace

// ---- the retry on a lost connection

struct RetryCase {
    // Also used as the generated test name by the suite's name lambda.
    const char *name;
    // Thrown in order, one per attempt, before the operation succeeds.
    std::vector<CorvantaError> failures;
    // The exact number of times retryingSignIn is expected to call the operation.
    int attempts;
    // Whether retryingSignIn should return, or rethrow the last scripted error.
    bool succeeds;
};

class SignInRetryTest : public StaffSessionTest, public ::testing::WithParamInterface<RetryCase> {};

// Only a lost connection is repeated, and only once. "lostTwice" stops after 2 attempts and
// throws. Timed out, cancelled, a network error with no URL cause and a rejected sign-in each stop
// after 1 attempt.
TEST_P(SignInRetryTest, RepeatsOnlyALostConnectionOnce) {
    const RetryCase &c = GetParam();
    auto attempts = std::make_shared<int>(0);
    // The counter is shared through a pointer so the test can read it after the operation's copies
    // have run.
    auto operation = scripted(attempts, c.failures, platform.baseUrl());
    if (c.succeeds) {
        run(session->retryingSignIn(operation));
    } else {
        EXPECT_THROW(run(session->retryingSignIn(operation)), CorvantaError);
    }
    // The count is checked in both branches, so a success that took an extra attempt still fails
    // the case.
    EXPECT_EQ(*attempts, c.attempts);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, SignInRetryTest,
    ::testing::Values(
        RetryCase{"lostThenFine", {networkError(platform::UrlError::NetworkConnectionLost)}, 2, true},
        RetryCase{"lostTwice",
                  {networkError(platform::UrlError::NetworkConnectionLost), networkError(platform::UrlError::NetworkConnectionLost)},
                  2, false},
        RetryCase{"timedOut", {networkError(platform::UrlError::TimedOut)}, 1, false},
        RetryCase{"cancelled", {networkError(platform::UrlError::Cancelled)}, 1, false},
        RetryCase{"networkWithoutCause", {CorvantaError(CorvantaError::Code::network, QStringLiteral("Offline."))}, 1, false},
        RetryCase{"refused", {CorvantaError::signInRejected()}, 1, false}),
    [](const auto &info) { return std::string(info.param.name); });

// (The network layer sends a request again by itself when a connection drops before the answer,
// so the lost connection is scripted at the operation above.)
TEST_F(StaffSessionTest, FacebookCodeAndAppleSignInsStoreTheCredential) {
    // Two routes are scripted. The code sign-in below posts to /v1/token as well, so it reuses the
    // "fb" reply.
    platform.reply("POST", QStringLiteral("/v1/token"), 200, credentialJson(platform.baseUrl(), QStringLiteral("fb"), std::nullopt));
    platform.reply("POST", QStringLiteral("/v1/token/apple"), 200,
                   credentialJson(platform.baseUrl(), QStringLiteral("apple"), std::nullopt));
    run(session->signInWithFacebookToken(QStringLiteral("facebook-token"), device));
    // After each sign-in the credential store holds the newest token from the answer.
    EXPECT_EQ(credentials->load()->token, QStringLiteral("fb"));
    EXPECT_EQ(jsonBody(*platform.last("POST", QStringLiteral("/v1/token"))).value(QStringLiteral("facebook_token")).toString(),
              QStringLiteral("facebook-token"));
    // The code sign-in shares its route with the token sign-in; only its body, which carries
    // "redirect_uri", tells them apart.
    run(session->signInWithCode(QStringLiteral("oauth-code"), QStringLiteral("fb1://authorize/"), device));
    EXPECT_EQ(jsonBody(*platform.last("POST", QStringLiteral("/v1/token"))).value(QStringLiteral("redirect_uri")).toString(),
              QStringLiteral("fb1://authorize/"));
    run(session->signInWithApple(QStringLiteral("identity"), QStringLiteral("Ada"), std::nullopt, device));
    EXPECT_EQ(credentials->load()->token, QStringLiteral("apple"));
}

TEST_F(StaffSessionTest, AdoptingACredentialSendsNothing) {
    // No reply is scripted for this call. It stores the given credential directly, and the empty
    // request list confirms that nothing was sent.
    run(session->signInWithCredential(credential(platform.baseUrl(), QStringLiteral("ready"), QStringLiteral("aud-1"))));
    EXPECT_EQ(credentials->load()->token, QStringLiteral("ready"));
    EXPECT_TRUE(platform.requests.empty());
}

// ---- Instagram

TEST_F(StaffSessionTest, TheInstagramTicketSignsInWithoutTheBearer) {
    // A stored bearer exists before the call, so the header check below shows that the ticket
    // sign-in leaves it out.
    signInAs(QStringLiteral("old"));
    platform.reply("POST", QStringLiteral("/v1/token/instagram"), 200,
                   credentialJson(platform.baseUrl(), QStringLiteral("ig"), std::nullopt));
    run(session->signInWithInstagram(QStringLiteral("ticket-1"), QStringLiteral("verifier-1"), device));
    const auto *request = platform.last("POST", QStringLiteral("/v1/token/instagram"));
    EXPECT_FALSE(request->hasHeader("Authorization"));
    const QJsonObject body = jsonBody(*request);
    EXPECT_EQ(body.value(QStringLiteral("ticket")).toString(), QStringLiteral("ticket-1"));
    EXPECT_EQ(body.value(QStringLiteral("verifier")).toString(), QStringLiteral("verifier-1"));
    // "connect" is false here; connectInstagram sends the same route with true and with the bearer
    // attached.
    EXPECT_EQ(body.value(QStringLiteral("connect")), QJsonValue(false));
    EXPECT_EQ(body.value(QStringLiteral("host")).toString(), session->configuration().host);
    EXPECT_EQ(body.value(QStringLiteral("device")).toObject(), device.toJson());
    EXPECT_EQ(credentials->load()->token, QStringLiteral("ig"));
}

TEST_F(StaffSessionTest, ConnectingInstagramSendsTheBearerAndNeverEndsTheSession) {
    signInAs(QStringLiteral("old"));
    platform.reply("POST", QStringLiteral("/v1/token/instagram"), 401, R"({"error":"unauthenticated"})");
    // countEnds records session endings from this point on. A 401 on connect must be reported
    // without ending the signed-in session.
    const auto ends = countEnds();
    EXPECT_EQ(expectCorvantaError([&] {
                  run(session->connectInstagram(QStringLiteral("ticket"), QStringLiteral("verifier"), device));
              }).code(),
              CorvantaError::Code::unauthenticated);
    // Lets any queued end-of-session work run before the count is read, so an ending that happens
    // later would still be caught.
    testsupport::settle();
    EXPECT_EQ(*ends, 0);
    const auto *request = platform.last("POST", QStringLiteral("/v1/token/instagram"));
    EXPECT_EQ(request->header("Authorization"), QByteArray("Bearer old"));
    EXPECT_EQ(jsonBody(*request).value(QStringLiteral("connect")), QJsonValue(true));
}

TEST_F(StaffSessionTest, AnInstagramAnswerThatIsNoCredentialStoresNothing) {
    // A 200 whose body holds no credential is reported as a decoding error, and the session stays
    // signed out.
    platform.reply("POST", QStringLiteral("/v1/token/instagram"), 200, R"({"ok":true})");
    EXPECT_EQ(expectCorvantaError([&] {
                  run(session->signInWithInstagram(QStringLiteral("t"), QStringLiteral("v"), device));
              }).code(),
              CorvantaError::Code::decoding);
    EXPECT_FALSE(session->isSignedIn());
}

// ---- review code and demo venue

TEST_F(StaffSessionTest, ARejectedReviewCodeIsSignInFailed) {
    platform.reply("POST", QStringLiteral("/v1/admin/review_login"), 401, R"({"error":"invalid_review_code"})");
    const auto error = expectCorvantaError([&] { run(session->signInWithReviewCode(QStringLiteral(" R-1 "), device)); });
    EXPECT_EQ(error.code(), CorvantaError::Code::signInFailed);
    // The expected status is 400 although the scripted reply is a 401, so this status is not the
    // raw HTTP status passed through.
    EXPECT_EQ(error.status(), 400);
    EXPECT_EQ(error.message(), QStringLiteral("That App Review code isn\u2019t valid or has expired."));
    // The code is sent as typed, leading and trailing spaces included; nothing trims it.
    EXPECT_EQ(jsonBody(*platform.last("POST", QStringLiteral("/v1/admin/review_login"))).value(QStringLiteral("code")).toString(),
              QStringLiteral(" R-1 "));
    EXPECT_FALSE(session->isSignedIn());
}

TEST_F(StaffSessionTest, AnAcceptedReviewCodeSignsIn) {
    platform.reply("POST", QStringLiteral("/v1/admin/review_login"), 200,
                   credentialJson(platform.baseUrl(), QStringLiteral("review"), QStringLiteral("aud-demo")));
    run(session->signInWithReviewCode(QStringLiteral("R-1"), device));
    EXPECT_EQ(credentials->load()->token, QStringLiteral("review"));
}

TEST_F(StaffSessionTest, ReviewCodesAreNeverOfferedOnAStoreInstall) {
    // A store install answers false before any request is made.
    EXPECT_FALSE(run(session->reviewCodeAvailable(corvanta::InstallSource::AppStore)));
    EXPECT_TRUE(platform.requests.empty());
}

TEST_F(StaffSessionTest, ReviewCodeOfferRetriesOnTheClock) {
    // The first two answers are a 500 and a body without "enabled". Neither yields an answer, so
    // the offer is asked three times, and the standing reply gives the true result.
    platform.queue("GET", QStringLiteral("/v1/admin/review_login"), platform::HttpReply::json(500, R"({})"));
    platform.queue("GET", QStringLiteral("/v1/admin/review_login"), platform::HttpReply::json(200, R"({"open":true})"));
    platform.reply("GET", QStringLiteral("/v1/admin/review_login"), 200, R"({"enabled":true})");
    bool answer = false;
    auto task = testsupport::start([](staffcore::AudienceManagementSession *s, bool *out) -> QCoro::Task<void> {
        *out = co_await s->reviewCodeAvailable(corvanta::InstallSource::TestFlight);
    }(session.get(), &answer));
    // The back-off doubles: 1000 ms, then 2000 ms. The test waits for exactly one pending sleeper
    // before it advances the fake clock. Without that wait, the advance could run before the sleep
    // is registered and would wake nothing.
    for (int wait : {1000, 2000}) {
        ASSERT_TRUE(testsupport::spinUntil([&] { return clock->pendingSleepers() == 1; }));
        EXPECT_EQ(clock->nextWakeIn(), std::chrono::milliseconds(wait));
        clock->advance(std::chrono::milliseconds(wait));
    }
    ASSERT_TRUE(testsupport::spinUntil([&] { return task.isFinished(); }));
    EXPECT_TRUE(answer);
    EXPECT_EQ(platform.count("GET", QStringLiteral("/v1/admin/review_login")), 3);
    EXPECT_FALSE(platform.last("GET", QStringLiteral("/v1/admin/review_login"))->hasHeader("Authorization"));
}

TEST_F(StaffSessionTest, TheDemoVenueIsNoneWhenOfflineOrUnreadable) {
    signInAs(QStringLiteral("t1"));
    // A missing route gives no demo venue rather than an error.
    EXPECT_FALSE(run(session->demoVenue())); // no route: 404
    platform.reply("GET", QStringLiteral("/v1/admin/demo"), 200, R"({"audience":{"id":"d"}})");
    // An audience without a name and subdomain also yields none here, while startDemoVenue turns
    // an unreadable answer into a decoding error.
    EXPECT_FALSE(run(session->demoVenue()));
    platform.reply("GET", QStringLiteral("/v1/admin/demo"), 200,
                   R"({"audience":{"id":"d","name":"Demo","subdomain":"quillet-demo"},"venue":null})");
    const auto demo = run(session->demoVenue());
    ASSERT_TRUE(demo);
    // The audience counts as a demo because its subdomain is exactly "quillet-demo". A null
    // "venue" decodes as no venue.
    EXPECT_TRUE(demo->audience.isDemo());
    EXPECT_FALSE(demo->venue);
}

TEST_F(StaffSessionTest, StartingTheDemoVenuePassesResetOn) {
    signInAs(QStringLiteral("t1"));
    platform.reply("POST", QStringLiteral("/v1/admin/demo"), 200,
                   R"({"audience":{"id":"d","name":"Demo","subdomain":"quillet-demo"},"venue":{"id":"v","name":"Room"}})");
    const auto demo = run(session->startDemoVenue(true));
    EXPECT_EQ(demo.venue->name, QStringLiteral("Room"));
    // The flag passed to startDemoVenue is the whole body, {"reset": true}.
    EXPECT_EQ(jsonBody(*platform.last("POST", QStringLiteral("/v1/admin/demo"))), (QJsonObject{{QStringLiteral("reset"), true}}));
    platform.reply("POST", QStringLiteral("/v1/admin/demo"), 200, R"({"venue":{}})");
    EXPECT_EQ(expectCorvantaError([&] { run(session->startDemoVenue(false)); }).code(), CorvantaError::Code::decoding);
}

TEST_F(StaffSessionTest, RemovingTheDemoVenueForgetsOnlyTheDemoAudience) {
    signInAs(QStringLiteral("t1"));
    // A 204 with an empty body counts as success for the removal.
    platform.reply("DELETE", QStringLiteral("/v1/admin/demo"), 204, {});
    const staffcore::ManagedAudience demo{QStringLiteral("d"), QStringLiteral("Demo"), QStringLiteral("quillet-demo")};
    const staffcore::ManagedAudience other{QStringLiteral("o"), QStringLiteral("Other"), QStringLiteral("other")};
    audiences->save(other);
    run(session->removeDemoVenue());
    // A stored audience that is not the demo one survives the removal.
    EXPECT_EQ(audiences->load(), other);
    audiences->save(demo);
    run(session->removeDemoVenue());
    EXPECT_FALSE(audiences->load());

    audiences->save(demo);
    // When the server fails, the error is thrown and the stored demo audience stays. The local
    // store is cleared only after a successful delete.
    platform.reply("DELETE", QStringLiteral("/v1/admin/demo"), 500, R"({"error":"internal"})");
    EXPECT_THROW(run(session->removeDemoVenue()), CorvantaError);
    EXPECT_EQ(audiences->load(), demo);
}

// ---- account deletion

TEST_F(StaffSessionTest, DeletingTheAccountSignsTheDeviceOut) {
    signInAs(QStringLiteral("t1"));
    audiences->save(staffcore::ManagedAudience{QStringLiteral("aud-1"), QStringLiteral("One"), QStringLiteral("one")});
    // The deletion is a mutation sent to the staffql route of the stored audience, "aud-1".
    platform.reply("POST", QStringLiteral("/v1/audience/aud-1/staffql"), 200, R"({"data":{"deleteAccount":{"deleted":true}}})");
    // A queued nullopt makes the sign-out request fail. deleteAccount still returns and clears
    // both stores.
    platform.queue("DELETE", QStringLiteral("/v1/token"), std::nullopt); // the sign-out fails: not reported
    run(session->deleteAccount());
    const auto *request = platform.last("POST", QStringLiteral("/v1/audience/aud-1/staffql"));
    EXPECT_EQ(jsonBody(*request).value(QStringLiteral("query")).toString(),
              QStringLiteral("mutation { deleteAccount(input: { confirm: true }) { deleted } }"));
    EXPECT_FALSE(credentials->load());
    EXPECT_FALSE(audiences->load());
}

TEST_F(StaffSessionTest, AnAccountNotDeletedChangesNothing) {
    signInAs(QStringLiteral("t1"));
    // A null deleteAccount result becomes signInFailed with its own message, and the credential is
    // kept.
    platform.reply("POST", QStringLiteral("/v1/audience/aud-1/staffql"), 200, R"({"data":{"deleteAccount":null}})");
    const auto error = expectCorvantaError([&] { run(session->deleteAccount()); });
    EXPECT_EQ(error.code(), CorvantaError::Code::signInFailed);
    EXPECT_EQ(error.message(), QStringLiteral("The account wasn\u2019t deleted."));
    EXPECT_TRUE(credentials->load());

    // An object without "deleted" is a decoding error, and again the credential is kept.
    platform.reply("POST", QStringLiteral("/v1/audience/aud-1/staffql"), 200, R"({"data":{"deleteAccount":{}}})");
    EXPECT_EQ(expectCorvantaError([&] { run(session->deleteAccount()); }).code(), CorvantaError::Code::decoding);
    EXPECT_TRUE(credentials->load());
}

TEST_F(StaffSessionTest, DeletingOnAPlatformSignInNeedsAnAudience) {
    // With no audience on the credential and none stored, deletion fails with missingConfiguration
    // before sending. setClientAudience then supplies the audience used in the path.
    signInAs(QStringLiteral("t1"), std::nullopt);
    EXPECT_EQ(expectCorvantaError([&] { run(session->deleteAccount()); }).code(), CorvantaError::Code::missingConfiguration);
    EXPECT_TRUE(platform.requests.empty());
    session->setClientAudience(QStringLiteral("aud-own"));
    platform.reply("POST", QStringLiteral("/v1/audience/aud-own/staffql"), 200, R"({"data":{"deleteAccount":{"deleted":true}}})");
    run(session->deleteAccount());
    EXPECT_EQ(platform.count("POST", QStringLiteral("/v1/audience/aud-own/staffql")), 1);
}

// ---- invitations

TEST_F(StaffSessionTest, InviteCodesStandAsOnePathSegment) {
    signInAs(QStringLiteral("t1"));
    // The route is registered under the decoded path, while the target checked below is the
    // encoded form actually sent.
    platform.on("GET", QStringLiteral("/v1/onboarding/AB/../CD?x"), [](const platform::HttpRequest &) {
        return platform::HttpReply::json(200, json::write(previewJson()));
    });
    const auto preview = run(session->onboardingPreview(staffcore::OnboardingApp::Quillet, QStringLiteral("AB/../CD?x")));
    EXPECT_EQ(preview.audience.id, QStringLiteral("aud-7"));
    const auto *request = platform.last("GET", QStringLiteral("/v1/onboarding/AB/../CD?x"));
    ASSERT_NE(request, nullptr);
    // The slash and the question mark are percent-encoded, so the code stays one path segment and
    // cannot climb paths or add a query.
    EXPECT_EQ(request->target, QByteArray("/v1/onboarding/AB%2F..%2FCD%3Fx"));
    EXPECT_FALSE(request->hasHeader("Authorization")); // the preview needs no sign-in


    // Dot segments would climb out of the invitation's path: refused before anything is sent.
    const size_t sent = platform.requests.size();
    // The empty code and the "." and ".." codes are each refused with invalid, and the request
    // count shows nothing was sent.
    for (const QString &code : {QString(), QStringLiteral("."), QStringLiteral("..")}) {
        const auto error = expectCorvantaError([&] {
            run(session->onboardingMatches(staffcore::OnboardingApp::Quillet, code, QStringLiteral("x")));
        });
        EXPECT_EQ(error.code(), CorvantaError::Code::invalid);
        EXPECT_EQ(error.message(), QStringLiteral("That invite code isn't valid."));
    }
    EXPECT_EQ(platform.requests.size(), sent);

    // A space is encoded as %20. An empty search text still sends "q", with an empty value. Unlike
    // the preview, the matches request carries the bearer.
    platform.reply("GET", QStringLiteral("/v1/onboarding/A B/matches"), 200, "{}");
    EXPECT_TRUE(run(session->onboardingMatches(staffcore::OnboardingApp::Quillet, QStringLiteral("A B"), QString())).isEmpty());
    const auto &matches = platform.requests.back();
    EXPECT_TRUE(matches.target.startsWith("/v1/onboarding/A%20B/matches?q")) << matches.target.data();
    EXPECT_TRUE(matches.query.hasQueryItem(QStringLiteral("q")));
    EXPECT_TRUE(matches.query.queryItemValue(QStringLiteral("q")).isEmpty());
    EXPECT_EQ(matches.header("Authorization"), QByteArray("Bearer t1"));
}

TEST_F(StaffSessionTest, AnAcceptanceAwaitingApprovalStoresNothing) {
    // An answer of "awaiting_approval" gives a Requested outcome. The credential stays "t1", no
    // audience is bound, and the existing listing choice becomes {"match_id": "v-1"}.
    signInAs(QStringLiteral("t1"), std::nullopt);
    platform.reply("POST", QStringLiteral("/v1/onboarding/CODE/accept"), 200, json::write(previewJson(QStringLiteral("awaiting_approval"))));
    const auto outcome = run(session->acceptOnboarding(staffcore::OnboardingApp::Quillet, QStringLiteral("CODE"),
                                                       staffcore::OnboardingListingChoice::existing(QStringLiteral("v-1"))));
    EXPECT_EQ(outcome.kind(), staffcore::OnboardingOutcome::Kind::Requested);
    EXPECT_TRUE(outcome.preview()->isAwaitingApproval());
    EXPECT_EQ(jsonBody(*platform.last("POST", QStringLiteral("/v1/onboarding/CODE/accept"))),
              (QJsonObject{{QStringLiteral("match_id"), QStringLiteral("v-1")}}));
    EXPECT_EQ(credentials->load()->token, QStringLiteral("t1"));
    EXPECT_FALSE(session->boundAudienceID());

    // Without a listing choice, the same awaiting reply is an error. Its message adds the waiting
    // note to the decoding text.
    const auto error = expectCorvantaError([&] {
        run(session->acceptOnboarding(staffcore::OnboardingApp::Quillet, QStringLiteral("CODE")));
    });
    EXPECT_EQ(error.message(),
              QStringLiteral("The server sent a response the app didn't understand. The invite is waiting for a curator"));
}

TEST_F(StaffSessionTest, AJoinedAcceptanceSignsInForTheAudience) {
    signInAs(QStringLiteral("t1"), std::nullopt);
    // Three status variants are tried: "joined", the non-string 7, and no status at all. Each one
    // is treated as joined when the answer carries a credential and tenant.
    for (const QJsonValue &status : {QJsonValue(QStringLiteral("joined")), QJsonValue(7), QJsonValue(QJsonValue::Undefined)}) {
        QJsonObject answer = QJsonDocument::fromJson(credentialJson(platform.baseUrl(), QStringLiteral("t-joined"),
                                                                    QStringLiteral("aud-7")))
                                 .object();
        answer.insert(QStringLiteral("tenant"),
                      QJsonObject{{QStringLiteral("audience"), previewJson().value(QStringLiteral("audience"))}});
        answer.insert(QStringLiteral("role"), QStringLiteral("staff"));
        answer.insert(QStringLiteral("subject"), QJsonObject{{QStringLiteral("type"), QStringLiteral("Venue")},
                                                             {QStringLiteral("id"), QStringLiteral("v-1")}});
        if (!status.isUndefined()) {
            answer.insert(QStringLiteral("status"), status);
        }
        platform.reply("POST", QStringLiteral("/v1/onboarding/CODE/accept"), 200, json::write(answer));
        // The stored credential and audience are reset on each pass, so every check sees only this
        // pass's acceptance.
        credentials->save(credential(platform.baseUrl(), QStringLiteral("t1"), std::nullopt));
        audiences->remove();
        const auto acceptance = run(session->acceptOnboarding(staffcore::OnboardingApp::Larkhaven, QStringLiteral("CODE")));
        EXPECT_EQ(acceptance.audience.id, QStringLiteral("aud-7"));
        EXPECT_EQ(acceptance.role, QStringLiteral("staff"));
        EXPECT_TRUE(acceptance.subject.isVenue());
        EXPECT_EQ(credentials->load()->token, QStringLiteral("t-joined"));
        EXPECT_EQ(audiences->load()->id, QStringLiteral("aud-7"));
        EXPECT_EQ(session->boundAudienceID(), QStringLiteral("aud-7"));
        // Accepting without a listing choice sends an empty body.
        EXPECT_TRUE(platform.last("POST", QStringLiteral("/v1/onboarding/CODE/accept"))->body.isEmpty());
    }
}

TEST_F(StaffSessionTest, ClaimingSendsTheBearer) {
    signInAs(QStringLiteral("t1"));
    platform.reply("POST", QStringLiteral("/v1/onboarding/CODE/claim"), 200, json::write(previewJson()));
    // Claiming, unlike the preview, sends the stored bearer.
    run(session->claimOnboarding(staffcore::OnboardingApp::Quillet, QStringLiteral("CODE")));
    EXPECT_EQ(platform.last("POST", QStringLiteral("/v1/onboarding/CODE/claim"))->header("Authorization"),
              QByteArray("Bearer t1"));
}
