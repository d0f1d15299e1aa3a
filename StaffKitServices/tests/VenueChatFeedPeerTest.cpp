// The venue chat feed end to end on the staff cable of the local stand-in: a venue display joins
// its venue's room and follows it through posts, edits, removals, pins, a clearing, a range change,
// a dropped connection and the room's end; the cast board takes every event.
#include "ChatFixtures.h"

#include "StaffKitServices/VenueCastBoard.h"
#include "StaffKitServices/VenueChatFeed.h"

#include "StaffKitCore/AudienceManagementSession.h"
#include "standin/StandIn.h"

#include "platform/Clock.h"
#include "platform/SecretStore.h"
#include "platform/testsupport/Run.h"

#include <gtest/gtest.h>

using namespace chatfixtures;
using staffkit::VenueCastBoard;
using staffkit::VenueChatFeed;
using testsupport::run;
using E = staffkit::VenueChatEvent;

namespace {

// The operation name that standIn files the feed's subscription under. executed() filters by it
// and push() delivers to it, so both depend on it matching what the feed subscribes with.
const QString venueId = QStringLiteral("venue-quillet");
const QString operation = QStringLiteral("StaffVenueChat");

// Each test gets a fresh standIn loaded with the demo-venue fixtures, a session pointed at it, and
// one board. The feed is read only through next(), so every event a test sees has already been
// applied to the board.
class VenueChatFeedPeerTest : public ::testing::Test {
protected:
    // Fixtures are loaded before listen() so the first request already finds them. The two test
    // variables hand the session standIn's base URL, and each test then signs in on its own, as a
    // venue device or as a person.
    void SetUp() override {
        standIn.loadFixtures(QStringLiteral(CORVANTA_STANDIN_FIXTURES "/demo-venue"));
        // A fatal failure in SetUp keeps gtest from running the test body, so no test runs against
        // a server that is not listening.
        ASSERT_TRUE(standIn.listen());
        session = staffcore::AudienceManagementSession::staff(
            corvanta::CorvantaEnvironment::production(), QStringLiteral("com.corvanta.quillet.display"),
            {{QStringLiteral("CV_UI_TEST_SIGNED_OUT"), QStringLiteral("1")},
             {QStringLiteral("CV_UI_TEST_API_URL"), standIn.baseUrl().toString()}},
            secrets, nullptr, clock);
    }

    // Redeems the demo venue code, making the session a venue device. The feed then uses the
    // device form of the subscription, which the first test compares with subscription(venueId,
    // false, false).
    void redeemDevice() {
        run(session->redeemVenueCode(QStringLiteral("DEMO-2026"), QStringLiteral("mac-studio-1")));
        ASSERT_TRUE(session->isVenueDevice());
    }

    // The next event, failing the test when the feed has ended.
    E next(platform::AsyncStream<E> &feed) {
        // run() waits for the stream's next item; an empty optional means the stream has finished.
        auto event = run(feed.next());
        if (!event) {
            ADD_FAILURE() << "the feed ended";
            // Hands the caller a Rejected value to compare, so later expectations fail instead of
            // reading an empty optional. The board is left untouched.
            return E(E::Rejected{});
        }
        // Every event read goes through the board at the fake clock's time. Assertions on
        // board.pinned, board.messages and board.chat therefore follow the feed exactly as far as
        // the test has read it.
        board.apply(*event, clock->now());
        return std::move(*event);
    }

    // Reads one more item and is true only when there is none. An event read here is not applied
    // to the board.
    bool ended(platform::AsyncStream<E> &feed) { return !run(feed.next()).has_value(); }

    // The executed subscriptions of the room, as the stand-in holds them.
    QList<standin::CableSubscription> executed() const {
        // Only executed subscriptions of this operation count. So a count of one after two
        // reconnects means a single live subscription, as the reconnect test expects.
        QList<standin::CableSubscription> out;
        for (const auto &s : standIn.subscriptions()) {
            if (s.executed && s.operationName == operation) {
                out.append(s);
            }
        }
        return out;
    }

    bool unsubscribed(const QString &identifier) const {
        // Searches every cable message standIn recorded for an unsubscribe with this identifier.
        // Callers poll it through spinUntil, since the message may come only after the feed has
        // ended or been destroyed.
        for (const auto &m : standIn.cableMessages()) {
            if (m.command == QStringLiteral("unsubscribe") && m.identifier == identifier) {
                return true;
            }
        }
        return false;
    }

