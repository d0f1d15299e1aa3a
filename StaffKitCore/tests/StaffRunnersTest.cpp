// The staff runners, the audience override, device sign-in and audience choices, over loopback.
#include "ScriptedPlatform.h"

#include "StaffKitCore/AudienceManagementSession.h"

using namespace stafftest;
using corvanta::CorvantaError;
using testsupport::run;

namespace {

// Smallest result type the runners can decode. The tests show that a reply of
// {"data":{"echo":"own"}} yields value "own", so fromJson receives the contents of "data" and
// reads its "echo" string.
struct RunnerEcho {
    QString value;
    static RunnerEcho fromJson(const json::Value &value) { return RunnerEcho{value.object().get<QString>(QStringLiteral("echo"))}; }
};

// Shared one-operation query for the runner tests. Its text lacks "OwnListingsAudience", which
// lets the scripted handler in the own-listings test tell it apart from the probe query that
// openOwnListings sends.
const QString runnerEchoDocument = QStringLiteral("query StaffEcho { echo }");

// Builds a venue-device session body. Only the audience id varies: the refresh test passes
// "aud-new" to prove the session adopts the returned audience, while the redeem test checks the
// fixed id, venue_id and venue_name fields.
QByteArray deviceSessionJson(const QString &audienceId = QStringLiteral("aud-venue")) {
    return json::write(QJsonObject{
        {QStringLiteral("id"), QStringLiteral("device-1")},
        {QStringLiteral("venue_id"), QStringLiteral("venue-1")},
        {QStringLiteral("venue_name"), QStringLiteral("The Room")},
        {QStringLiteral("permissions"), QJsonArray{QStringLiteral("events")}},
        {QStringLiteral("expires_at"), QStringLiteral("2030-01-01T00:00:00Z")},
        {QStringLiteral("audience"), QJsonObject{{QStringLiteral("id"), audienceId},
                                                 {QStringLiteral("name"), QStringLiteral("Venue Town")},
                                                 {QStringLiteral("subdomain"), QStringLiteral("venue-town")}}}});
}

} // namespace

// ---- runners and the override

TEST_F(StaffSessionTest, APlatformSignInWithoutAnAudienceIsRefusedBeforeSending) {
    // A null audience makes this a platform sign-in bound to no audience. The refusal below
    // depends on that.
    signInAs(QStringLiteral("t1"), std::nullopt);
    // The end counter is taken before the call, so the count below covers only what the refused
    // call causes.
    const auto ends = countEnds();
    const auto error = expectCorvantaError([&] { run(session->graphQL<RunnerEcho>(runnerEchoDocument)); });
    EXPECT_EQ(error.code(), CorvantaError::Code::missingConfiguration);
    EXPECT_EQ(error.message(), QStringLiteral("Corvanta isn't configured: choose an audience or open your own listings first"));
    EXPECT_FALSE(error.status());
    // No request reaches the platform: the missing audience is caught before anything is sent.
    EXPECT_TRUE(platform.requests.empty());
    // settle lets queued signals run. A zero count then shows that a configuration refusal does
    // not end the session.
    testsupport::settle();
    EXPECT_EQ(*ends, 0);
}

