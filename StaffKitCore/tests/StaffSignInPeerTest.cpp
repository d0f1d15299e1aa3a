// The staff session's sign-ins, the demo venue and staff invitations end to end against the local
// stand-in of the platform: each sign-in path a staff app offers, the Instagram authorize page and
// its callback, App Review's code and demo venue, and an invitee who opens, claims and accepts an
// invite.
#include "StaffKitCore/AudienceManagementSession.h"
#include "StaffKitCore/InstagramOAuth.h"

#include "standin/StandIn.h"

#include "SessionEnds.h"

#include "AudienceCore/testsupport/ExpectError.h"

#include "platform/Clock.h"
#include "platform/SecretStore.h"
#include "platform/testsupport/Run.h"

#include <QNetworkAccessManager>

#include <gtest/gtest.h>

using corvanta::CorvantaError;
using staffcore::AudienceManagementSession;
using staffcore::OnboardingApp;
using testsupport::failureOf;
using testsupport::run;

namespace {

// The service identifier given to both AudienceManagementSession::staff and InstagramOAuth.
const QString appService = QStringLiteral("com.corvanta.quillet");
// An Apple identity token that standIn accepts. The sign-in tests expect it to resolve to
// user-manager.
const QString appleToken = QStringLiteral("demo-apple-identity-token");

// Each test gets a fresh standIn loaded with the demo-venue fixtures and listening, plus a session
// whose environment map carries standIn's URL under CV_UI_TEST_API_URL.
// TheDemoVenueIsRefusedWithoutAStaffSignIn relies on that session starting with no staff sign-in.
class StaffSignInPeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        standIn.loadFixtures(QStringLiteral(CORVANTA_STANDIN_FIXTURES "/demo-venue"));
        // An ASSERT in SetUp stops the test before any request if standIn cannot listen.
        ASSERT_TRUE(standIn.listen());
        session = AudienceManagementSession::staff(corvanta::CorvantaEnvironment::production(), appService,
                                                   {{QStringLiteral("CV_UI_TEST_SIGNED_OUT"), QStringLiteral("1")},
                                                    {QStringLiteral("CV_UI_TEST_API_URL"), standIn.baseUrl().toString()}},
                                                   secrets, network, clock);
    }

    // Gives an empty string when nothing is stored, so user comparisons fail instead of
    // dereferencing an empty optional.
    QString storedUser() const {
        const auto credential = session->credentialStore()->load();
        return credential ? credential->userId : QString();
    }

    // Follows the authorize URL through standIn and returns the callback it redirects to. Full
    // encoding keeps the query as sent, for InstagramOAuth::ticket to parse.
    QString approveInBrowser(const QUrl &authorize) {
        return run(standin::StandIn::callbackFrom(*network, authorize)).toString(QUrl::FullyEncoded);
    }

    // Needs at least one recorded request to the path, since it reads the last one.
    QJsonObject lastBody(const QString &path) const { return standIn.requests(path).last().bodyObject(); }

    // The shared counter is bumped on each session end, so it can be read after settle.
    std::shared_ptr<int> countEnds() { return testsupport::countSessionEnds(*session); }

    // Declared before standIn, which is constructed with it, so member order guarantees it exists
    // first.
    std::shared_ptr<platform::FakeClock> clock = std::make_shared<platform::FakeClock>();
    std::shared_ptr<platform::InMemorySecretStore> secrets = std::make_shared<platform::InMemorySecretStore>();
    // Declared before session, so the session is destroyed before the network manager and standIn
    // it uses.
    std::shared_ptr<QNetworkAccessManager> network = std::make_shared<QNetworkAccessManager>();
    standin::StandIn standIn{clock};
    std::unique_ptr<AudienceManagementSession> session;
    // The device sent with each sign-in and link call, reporting version 0.82.0.
    const corvanta::DeviceDescription device{QStringLiteral("mac-studio-1"), QStringLiteral("desktop"), std::nullopt,
                                             QStringLiteral("0.82.0"), QStringLiteral("82")};
};

} // namespace