    // Pushes one room event to the feed's subscription.
    void push(const QJsonObject &event) { ASSERT_EQ(standIn.push(operation, venueResult(event)), 1); }

    // The fake clock is shared by standIn and the session, so one advance moves both. The
    // reconnect test advances it a second to let the cable come back.
    std::shared_ptr<platform::FakeClock> clock = std::make_shared<platform::FakeClock>();
    std::shared_ptr<platform::InMemorySecretStore> secrets = std::make_shared<platform::InMemorySecretStore>();
    standin::StandIn standIn{clock};
    std::unique_ptr<staffcore::AudienceManagementSession> session;
    VenueCastBoard board{true};
};

// Keeps the messages' order, so list comparisons check order as well as content.
QStringList ids(const std::vector<staffkit::VenueChatMessage> &messages) {
    QStringList out;
    for (const auto &m : messages) {
        out << m.id;
    }
    return out;
}

} // namespace

TEST_F(VenueChatFeedPeerTest, FollowsTheRoomFromItsHistoryToItsEnd) {
    redeemDevice();
    auto feed = VenueChatFeed::venue(*session, venueId);

    // Joined: the fixture's history arrives oldest first and is handed on newest first.
    const E joined = next(feed);
    // as<>() gives a null pointer when the event is of another kind, which ASSERT_TRUE turns into
    // a stop.
    const auto *history = joined.as<E::History>();
    ASSERT_TRUE(history);
    EXPECT_EQ(ids(history->messages), (QStringList{"chat-h5", "chat-h4", "chat-h3", "chat-h2", "chat-h1"}));
    ASSERT_TRUE(history->pinned);
    EXPECT_EQ(history->pinned->id, QStringLiteral("chat-welcome"));
    // The photo URL is expected as standIn's base URL followed by the photo path.
    EXPECT_EQ(history->messages.front().photoUrl, standIn.baseUrl().toString() + QStringLiteral("/photos/night-3.png"));
    // The range event comes straight after the history, before any live event.
    EXPECT_EQ(next(feed), E(E::Range{false}));

    // The stand-in received the document and variables of a venue device's subscription.
    const auto subscriptions = executed();
    ASSERT_EQ(subscriptions.size(), 1);
    // Both flags false is the venue device form; the person test uses (venueId, false, true).
    // Comparing the whole document means any change to the query text must go through
    // subscription().
    const auto expected = VenueChatFeed::subscription(venueId, false, false);
    EXPECT_EQ(subscriptions.front().query, expected.document);
    EXPECT_EQ(subscriptions.front().variables, QJsonObject({{QStringLiteral("id"), venueId}}));
    EXPECT_EQ(subscriptions.front().endpoint, QStringLiteral("staffql"));

    // sentAt is the fake clock's now. That keeps live-1 when the room is later cleared of
    // everything sent 16 minutes ago or earlier.
    const auto live = messageJson(QStringLiteral("live-1"),
                                  QJsonObject{{QStringLiteral("sentAt"), clock->now().toString(Qt::ISODate)}});
    push(posted(live));
    EXPECT_EQ(next(feed), E(E::Message{message(QStringLiteral("live-1"),
                                               QJsonObject{{QStringLiteral("sentAt"), clock->now().toString(Qt::ISODate)}})}));

    // The copy keeps the id live-1, so the update names the message posted just before.
    QJsonObject edited = live;
    edited.insert(QStringLiteral("message"), QStringLiteral("edited"));
    push(updated(edited));
    const E update = next(feed);
    ASSERT_TRUE(update.as<E::Updated>());
    EXPECT_EQ(update.as<E::Updated>()->message.message, QStringLiteral("edited"));

    // chat-h2 leaves the board here, so it is already gone when the clearing is checked.
    push(removed(QStringLiteral("chat-h2")));
    EXPECT_EQ(next(feed), E(E::Removed{QStringLiteral("chat-h2")}));

    QJsonObject announcement = messageJson(QStringLiteral("live-2"), QJsonObject{{QStringLiteral("kind"), QStringLiteral("ANNOUNCEMENT")},
                                                                                {QStringLiteral("title"), QStringLiteral("On stage")},
                                                                                {QStringLiteral("postedAsVenue"), true},
                                                                                {QStringLiteral("pinned"), true}});
    // A pin change that carries the message arrives as Pinned with the whole message, and the
    // board takes it as its pinned message.
    push(pinChanged(QStringLiteral("live-2"), true, announcement));
    const E pin = next(feed);
    ASSERT_TRUE(pin.as<E::Pinned>());
    EXPECT_EQ(pin.as<E::Pinned>()->message.title, QStringLiteral("On stage"));
    EXPECT_EQ(board.pinned->id, QStringLiteral("live-2"));

    // Without a message, the same change arrives as Unpinned with only the id, and the board drops
    // its pinned message.
    push(pinChanged(QStringLiteral("live-2"), false));
    EXPECT_EQ(next(feed), E(E::Unpinned{QStringLiteral("live-2")}));
    EXPECT_FALSE(board.pinned);

    // The room is cleared of everything sent up to 16 minutes ago: chat-h3 and chat-h1 go.
    push(cleared(clock->now().addSecs(-16 * 60).toString(Qt::ISODate), true));
    const E clearing = next(feed);
    ASSERT_TRUE(clearing.as<E::Cleared>());
    // Trace: after the removal the board held live-1, chat-h5, chat-h4, chat-h3 and chat-h1. The
    // clearing takes chat-h3 and chat-h1, leaving three, newest first.
    EXPECT_EQ(ids(board.messages), (QStringList{"live-1", "chat-h5", "chat-h4"}));

    push(rangeChanged(true));
    EXPECT_EQ(next(feed), E(E::Range{true}));

    // The room ends: "left" is the last event, and the cable unsubscribes the operation.
    push(left());
    // This message is pushed after left and must never reach the consumer, because the feed is
    // expected to end right after Left.
    push(posted(messageJson(QStringLiteral("too-late"))));
    EXPECT_EQ(next(feed), E(E::Left{}));
    EXPECT_TRUE(ended(feed));
    // Left also turns off the board's chat.
    EXPECT_FALSE(board.chat);
    // The identifier was taken from the subscription recorded at join.
    const QString identifier = subscriptions.front().identifier;
    EXPECT_TRUE(testsupport::spinUntil([&] { return unsubscribed(identifier); }));
}