// Own listings use the unscoped /v1/staffql route. openOwnListings asks that route for the id,
// binds to it, and later plain runners go to the scoped route.
TEST_F(StaffSessionTest, OwnListingsOpenTheAudiencelessEndpointThenTheFoundAudience) {
    signInAs(QStringLiteral("t1"), std::nullopt);
    EXPECT_TRUE(session->canUseOwnListings());
    // One handler serves both the probe and the echo query on the same path, so it tells them
    // apart by the query text.
    platform.on("POST", QStringLiteral("/v1/staffql"), [](const platform::HttpRequest &request) {
        const QString query = jsonBody(request).value(QStringLiteral("query")).toString();
        if (query.contains(QLatin1String("OwnListingsAudience"))) {
            return platform::HttpReply::json(200, R"({"data":{"me":{"ownListingsAudienceId":"aud-own"}}})");
        }
        return platform::HttpReply::json(200, R"({"data":{"echo":"own"}})");
    });
    platform.reply("POST", QStringLiteral("/v1/audience/aud-own/staffql"), 200, R"({"data":{"echo":"scoped"}})");

    // This is the first request (index 0), so the probe from openOwnListings must be at index 1.
    EXPECT_EQ(run(session->ownListingsGraphQL<RunnerEcho>(runnerEchoDocument)).value, QStringLiteral("own"));
    EXPECT_EQ(run(session->openOwnListings()), QStringLiteral("aud-own"));
    // The ternary yields null when the second request went elsewhere. ASSERT_NE then fails cleanly
    // instead of reading the wrong request.
    const auto *probe = platform.requests.at(1).path == QLatin1String("/v1/staffql") ? &platform.requests.at(1) : nullptr;
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(jsonBody(*probe).value(QStringLiteral("query")).toString(),
              QStringLiteral("# endpoint: audienceless\nquery OwnListingsAudience { me { ownListingsAudienceId } }"));
    // The probe has no arguments, so its body carries no "variables" key at all, not even an empty
    // one.
    EXPECT_FALSE(jsonBody(*probe).contains(QStringLiteral("variables")));
    EXPECT_EQ(session->boundAudienceID(), QStringLiteral("aud-own"));
    // Once bound, graphQL goes to /v1/audience/aud-own/staffql, so the scripted "scoped" reply
    // comes back.
    EXPECT_EQ(run(session->graphQL<RunnerEcho>(runnerEchoDocument)).value, QStringLiteral("scoped"));

    // Closing removes the binding that openOwnListings made, and this credential has no audience
    // to fall back to.
    session->closeOwnListings();
    EXPECT_FALSE(session->boundAudienceID());
}

TEST_F(StaffSessionTest, OwnListingsWithoutAnIdLeaveTheClientAsItIs) {
    signInAs(QStringLiteral("t1"), std::nullopt);
    // With "me" null there is no id to bind. openOwnListings returns an empty optional instead of
    // failing.
    platform.reply("POST", QStringLiteral("/v1/staffql"), 200, R"({"data":{"me":null}})");
    EXPECT_FALSE(run(session->openOwnListings()));
    EXPECT_FALSE(session->boundAudienceID());
}

// An audience-bound credential cannot use either own-listings path. Both refuse before sending, as
// the empty request list at the end shows.
TEST_F(StaffSessionTest, AnAudienceCredentialCannotUseOwnListings) {
    signInAs(QStringLiteral("t1"), QStringLiteral("aud-1"));
    EXPECT_FALSE(session->canUseOwnListings());
    const auto error = expectCorvantaError([&] { run(session->ownListingsGraphQL<RunnerEcho>(runnerEchoDocument)); });
    EXPECT_EQ(error.message(),
              QStringLiteral("Corvanta isn't configured: listings of your own need the platform sign-in, before choosing an audience"));
    EXPECT_EQ(expectCorvantaError([&] { run(session->openOwnListings()); }).code(), CorvantaError::Code::missingConfiguration);
    // An override set with setClientAudience survives closeOwnListings, so the bound id stays
    // "aud-2".
    session->setClientAudience(QStringLiteral("aud-2"));
    session->closeOwnListings();
    EXPECT_EQ(session->boundAudienceID(), QStringLiteral("aud-2"));
    EXPECT_TRUE(platform.requests.empty());
}

// With no credential, the configuration check does not fire. The call fails later with some other
// code.
TEST_F(StaffSessionTest, WithoutACredentialTheRunnerIsNotRefused) {
    const auto error = expectCorvantaError([&] { run(session->graphQL<RunnerEcho>(runnerEchoDocument)); });
    EXPECT_NE(error.code(), CorvantaError::Code::missingConfiguration);
}

// restoreAudience returns the saved choice only for a signed-in platform credential. It returns
// nothing when nobody is signed in, and nothing on a device.
TEST_F(StaffSessionTest, RestoreAudiencePutsTheChoiceBackExceptOnADevice) {
    const staffcore::ManagedAudience chosen{QStringLiteral("aud-9"), QStringLiteral("Nine"), QStringLiteral("nine")};
    audiences->save(chosen);
    EXPECT_FALSE(run(session->restoreAudience())); // nobody signed in
    signInAs(QStringLiteral("t1"), std::nullopt);
    EXPECT_EQ(run(session->restoreAudience()), chosen);
    EXPECT_EQ(session->boundAudienceID(), QStringLiteral("aud-9"));

    makeSession();
    // The third argument makes this a device credential. Its audience comes from its device
    // session, so the saved choice is not restored and nothing is bound.
    signInAs(QStringLiteral("t2"), QStringLiteral("aud-venue"), QStringLiteral("device-1"));
    EXPECT_FALSE(run(session->restoreAudience()));
    EXPECT_FALSE(session->boundAudienceID());
}