// Each case starts signed out with an empty record. It must then be signed in as user-manager
// after exactly one 200 request to its own path, sent without Authorization but with standIn's API
// version header.
TEST_F(StaffSignInPeerTest, EverySignInAStaffAppOffersReachesThePlatform) {
    struct Case {
        const char *name;
        QString path;
        std::function<QCoro::Task<void>(AudienceManagementSession &)> signIn;
    };
    // A copy captured by value, so each lambda holds its own device description.
    const auto dev = device;
    const Case cases[] = {
        {"Facebook access token", QStringLiteral("/v1/token"),
         [dev](AudienceManagementSession &s) { return s.signInWithFacebookToken(QStringLiteral("demo-facebook-token"), dev); }},
        {"Facebook web sign-in code", QStringLiteral("/v1/token"),
         [dev](AudienceManagementSession &s) {
             return s.signInWithCode(QStringLiteral("demo-oauth-code"), QStringLiteral("corvanta-staff://facebook"), dev);
         }},
        {"Sign in with Apple", QStringLiteral("/v1/token/apple"),
         [dev](AudienceManagementSession &s) { return s.signInWithApple(appleToken, QStringLiteral("Ana"), QStringLiteral("Lee"), dev); }},
        {"App Review code", QStringLiteral("/v1/admin/review_login"),
         [dev](AudienceManagementSession &s) { return s.signInWithReviewCode(QStringLiteral("REVIEW-2026"), dev); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Signing out first lets each case start signed out whatever the previous case left.
        run(session->signOut());
        standIn.clearRecords();
        ASSERT_FALSE(session->isSignedIn());
        run(c.signIn(*session));
        EXPECT_TRUE(session->isSignedIn());
        EXPECT_EQ(storedUser(), QStringLiteral("user-manager"));
        const auto sent = standIn.requests(c.path);
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent[0].status, 200);
        EXPECT_FALSE(sent[0].hasHeader("Authorization"));
        EXPECT_EQ(sent[0].header("X-Corvanta-API-Version"), QByteArray(standin::StandIn::apiVersion));
    }
}

// Each refused sign-in fails with its own kind: a bad Apple token gives signInRejected, an expired
// review code gives signInFailed with its message, and an unknown Instagram ticket gives status
// 400. None of them leaves the session signed in.
TEST_F(StaffSignInPeerTest, SignInsThePlatformRefusesReachTheCallerAsTheirOwnErrors) {
    const CorvantaError apple = failureOf(session->signInWithApple(QStringLiteral("not-an-apple-token"), std::nullopt,
                                                                  std::nullopt, device));
    EXPECT_EQ(apple.code(), CorvantaError::Code::signInRejected);
    const CorvantaError review = failureOf(session->signInWithReviewCode(QStringLiteral("REVIEW-1999"), device));
    EXPECT_EQ(review.code(), CorvantaError::Code::signInFailed);
    EXPECT_EQ(review.message(), QStringLiteral("That App Review code isn\u2019t valid or has expired."));
    const CorvantaError instagram = failureOf(session->signInWithInstagram(QStringLiteral("made-up-ticket"),
                                                                           staffcore::InstagramOAuth::randomVerifier(), device));
    EXPECT_EQ(instagram.status(), 400);
    EXPECT_FALSE(session->isSignedIn());
}

// The authorize URL goes through standIn's approval, its callback yields a ticket, and the ticket
// plus the same verifier signs in. The exchange is sent unauthenticated with connect false and the
// configured host, or an empty host if none is configured.
TEST_F(StaffSignInPeerTest, InstagramSignsInThroughTheAuthorizePage) {
    const staffcore::InstagramOAuth oauth(standIn.baseUrl(), appService, staffcore::InstagramOAuth::randomVerifier());
    const QString ticket = staffcore::InstagramOAuth::ticket(approveInBrowser(oauth.authorizationURL()));
    run(session->signInWithInstagram(ticket, oauth.verifier(), device));
    EXPECT_TRUE(session->isSignedIn());
    EXPECT_EQ(storedUser(), QStringLiteral("user-manager"));

    const auto sent = standIn.requests(QStringLiteral("/v1/token/instagram"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_FALSE(sent[0].hasHeader("Authorization"));
    const QJsonObject body = lastBody(QStringLiteral("/v1/token/instagram"));
    EXPECT_EQ(body.value(QStringLiteral("connect")), QJsonValue(false));
    EXPECT_EQ(body.value(QStringLiteral("host")).toString(), session->configuration().host.value_or(QString()));
}

// After an Apple sign-in, linking keeps the same user. A wrong verifier gets 400 without ending
// anything. The right one links the Instagram login and sends the existing token as Bearer. A
// Facebook link posts connect true, and a revoked token fails linking with unauthenticated but
// counts no end.
TEST_F(StaffSignInPeerTest, ConnectingInstagramAndFacebookKeepsTheAccount) {
    run(session->signInWithApple(appleToken, std::nullopt, std::nullopt, device));
    const QString before = session->credentialStore()->load()->token;
    const auto ends = countEnds();

    const staffcore::InstagramOAuth oauth(standIn.baseUrl(), appService, staffcore::InstagramOAuth::randomVerifier());
    const QString ticket = staffcore::InstagramOAuth::ticket(approveInBrowser(oauth.authorizationURL()));
    // A verifier that is not the one behind the challenge: refused, and the session goes on.
    const CorvantaError refused = failureOf(session->connectInstagram(ticket, staffcore::InstagramOAuth::randomVerifier(), device));
    EXPECT_EQ(refused.status(), 400);
    EXPECT_TRUE(session->isSignedIn());

    run(session->connectInstagram(ticket, oauth.verifier(), device));
    EXPECT_EQ(storedUser(), QStringLiteral("user-manager"));
    EXPECT_EQ(standIn.linkedLogin(QStringLiteral("user-manager"), QStringLiteral("instagram")), QStringLiteral("thequilletroom"));
    const auto sent = standIn.requests(QStringLiteral("/v1/token/instagram"));
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[1].header("Authorization"), "Bearer " + before.toUtf8());

    run(session->connectFacebook(QStringLiteral("demo-oauth-code"), QStringLiteral("corvanta-staff://facebook"), device));
    EXPECT_EQ(storedUser(), QStringLiteral("user-manager"));
    EXPECT_EQ(lastBody(QStringLiteral("/v1/token")).value(QStringLiteral("connect")), QJsonValue(true));

    // Linking while the platform no longer takes the token: refused, and linking never ends the session.
    standIn.revokeToken(session->credentialStore()->load()->token);
    const CorvantaError stale = failureOf(session->connectInstagram(ticket, oauth.verifier(), device));
    EXPECT_EQ(stale.code(), CorvantaError::Code::unauthenticated);
    testsupport::settle();
    EXPECT_EQ(*ends, 0);
}

// A TestFlight install offers the review code. After signing in with it, there is no demo venue
// until one is started. Starting again with reset true counts one reset on standIn. Choosing the
// demo audience binds and stores it, and removing the venue clears the stored audience. Every
// /v1/admin/demo request is authorized.
TEST_F(StaffSignInPeerTest, AppReviewStartsChoosesAndRemovesTheDemoVenue) {
    EXPECT_TRUE(run(session->reviewCodeAvailable(corvanta::InstallSource::TestFlight)));
    run(session->signInWithReviewCode(QStringLiteral("REVIEW-2026"), device));
    EXPECT_FALSE(run(session->demoVenue())); // not started yet

    const staffcore::DemoVenue started = run(session->startDemoVenue(false));
    EXPECT_TRUE(started.audience.isDemo());
    ASSERT_TRUE(started.venue);
    EXPECT_EQ(started.venue->name, QStringLiteral("The Demo Room"));
    EXPECT_EQ(started.venue->locale, QStringLiteral("en-US"));
    EXPECT_EQ(run(session->demoVenue()), started);
    run(session->startDemoVenue(true));
    EXPECT_EQ(standIn.demoVenueResets(), 1);
    EXPECT_EQ(lastBody(QStringLiteral("/v1/admin/demo")).value(QStringLiteral("reset")), QJsonValue(true));

    // The demo audience is now one the reviewer may manage.
    const auto choices = run(session->choices(false));
    const auto demo = std::find_if(choices.begin(), choices.end(), [](const auto &c) { return c.audience->isDemo(); });
    ASSERT_NE(demo, choices.end());
    run(session->choose(*demo->audience));
    EXPECT_EQ(session->boundAudienceID(), started.audience.id);
    EXPECT_TRUE(session->audienceStore()->load());

    run(session->removeDemoVenue());
    EXPECT_FALSE(standIn.isDemoVenueStarted());
    EXPECT_FALSE(session->audienceStore()->load());
    EXPECT_FALSE(run(session->demoVenue()));
    for (const auto &request : standIn.requests(QStringLiteral("/v1/admin/demo"))) {
        EXPECT_TRUE(request.hasHeader("Authorization"));
    }
}

// Signed out, the start is refused locally with notSignedIn. After a venue code redeems a device
// sign-in, the platform answers 403. Neither refusal starts a venue or ends the session.
TEST_F(StaffSignInPeerTest, TheDemoVenueIsRefusedWithoutAStaffSignIn) {
    const CorvantaError signedOut = failureOf(session->startDemoVenue(false));
    EXPECT_EQ(signedOut.code(), CorvantaError::Code::notSignedIn);
    run(session->redeemVenueCode(QStringLiteral("DEMO-2026"), QStringLiteral("mac-studio-1")));
    const CorvantaError device = failureOf(session->startDemoVenue(false));
    EXPECT_EQ(device.status(), 403);
    EXPECT_FALSE(standIn.isDemoVenueStarted());
    EXPECT_TRUE(session->isSignedIn()); // a refusal is not the end of the session
}

// The preview is fetched without Authorization and reports a pending new listing owned by the
// invitee. Claiming marks it claimed. Accepting without a listing gets 400, while accepting with a
// chosen place joins as owner and binds and stores the audience and role. A second acceptance gets
// 409.
TEST_F(StaffSignInPeerTest, AnInviteeOpensClaimsSearchesAndJoins) {
    run(session->signInWithApple(appleToken, std::nullopt, std::nullopt, device));
    const QString code = QStringLiteral("NEW-VENUE");

    const staffcore::OnboardingPreview preview = run(session->onboardingPreview(OnboardingApp::Quillet, code));
    EXPECT_TRUE(preview.isNewListing());
    EXPECT_TRUE(preview.isOwner());
    EXPECT_EQ(preview.status, QStringLiteral("pending"));
    EXPECT_EQ(preview.audience.id, QStringLiteral("aud-demo-town"));
    EXPECT_FALSE(standIn.requests(QStringLiteral("/v1/onboarding/NEW-VENUE")).last().hasHeader("Authorization"));

    EXPECT_EQ(run(session->claimOnboarding(OnboardingApp::Quillet, code)).status, QStringLiteral("claimed"));
    const staffcore::OnboardingMatches matches = run(session->onboardingMatches(OnboardingApp::Quillet, code, QStringLiteral("lantern")));
    ASSERT_TRUE(matches.places);
    ASSERT_EQ(matches.places->size(), 1u);
    EXPECT_EQ(matches.places->front().placeId, QStringLiteral("place-lantern"));
    EXPECT_TRUE(matches.venues && matches.venues->empty());
    // An empty search text returns both fixture places.
    EXPECT_EQ(run(session->onboardingMatches(OnboardingApp::Quillet, code, QString())).places->size(), 2u);

    // A new listing needs its listing.
    const CorvantaError bare = failureOf(session->acceptOnboarding(OnboardingApp::Quillet, code, std::nullopt));
    EXPECT_EQ(bare.status(), 400);

    const auto choice = staffcore::OnboardingListingChoice::place(matches.places->front());
    const staffcore::OnboardingOutcome outcome = run(session->acceptOnboarding(OnboardingApp::Quillet, code, choice));
    ASSERT_EQ(outcome.kind(), staffcore::OnboardingOutcome::Kind::Joined);
    EXPECT_EQ(outcome.acceptance()->audience.id, QStringLiteral("aud-demo-town"));
    EXPECT_EQ(outcome.acceptance()->role, QStringLiteral("owner"));
    EXPECT_EQ(outcome.acceptance()->subject.name, QStringLiteral("The Lantern"));
    EXPECT_EQ(session->boundAudienceID(), QStringLiteral("aud-demo-town"));
    EXPECT_EQ(session->audienceStore()->load()->id, QStringLiteral("aud-demo-town"));
    EXPECT_EQ(session->credentialStore()->load()->role, QStringLiteral("owner"));
    EXPECT_EQ(standIn.inviteStatus(code), QStringLiteral("accepted"));

    // An invite is used once.
    const CorvantaError again = failureOf(session->acceptOnboarding(OnboardingApp::Quillet, code, choice));
    EXPECT_EQ(again.status(), 409);
}

// A Larkhaven curator invite returns Requested and leaves the stored token unchanged. Calling
// accept again without a listing argument is expected to fail with a decoding error.
TEST_F(StaffSignInPeerTest, InvitesThatWaitOrBelongToSomeoneElse) {
    run(session->signInWithApple(appleToken, std::nullopt, std::nullopt, device));
    const QString before = session->credentialStore()->load()->token;

    // A curator decides: nothing changes on the device.
    const auto requested = run(session->acceptOnboarding(OnboardingApp::Larkhaven, QStringLiteral("ASK-CURATOR"), std::nullopt));
    ASSERT_EQ(requested.kind(), staffcore::OnboardingOutcome::Kind::Requested);
    EXPECT_TRUE(requested.preview()->isAwaitingApproval());
    EXPECT_EQ(session->credentialStore()->load()->token, before);
    const CorvantaError waiting = failureOf(session->acceptOnboarding(OnboardingApp::Larkhaven, QStringLiteral("ASK-CURATOR")));
    EXPECT_EQ(waiting.code(), CorvantaError::Code::decoding);

    // Someone else claimed it first.
    standin::Grant other{QStringLiteral("user-other"), QStringLiteral("staff"), std::nullopt, std::nullopt, {}};
    corvanta::Credential otherCredential = *session->credentialStore()->load();
    otherCredential.token = standIn.issueToken(other);
    otherCredential.userId = other.userId;
    // The current user claims first, then the session switches to user-other, whose claim of the
    // same code gets 409.
    run(session->claimOnboarding(OnboardingApp::Quillet, QStringLiteral("JOIN-QUILLET")));
    run(session->signInWithCredential(otherCredential));
    EXPECT_EQ(failureOf(session->claimOnboarding(OnboardingApp::Quillet, QStringLiteral("JOIN-QUILLET"))).status(), 409);

    // Codes travel as one path segment, whatever they hold; unknown ones are not found.
    standin::Invite odd = *standIn.fixtures().invite(QStringLiteral("JOIN-QUILLET"));
    odd.code = QStringLiteral("LANTERN/2026 B?x");
    standIn.fixtures().invites.append(odd);
    EXPECT_EQ(run(session->onboardingPreview(OnboardingApp::Quillet, odd.code)).status, QStringLiteral("pending"));
    EXPECT_EQ(failureOf(session->onboardingPreview(OnboardingApp::Quillet, QStringLiteral("NO-SUCH-CODE"))).status(), 404);
}