TEST_F(VenueChatFeedPeerTest, ADroppedConnectionIsOfflineAndTheRoomComesBack) {
    redeemDevice();
    auto feed = VenueChatFeed::venue(*session, venueId);
    ASSERT_TRUE(next(feed).as<E::History>());
    ASSERT_EQ(next(feed), E(E::Range{false}));
    // Sent at the clock's now, this message becomes the newest on the board.
    push(posted(messageJson(QStringLiteral("before-restart"),
                            QJsonObject{{QStringLiteral("sentAt"), clock->now().toString(Qt::ISODate)}})));
    ASSERT_TRUE(next(feed).as<E::Message>());
    EXPECT_EQ(board.messages.front().id, QStringLiteral("before-restart"));

    // The server restarts: the feed goes offline without a reason and stays open.
    EXPECT_EQ(standIn.disconnectCable(QStringLiteral("server_restart"), true), 1);
    EXPECT_EQ(next(feed), E(E::Offline{}));
    // The cable reconnects after a second and subscribes again; the room starts afresh.
    clock->advance(std::chrono::seconds(1));
    // After the second passes, the feed rejoins and hands over the whole history again, five
    // messages as on the first join.
    const E rejoined = next(feed);
    ASSERT_TRUE(rejoined.as<E::History>());
    EXPECT_EQ(rejoined.as<E::History>()->messages.size(), 5u);
    EXPECT_EQ(board.messages.front().id, QStringLiteral("chat-h5")); // the history replaced the board's messages
    EXPECT_EQ(next(feed), E(E::Range{false}));

    // A connection lost without a word is the same.
    ASSERT_GE(standIn.cable().drop(), 1);
    EXPECT_EQ(next(feed), E(E::Offline{}));
    clock->advance(std::chrono::seconds(1));
    ASSERT_TRUE(next(feed).as<E::History>());
    ASSERT_EQ(next(feed), E(E::Range{false}));

    // A post after two reconnects still reaches the same feed.
    push(posted(messageJson(QStringLiteral("after-restart"))));
    const E after = next(feed);
    ASSERT_TRUE(after.as<E::Message>());
    EXPECT_EQ(after.as<E::Message>()->message.id, QStringLiteral("after-restart"));
    EXPECT_EQ(executed().size(), 1); // one live subscription, not one per connection
}