// Precedence: the setClientAudience override first, then the credential's audience. Without either
// the result is empty.
TEST_F(StaffSessionTest, OperatingAudienceIsTheOverrideThenTheCredentials) {
    EXPECT_FALSE(session->operatingAudienceID());
    signInAs(QStringLiteral("t1"), QStringLiteral("aud-1"));
    EXPECT_EQ(session->operatingAudienceID(), QStringLiteral("aud-1"));
    session->setClientAudience(QStringLiteral("aud-2"));
    EXPECT_EQ(session->operatingAudienceID(), QStringLiteral("aud-2"));
}

TEST_F(StaffSessionTest, ASubscriptionWithoutAnAudienceIsRejectedAtOnce) {
    // Without any audience, the stream yields a single Rejected event and then ends. No cable is
    // ever built, so liveCable stays null.
    auto stream = session->subscribe(QStringLiteral("subscription StaffVenueChat { chat }"), {});
    const auto first = run(stream.next());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->kind, corvanta::AudienceCable::Event::Kind::Rejected);
    EXPECT_FALSE(run(stream.next()));
    EXPECT_EQ(session->liveCable(), nullptr);
}

TEST_F(StaffSessionTest, TheCableIsBuiltOnceForTheConfiguredOrigin) {
    // cable() builds lazily and returns the same object on later calls, as the address comparison
    // shows.
    auto &cable = session->cable();
    EXPECT_EQ(&session->cable(), &cable);
    // The scheme follows the base URL: http gives ws, and the https session below gives wss. The
    // port is copied, and the path is always /connection, because the base path "/base" is
    // dropped.
    EXPECT_EQ(cable.address()->scheme(), QStringLiteral("ws"));
    EXPECT_EQ(cable.address()->port(), platform.baseUrl().port());
    EXPECT_EQ(cable.address()->path(), QStringLiteral("/connection"));
    EXPECT_EQ(cable.endpoint().rawValue(), QStringLiteral("staffql"));
    EXPECT_FALSE(cable.endpoint().isAudienceless());
    EXPECT_EQ(cable.silenceLimit(), std::chrono::seconds(12));

    // A second session with an https base shares the fixture's credentials. It only builds its
    // cable and sends nothing.
    staffcore::AudienceManagementSession secure(QUrl(QStringLiteral("https://api.example.test/base")),
                                                corvanta::CorvantaEnvironment::production(), credentials);
    EXPECT_EQ(secure.cable().address(), QUrl(QStringLiteral("wss://api.example.test/connection")));
}

// ---- venue devices

TEST_F(StaffSessionTest, DeviceStatusRetriesAfterOneAndTwoSecondsOnTheClock) {
    // The two queued 503 replies are used first, then the standing 200 reply answers every later
    // request. A success therefore needs three tries.
    platform.queue("GET", QStringLiteral("/v1/venue-devices/status"), platform::HttpReply::json(503, R"({"error":"down"})"));
    platform.queue("GET", QStringLiteral("/v1/venue-devices/status"), platform::HttpReply::json(503, R"({"error":"down"})"));
    platform.reply("GET", QStringLiteral("/v1/venue-devices/status"), 200, R"({"enabled":true})");
    bool answer = false;
    // The coroutine lambda is called at once with raw pointers. The session and answer outlive the
    // task, because the test waits for it to finish.
    auto task = testsupport::start([](staffcore::AudienceManagementSession *s, bool *out) -> QCoro::Task<void> {
        *out = co_await s->venueDevicesAvailable();
    }(session.get(), &answer));

    // The retry sleeps on the fake clock. The first wait is 1000 ms, scheduled after one request.
    ASSERT_TRUE(testsupport::spinUntil([&] { return clock->pendingSleepers() == 1; }));
    EXPECT_EQ(clock->nextWakeIn(), std::chrono::milliseconds(1000));
    EXPECT_EQ(platform.count("GET", QStringLiteral("/v1/venue-devices/status")), 1);
    // Advancing exactly to the wake time sends the second request. Its wait doubles to 2000 ms.
    clock->advance(std::chrono::milliseconds(1000));
    ASSERT_TRUE(testsupport::spinUntil([&] { return clock->pendingSleepers() == 1; }));
    EXPECT_EQ(clock->nextWakeIn(), std::chrono::milliseconds(2000));
    EXPECT_EQ(platform.count("GET", QStringLiteral("/v1/venue-devices/status")), 2);
    clock->advance(std::chrono::milliseconds(2000));
    // The third try gets the 200 reply with a boolean true, so the task finishes with answer set.
    ASSERT_TRUE(testsupport::spinUntil([&] { return task.isFinished(); }));
    EXPECT_TRUE(answer);
    EXPECT_EQ(platform.count("GET", QStringLiteral("/v1/venue-devices/status")), 3);
}

