// The staff session end to end against the local stand-in of the platform: a venue display redeems
// its device code, comes back after a restart from the keychain, runs staff operations and a chat
// subscription, learns that an update is required, and loses its device code.
#include "StaffKitCore/AudienceManagementSession.h"
#include "StaffKitCore/GraphQLNodes.h"
#include "StaffKitCore/StaffKeychain.h"

#include "standin/StandIn.h"

#include "SessionEnds.h"

#include "platform/Clock.h"
#include "platform/Logging.h"
#include "platform/SecretStore.h"
#include "platform/testsupport/Run.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using corvanta::AudienceCable;
using corvanta::CorvantaError;
using testsupport::run;

namespace {

// Service name of the app's own keychain slot. The credential store in makeSession and the slot
// keys the tests check are both built from it.
const QString displayService = QStringLiteral("com.corvanta.quillet.display");

struct DoorVenue {
    QString id;
    QString name;
    // Reads a venue's "id" and "name" from one GraphQL node.
    static DoorVenue fromJson(const json::Value &value) {
        const auto o = value.object();
        return DoorVenue{o.get<QString>(QStringLiteral("id")), o.get<QString>(QStringLiteral("name"))};
    }
};

// Just the part of QuilletVenues the test reads.
struct Venues {
    std::vector<DoorVenue> venues;
    static Venues fromJson(const json::Value &value) {
        // The venues are reached through me.cover.doorVenues, and the GraphQLNodes wrapper
        // supplies the nodes array.
        const auto cover = value.object().get<json::Object>(QStringLiteral("me")).get<json::Object>(QStringLiteral("cover"));
        return Venues{cover.get<staffcore::GraphQLNodes<DoorVenue>>(QStringLiteral("doorVenues")).nodes};
    }
};

// The operation name QuilletVenues is what standIn.graphQLRequests filters on to find these
// requests.
const QString venuesDocument = QStringLiteral(
    "query QuilletVenues { me { cover { doorVenues { nodes { id name } } } } }");
// The operation name StaffVenueChat is what standIn.push targets. The venueId variable picks the
// venue's chat.
const QString chatDocument = QStringLiteral(
    "subscription StaffVenueChat($venueId: ID!) { venueChat(venueId: $venueId) { __typename } }");

class StaffSessionPeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fixtures are loaded and listen must succeed before the session is made, because
        // makeSession takes standIn.baseUrl().
        standIn.loadFixtures(QStringLiteral(CORVANTA_STANDIN_FIXTURES "/demo-venue"));
        ASSERT_TRUE(standIn.listen());
        session = makeSession();
    }

    // A launch on the app's keychain items, speaking to the stand-in. (The session factory takes
    // another API address only in the signed-out test run, which never sees these items.)
    std::unique_ptr<staffcore::AudienceManagementSession> makeSession() {
        // Every session is built over the same secrets object. Replacing the session therefore
        // acts as a new launch that finds the earlier keychain items. The shared clock drives both
        // the session and standIn.
        const auto environment = corvanta::CorvantaEnvironment::production();
        return std::make_unique<staffcore::AudienceManagementSession>(
            standIn.baseUrl(), environment, staffcore::StaffCredentialStore::forEnvironment(environment, displayService, secrets),
            std::make_shared<staffcore::StaffAudienceStore>(staffcore::KeychainAudienceStore::forEnvironment(environment, secrets)),
            nullptr, clock);
    }

    staffcore::VenueDeviceSession redeem() {
        // run throws if redeeming fails, so a test that calls redeem first fails right there.
        return run(session->redeemVenueCode(QStringLiteral("DEMO-2026"), QStringLiteral("mac-studio-1")));
    }

    // The counter is tied to the session current at the call. A test that replaces the session
    // must call this afterwards.
    std::shared_ptr<int> countEnds() { return testsupport::countSessionEnds(*session); }

    std::shared_ptr<platform::FakeClock> clock = std::make_shared<platform::FakeClock>();
    std::shared_ptr<platform::InMemorySecretStore> secrets = std::make_shared<platform::InMemorySecretStore>();
    standin::StandIn standIn{clock};
    std::unique_ptr<staffcore::AudienceManagementSession> session;
};

// An empty optional means the stream has ended.
std::optional<AudienceCable::Event> nextEvent(platform::AsyncStream<AudienceCable::Event> &stream) {
    return run(stream.next());
}

} // namespace