TEST_F(VenueChatFeedPeerTest, ARevokedDeviceIsOfflineWithTheReason) {
    redeemDevice();
    auto feed = VenueChatFeed::venue(*session, venueId);
    ASSERT_TRUE(next(feed).as<E::History>());
    ASSERT_EQ(next(feed), E(E::Range{false}));
    // Revoking the redeemed device makes the offline event carry a reason. Unlike a restart, the
    // feed does not stay open.
    standIn.revokeDevice(QStringLiteral("device-demo-display"));
    EXPECT_EQ(next(feed), E(E::Offline{QStringLiteral("unauthorized")}));
    EXPECT_TRUE(ended(feed)); // the cable ended the operation
}

TEST_F(VenueChatFeedPeerTest, ARefusedSubscriptionIsRejectedAndEndsTheFeed) {
    redeemDevice();
    // The filter refuses every subscription with a reason. It is set before the feed is created,
    // so even the first subscribe is refused.
    standIn.setSubscriptionFilter([](const standin::CableSubscription &) -> std::optional<QString> {
        return QStringLiteral("not allowed");
    });
    auto feed = VenueChatFeed::venue(*session, venueId);
    // A refused subscription gives Rejected rather than Offline, and the board never turns chat
    // on.
    EXPECT_EQ(next(feed), E(E::Rejected{}));
    EXPECT_TRUE(ended(feed));
    EXPECT_FALSE(board.chat);
}

TEST_F(VenueChatFeedPeerTest, AResultWithErrorsAndNoRoomIsRejected) {
    redeemDevice();
    // standIn is given an empty data reply for the operation before the feed subscribes. The
    // room's result comes only from the push below.
    standIn.answer(operation, standin::GraphQLReply::data(QJsonObject{}));
    auto feed = VenueChatFeed::venue(*session, venueId);
    // Waits until the subscription is executed, because a push before that would reach no
    // subscription and fail the check for one.
    ASSERT_TRUE(testsupport::spinUntil([&] { return executed().size() == 1; }));
    // The pushed result has null data and one error, so no room can be read from it. The feed
    // answers with Rejected and ends.
    ASSERT_EQ(standIn.push(operation, QJsonObject{{QStringLiteral("data"), QJsonValue::Null},
                                                  {QStringLiteral("errors"), QJsonArray{QJsonObject{
                                                                                 {QStringLiteral("message"), QStringLiteral("Venue not found")}}}}}),
              1);
    EXPECT_EQ(next(feed), E(E::Rejected{}));
    EXPECT_TRUE(ended(feed));
}

TEST_F(VenueChatFeedPeerTest, AConsumerThatStopsEndsTheServerSubscription) {
    redeemDevice();
    QString identifier;
    {
        // The feed lives only in this block. Its identifier is copied out before the feed is
        // destroyed at the closing brace.
        auto feed = VenueChatFeed::venue(*session, venueId);
        ASSERT_TRUE(next(feed).as<E::History>());
        ASSERT_EQ(executed().size(), 1);
        identifier = executed().front().identifier;
    }
    // Destroying the feed without reading it to its end must still send an unsubscribe for that
    // identifier.
    EXPECT_TRUE(testsupport::spinUntil([&] { return unsubscribed(identifier); }));
}

TEST_F(VenueChatFeedPeerTest, APersonsFeedAsksForEachMessagesAuthor) {
    // Signing in with a review code makes the session a person rather than a venue device, which
    // switches the subscription's third argument to true.
    run(session->signInWithReviewCode(QStringLiteral("REVIEW-2026"),
                                      corvanta::DeviceDescription{QStringLiteral("mac-1"), QStringLiteral("mac")}));
    ASSERT_TRUE(session->isSignedIn());
    ASSERT_FALSE(session->isVenueDevice());
    auto feed = VenueChatFeed::venue(*session, venueId);
    ASSERT_TRUE(next(feed).as<E::History>());
    ASSERT_EQ(executed().size(), 1);
    EXPECT_EQ(executed().front().query, VenueChatFeed::subscription(venueId, false, true).document);

    // The post is pushed before the pending range event is read. next() still returns Range first
    // and then the message, so events keep their order.
    push(posted(messageJson(QStringLiteral("m"), QJsonObject{{QStringLiteral("postedAsPerson"), true},
                                                              {QStringLiteral("person"), QJsonObject{{QStringLiteral("id"), QStringLiteral("person-ana")}}}})));
    EXPECT_EQ(next(feed), E(E::Range{false}));
    const E posted = next(feed);
    ASSERT_TRUE(posted.as<E::Message>());
    // personId is read from the nested person's id.
    EXPECT_EQ(posted.as<E::Message>()->message.personId, QStringLiteral("person-ana"));
}