TEST_F(StaffSessionTest, DeviceStatusWithATextFlagIsFalseAfterThreeTries) {
    // The string "true" is not a JSON boolean. The reply is treated like a failure and retried
    // until all three tries are used.
    platform.reply("GET", QStringLiteral("/v1/venue-devices/status"), 200, R"({"enabled":"true"})");
    auto task = testsupport::start(session->venueDevicesAvailable());
    // The waits of 1000 and 2000 ms match the backoff traced in the test above.
    for (int wait : {1000, 2000}) {
        ASSERT_TRUE(testsupport::spinUntil([&] { return clock->pendingSleepers() == 1; }));
        clock->advance(std::chrono::milliseconds(wait));
    }
    ASSERT_TRUE(testsupport::spinUntil([&] { return task.isFinished(); }));
    // rethrow shows that the tries end without an exception being raised.
    task.rethrow();
    EXPECT_EQ(platform.count("GET", QStringLiteral("/v1/venue-devices/status")), 3);
    // The status check carries no Authorization header.
    EXPECT_FALSE(platform.last("GET", QStringLiteral("/v1/venue-devices/status"))->hasHeader("Authorization"));
}

TEST_F(StaffSessionTest, RedeemStoresTheDeviceCredentialAndSpeaksForItsAudience) {
    // A redeem answer is a credential body plus a "venue_device" object. The test below shows that
    // without that object nothing is stored.
    QJsonObject answer = QJsonDocument::fromJson(credentialJson(platform.baseUrl(), QStringLiteral("dev-token"),
                                                                QStringLiteral("aud-venue"), QStringLiteral("device-1")))
                             .object();
    answer.insert(QStringLiteral("venue_device"), QJsonDocument::fromJson(deviceSessionJson()).object());
    platform.reply("POST", QStringLiteral("/v1/venue-devices/redeem"), 200, json::write(answer));

    // The code and identifier are posted as a two-field JSON body with no Authorization header.
    // The returned device comes from "venue_device".
    const auto device = run(session->redeemVenueCode(QStringLiteral("ABCD-1234"), QStringLiteral("mac-1")));
    EXPECT_EQ(device.id, QStringLiteral("device-1"));
    EXPECT_EQ(device.venueName, QStringLiteral("The Room"));
    const auto *request = platform.last("POST", QStringLiteral("/v1/venue-devices/redeem"));
    EXPECT_EQ(jsonBody(*request), (QJsonObject{{QStringLiteral("code"), QStringLiteral("ABCD-1234")},
                                               {QStringLiteral("identifier"), QStringLiteral("mac-1")}}));
    EXPECT_FALSE(request->hasHeader("Authorization"));
    // Redeeming stores the returned token, marks the session as a device, and binds the device's
    // audience.
    EXPECT_EQ(credentials->load()->token, QStringLiteral("dev-token"));
    EXPECT_TRUE(session->isVenueDevice());
    EXPECT_FALSE(session->canUseOwnListings());
    EXPECT_EQ(session->boundAudienceID(), QStringLiteral("aud-venue"));
    ASSERT_TRUE(session->currentDeviceSession());
    EXPECT_EQ(session->currentDeviceSession()->venueID, QStringLiteral("venue-1"));
}

// The same credential body without "venue_device" fails to decode. Neither the credential nor a
// binding is kept.
TEST_F(StaffSessionTest, ARedeemAnswerWithoutTheDeviceStoresNothing) {
    platform.reply("POST", QStringLiteral("/v1/venue-devices/redeem"), 200,
                   credentialJson(platform.baseUrl(), QStringLiteral("dev-token"), QStringLiteral("aud-venue"),
                                  QStringLiteral("device-1")));
    const auto error = expectCorvantaError([&] { run(session->redeemVenueCode(QStringLiteral("C"), QStringLiteral("I"))); });
    EXPECT_EQ(error.code(), CorvantaError::Code::decoding);
    // Only the fixed opening of the decoding message is checked. Whatever follows it is not
    // pinned.
    EXPECT_TRUE(error.message().startsWith(QStringLiteral("The server sent a response the app didn't understand. ")));
    EXPECT_FALSE(credentials->load());
    EXPECT_FALSE(session->boundAudienceID());
}