TEST_F(StaffSessionPeerTest, ADeviceCodeBecomesAVenueDeviceSession) {
    // The device-code status check answers true before anyone signs in.
    EXPECT_TRUE(run(session->venueDevicesAvailable()));
    const auto device = redeem();
    EXPECT_EQ(device.id, QStringLiteral("device-demo-display"));
    EXPECT_EQ(device.venueID, QStringLiteral("venue-quillet"));
    EXPECT_EQ(device.venueName, QStringLiteral("The Quillet Room"));
    EXPECT_EQ(device.audience.id, QStringLiteral("aud-demo-town"));
    // Permissions are checked one by one: "moderation" is granted, "admin" is not.
    EXPECT_TRUE(device.permits(QStringLiteral("moderation")));
    EXPECT_FALSE(device.permits(QStringLiteral("admin")));

    EXPECT_TRUE(session->isVenueDevice());
    EXPECT_FALSE(session->canUseOwnListings());
    EXPECT_EQ(session->boundAudienceID(), QStringLiteral("aud-demo-town"));
    // A device's credential stays in the app's own slot, never in the slot the staff apps share.
    const platform::SecretItemKey appSlot{displayService, QStringLiteral("session-credential"), std::nullopt};
    const platform::SecretItemKey sharedSlot{QStringLiteral("com.corvanta.staff.production"),
                                             QStringLiteral("session-credential"), QStringLiteral("group.com.corvanta.shared")};
    EXPECT_TRUE(secrets->data(appSlot));
    EXPECT_FALSE(secrets->data(sharedSlot));
}

TEST_F(StaffSessionPeerTest, TheDeviceSessionComesBackFromTheKeychainAfterARestart) {
    redeem();
    // The relaunch finds the device credential, but the audience stays unbound until the device
    // session is fetched. restoreAudience refuses to bind it.
    session = makeSession(); // a new launch on the same keychain
    EXPECT_TRUE(session->isSignedIn());
    EXPECT_TRUE(session->isVenueDevice());
    EXPECT_FALSE(session->boundAudienceID());
    EXPECT_FALSE(run(session->restoreAudience())); // a device's audience comes from its session
    const auto device = run(session->venueDeviceSession());
    EXPECT_EQ(device.venueID, QStringLiteral("venue-quillet"));
    EXPECT_EQ(session->boundAudienceID(), QStringLiteral("aud-demo-town"));
    ASSERT_TRUE(session->currentDeviceSession());

    const Venues venues = run(session->graphQL<Venues>(venuesDocument));
    ASSERT_FALSE(venues.venues.empty());
    EXPECT_EQ(venues.venues.front().id, QStringLiteral("venue-quillet"));
    // The query went to the scoped route of the audience that the device session supplied.
    const auto requests = standIn.graphQLRequests(QStringLiteral("QuilletVenues"));
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.front().path, QStringLiteral("/v1/audience/aud-demo-town/staffql"));
}

TEST_F(StaffSessionPeerTest, ALaunchReadsTheKeychainOnce) {
    using Op = platform::InMemorySecretStore::Operation;
    redeem();
    session = makeSession();
    // The baseline is taken after construction, so only reads from the calls below are counted.
    const int before = secrets->calls(Op::Read);
    run(session->venueDeviceSession());
    // A device's credential is in the app's own slot: one item, read once.
    EXPECT_EQ(secrets->calls(Op::Read) - before, 1);

    run(session->graphQL<Venues>(venuesDocument));
    run(session->graphQL<Venues>(venuesDocument));
    EXPECT_TRUE(run(session->venueDevicesAvailable()));
    EXPECT_FALSE(run(session->checkForRequiredUpdate()));
    auto stream = session->subscribe(chatDocument, {{QStringLiteral("venueId"), QStringLiteral("venue-quillet")}});
    ASSERT_EQ(nextEvent(stream)->kind, AudienceCable::Event::Kind::Subscribed);
    EXPECT_TRUE(session->isSignedIn());
    EXPECT_TRUE(session->currentDeviceSession());
    // After the first read, the credential is reused by queries, the status check, the update
    // check and the subscription, so the count stays at one.
    EXPECT_EQ(secrets->calls(Op::Read) - before, 1);
}

TEST_F(StaffSessionPeerTest, AStaffSubscriptionRunsOnTheStaffCable) {
    redeem();
    auto stream = session->subscribe(chatDocument, {{QStringLiteral("venueId"), QStringLiteral("venue-quillet")}});
    // The first event confirms the subscription. The next one is the history result containing
    // ChatJoined.
    auto first = nextEvent(stream);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->kind, AudienceCable::Event::Kind::Subscribed);
    auto history = nextEvent(stream);
    ASSERT_TRUE(history);
    ASSERT_EQ(history->kind, AudienceCable::Event::Kind::Result);
    EXPECT_TRUE(QJsonDocument(history->result.toObject()).toJson().contains("ChatJoined"));

    ASSERT_EQ(standIn.subscriptions().size(), 1);
    EXPECT_EQ(standIn.subscriptions().front().endpoint, QStringLiteral("staffql"));
    EXPECT_EQ(standIn.subscriptions().front().audienceId, QStringLiteral("aud-demo-town"));

    // push returns how many subscriptions received the message. Here it is one: the subscription
    // made above.
    EXPECT_EQ(standIn.push(QStringLiteral("StaffVenueChat"),
                           QJsonObject{{QStringLiteral("data"),
                                        QJsonObject{{QStringLiteral("venueChat"),
                                                     QJsonObject{{QStringLiteral("__typename"), QStringLiteral("ChatCleared")}}}}}}),
              1);
    auto pushed = nextEvent(stream);
    ASSERT_TRUE(pushed);
    ASSERT_EQ(pushed->kind, AudienceCable::Event::Kind::Result);
    EXPECT_TRUE(QJsonDocument(pushed->result.toObject()).toJson().contains("ChatCleared"));
}