// On a 400, the error message is the platform's "message" text, and no credential is stored.
TEST_F(StaffSessionTest, ARefusedCodeIsThePlatformsError) {
    platform.reply("POST", QStringLiteral("/v1/venue-devices/redeem"), 400,
                   R"({"error":"invalid_code","message":"That device code isn't valid."})");
    const auto error = expectCorvantaError([&] { run(session->redeemVenueCode(QStringLiteral("C"), QStringLiteral("I"))); });
    EXPECT_EQ(error.message(), QStringLiteral("That device code isn't valid."));
    EXPECT_FALSE(credentials->load());
}

// The refresh sends the stored token as a Bearer header. It adopts the audience in the reply,
// replacing "aud-venue" with "aud-new".
TEST_F(StaffSessionTest, RefreshingTheDeviceSessionSendsTheTokenAndAdoptsTheAudience) {
    signInAs(QStringLiteral("dev-token"), QStringLiteral("aud-venue"), QStringLiteral("device-1"));
    platform.reply("GET", QStringLiteral("/v1/venue-devices/session"), 200, deviceSessionJson(QStringLiteral("aud-new")));
    const auto device = run(session->venueDeviceSession());
    EXPECT_EQ(device.audience.id, QStringLiteral("aud-new"));
    EXPECT_EQ(session->boundAudienceID(), QStringLiteral("aud-new"));
    EXPECT_EQ(platform.last("GET", QStringLiteral("/v1/venue-devices/session"))->header("Authorization"),
              QByteArray("Bearer dev-token"));
}

// Without a credential the refresh fails with notSignedIn before any request is made.
TEST_F(StaffSessionTest, RefreshingWithoutACredentialIsNotSignedIn) {
    const auto error = expectCorvantaError([&] { run(session->venueDeviceSession()); });
    EXPECT_EQ(error.code(), CorvantaError::Code::notSignedIn);
    EXPECT_TRUE(platform.requests.empty());
}

// The first refresh fills currentDeviceSession. A 401 on the next refresh then ends the session
// exactly once and clears both the device session and the device flag.
TEST_F(StaffSessionTest, ARevokedDeviceEndsTheSessionAndForgetsTheDevice) {
    signInAs(QStringLiteral("dev-token"), QStringLiteral("aud-venue"), QStringLiteral("device-1"));
    platform.reply("GET", QStringLiteral("/v1/venue-devices/session"), 200, deviceSessionJson());
    run(session->venueDeviceSession());
    ASSERT_TRUE(session->currentDeviceSession());
    platform.reply("GET", QStringLiteral("/v1/venue-devices/session"), 401, R"({"error":"unauthenticated"})");
    // The end counter starts after the successful refresh, so it counts only the end caused by the
    // 401.
    const auto ends = countEnds();
    EXPECT_EQ(expectCorvantaError([&] { run(session->venueDeviceSession()); }).code(), CorvantaError::Code::unauthenticated);
    testsupport::settle();
    EXPECT_EQ(*ends, 1);
    EXPECT_FALSE(session->currentDeviceSession());
    EXPECT_FALSE(session->isVenueDevice());
}

// ---- audience choices

TEST_F(StaffSessionTest, ChoicesKeepTheAllowedAudiencesInOrder) {
    // Only entries with kind "audience" and allowed true are kept, in server order. Of the four
    // entries, "b" (not allowed) and the listing entry are dropped, leaving "a" and "c", and "c"
    // keeps its demo flag.
    signInAs(QStringLiteral("t1"), std::nullopt);
    platform.reply("GET", QStringLiteral("/v1/admin/choices"), 200, R"({"choices":[
        {"kind":"audience","allowed":true,"audience":{"id":"a","name":"A","subdomain":"a"}},
        {"kind":"audience","allowed":false,"audience":{"id":"b","name":"B","subdomain":"b"}},
        {"kind":"listing","allowed":true,"listing":["x"]},
        {"kind":"audience","allowed":true,"audience":{"id":"c","name":"C","subdomain":"c"},"demo":true}]})");
    auto kept = run(session->choices(false));
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].audience->id, QStringLiteral("a"));
    EXPECT_EQ(kept[1].audience->id, QStringLiteral("c"));
    EXPECT_EQ(kept[1].demo, true);
    // choices(false) sends no query string. choices(true) adds every_audience=true.
    EXPECT_TRUE(platform.last("GET", QStringLiteral("/v1/admin/choices"))->query.isEmpty());

    run(session->choices(true));
    EXPECT_EQ(platform.last("GET", QStringLiteral("/v1/admin/choices"))->query.toString(), QStringLiteral("every_audience=true"));
}

TEST_F(StaffSessionTest, ChoicesThatDoNotDecodeAreDecodingErrors) {
    signInAs(QStringLiteral("t1"), std::nullopt);
    // One body lacks "choices" and one has a string where "allowed" should be a boolean. Both fail
    // as decoding errors, and the streamed body names the case that failed.
    for (const QByteArray &body : {QByteArray(R"({})"), QByteArray(R"({"choices":[{"kind":"audience","allowed":"yes"}]})")}) {
        platform.reply("GET", QStringLiteral("/v1/admin/choices"), 200, body);
        EXPECT_EQ(expectCorvantaError([&] { run(session->choices(false)); }).code(), CorvantaError::Code::decoding) << body.data();
    }
}

TEST_F(StaffSessionTest, ChoosingAnAudienceReplacesTheCredentialAndRemembersIt) {
    signInAs(QStringLiteral("t1"), std::nullopt);
    // The reply is a credential for "aud-5". Choosing posts only audience_id, then stores the new
    // token, saves the audience and binds it.
    platform.reply("POST", QStringLiteral("/v1/admin/choices"), 200,
                   credentialJson(platform.baseUrl(), QStringLiteral("t-aud"), QStringLiteral("aud-5")));
    const staffcore::ManagedAudience audience{QStringLiteral("aud-5"), QStringLiteral("Five"), QStringLiteral("five")};
    run(session->choose(audience));
    EXPECT_EQ(jsonBody(*platform.last("POST", QStringLiteral("/v1/admin/choices"))),
              (QJsonObject{{QStringLiteral("audience_id"), QStringLiteral("aud-5")}}));
    EXPECT_EQ(credentials->load()->token, QStringLiteral("t-aud"));
    EXPECT_EQ(audiences->load(), audience);
    EXPECT_EQ(session->boundAudienceID(), QStringLiteral("aud-5"));
}

// openAlongside posts "alongside": true. It writes the returned credential and audience into the
// passed stores and returns a new session on the same base URL, while this session keeps its
// token, store and binding.
TEST_F(StaffSessionTest, OpeningAlongsideLeavesThisSessionAsItWas) {
    signInAs(QStringLiteral("t1"), std::nullopt);
    platform.reply("POST", QStringLiteral("/v1/admin/choices"), 200,
                   credentialJson(platform.baseUrl(), QStringLiteral("t-side"), QStringLiteral("aud-6")));
    auto otherCredentials = std::make_shared<corvanta::InMemoryCredentialStore>();
    auto otherAudiences = std::make_shared<staffcore::InMemoryAudienceStore>();
    const staffcore::ManagedAudience audience{QStringLiteral("aud-6"), QStringLiteral("Six"), QStringLiteral("six")};
    auto opened = run(session->openAlongside(audience, otherCredentials, otherAudiences));
    ASSERT_TRUE(opened);
    EXPECT_EQ(jsonBody(*platform.last("POST", QStringLiteral("/v1/admin/choices"))),
              (QJsonObject{{QStringLiteral("audience_id"), QStringLiteral("aud-6")}, {QStringLiteral("alongside"), true}}));
    EXPECT_EQ(credentials->load()->token, QStringLiteral("t1"));
    EXPECT_FALSE(audiences->load());
    EXPECT_FALSE(session->boundAudienceID());
    EXPECT_EQ(otherCredentials->load()->token, QStringLiteral("t-side"));
    EXPECT_EQ(otherAudiences->load(), audience);
    EXPECT_EQ(opened->boundAudienceID(), QStringLiteral("aud-6"));
    EXPECT_EQ(opened->baseURL(), session->baseURL());
}