TEST_F(StaffSessionPeerTest, UpdateRequiredBecomesAnUpdateRequirement) {
    redeem();
    standIn.fixtures().minimumSdkVersion = QStringLiteral("9.0.0");
    // If the call does not throw, the lambda returns an error built from two empty strings. The
    // code check then fails without the test crashing.
    const auto error = [&] {
        try {
            run(session->graphQL<Venues>(venuesDocument));
        } catch (const CorvantaError &e) {
            return e;
        }
        return CorvantaError(QString(), QString());
    }();
    EXPECT_EQ(error.code(), CorvantaError::Code::updateRequired);
    // The same requirement is also published on updatesRequired, and the session stays signed in.
    const auto requirement = run(session->updatesRequired().next());
    ASSERT_TRUE(requirement);
    EXPECT_EQ(requirement->minimumSDKVersion, QStringLiteral("9.0.0"));
    EXPECT_TRUE(session->isSignedIn()); // an update requirement ends nothing

    // The status document says the same to a client that asks first.
    standIn.fixtures().minimumSdkVersion.reset();
    standIn.fixtures().status = QJsonObject{
        {QStringLiteral("api"),
         QJsonObject{{QStringLiteral("sdk"), QJsonObject{{QStringLiteral("ios"), QJsonObject{{QStringLiteral("minimumVersion"),
                                                                                               QStringLiteral("0.83")}}}}}}}};
    const auto fromStatus = run(session->checkForRequiredUpdate());
    ASSERT_TRUE(fromStatus);
    EXPECT_EQ(*fromStatus, (staffcore::UpdateRequirement{QStringLiteral("0.83"), std::nullopt}));
}

TEST_F(StaffSessionPeerTest, ARevokedDeviceCodeEndsTheSessionOnce) {
    redeem();
    auto stream = session->subscribe(chatDocument, {{QStringLiteral("venueId"), QStringLiteral("venue-quillet")}});
    ASSERT_EQ(nextEvent(stream)->kind, AudienceCable::Event::Kind::Subscribed);
    const auto ends = countEnds();
    // The token is read while signed in. Revocation clears the credential, and the log check at
    // the end needs the token.
    const QString token = session->client().credential()->token;
    platform::LogCapture capture;

    standIn.revokeDevice(QStringLiteral("device-demo-display"));
    // The cable is told "unauthorized" and two operations meet the refused token at once.
    auto first = testsupport::start(session->graphQL<Venues>(venuesDocument));
    auto second = testsupport::start(session->venueDeviceSession());
    ASSERT_TRUE(testsupport::spinUntil([&] { return first.isFinished() && second.isFinished(); }));
    ASSERT_TRUE(testsupport::spinUntil([&] { return *ends >= 1; }));
    // Extra settling gives late failures time to fire a second end, which the exact count of one
    // would catch.
    testsupport::settle(40);
    EXPECT_EQ(*ends, 1);
    EXPECT_FALSE(session->isSignedIn());
    EXPECT_FALSE(session->currentDeviceSession());
    // The subscription's stream ends with the cable.
    for (auto event = nextEvent(stream); event; event = nextEvent(stream)) {
    }
    EXPECT_THROW(first.rethrow(), CorvantaError);
    EXPECT_THROW(second.rethrow(), CorvantaError);
    // Ending the session deletes the credential from the app's slot.
    EXPECT_FALSE(secrets->data(platform::SecretItemKey{displayService, QStringLiteral("session-credential"), std::nullopt}));
    const auto ended = capture.records(QStringLiteral("staffkitcore.session"));
    ASSERT_EQ(ended.size(), 1);
    EXPECT_TRUE(ended.front().message.startsWith(QStringLiteral("staff session ended: ")));
    // No log record of any category may contain the token.
    for (const auto &record : capture.records()) {
        EXPECT_FALSE(record.message.contains(token)) << record.message.toStdString();
    }
}
