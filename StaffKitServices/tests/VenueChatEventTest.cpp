/*
 * Checks how chat subscription results become VenueChatEvent values and how VenueChatFeed carries
 * them. VenueChatEvent::decode takes the raw bytes of one result and returns zero or more events.
 * VenueChatFeed::events maps one cable event, VenueChatFeed::subscription builds the GraphQL
 * document and variables, and VenueChatFeed::follow reads a cable stream into a feed of events.
 * The reader tests push cable events through a continuation made here and watch both the feed's
 * output and how the cable stream was terminated. Result frames are built with ChatFixtures
 * helpers such as venueResult, joined and posted.
 */
#include "ChatFixtures.h"

#include "StaffKitServices/VenueChatEvent.h"
#include "StaffKitServices/VenueChatFeed.h"

#include "platform/testsupport/Run.h"
#include "platform/testsupport/JsonText.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace chatfixtures;
using corvanta::AudienceCable;
using staffkit::VenueChatEvent;
using staffkit::VenueChatFeed;
using E = staffkit::VenueChatEvent;

namespace {

// decode reads bytes, so test objects are first written as compact JSON.
QByteArray bytes(const QJsonObject &object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

using testsupport::object;

std::vector<E> decode(const QJsonObject &result) {
    return E::decode(bytes(result));
}

} // namespace

TEST(VenueChatEventDecoding, JoinedHistoryIsReversedAndFollowedByExpiryAndRange) {
    const auto a = messageJson(QStringLiteral("a"));
    const auto b = messageJson(QStringLiteral("b"));
    const auto c = messageJson(QStringLiteral("c"));
    const auto pin = messageJson(QStringLiteral("pin"), object(R"j({"pinned": true})j"));

    // Joined history a, b, c decodes reversed, c first, with the pinned post as the pin, and a
    // Range event follows the history.
    const auto events = decode(venueResult(joined({a, b, c}, pin)));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], E(E::History{{message(QStringLiteral("c")), message(QStringLiteral("b")), message(QStringLiteral("a"))},
                                      message(QStringLiteral("pin"), object(R"j({"pinned": true})j"))}));
    EXPECT_EQ(events[1], E(E::Range{false}));

    // An expiresBefore value adds an Expiry event between History and Range.
    const auto withExpiry = decode(venueResult(joined({a}, QJsonValue::Null, QStringLiteral("2026-10-11T17:00:00Z"))));
    ASSERT_EQ(withExpiry.size(), 3u);
    EXPECT_EQ(withExpiry[0], E(E::History{{message(QStringLiteral("a"))}, std::nullopt}));
    EXPECT_EQ(withExpiry[1], E(E::Expiry{QStringLiteral("2026-10-11T17:00:00Z")}));
    EXPECT_EQ(withExpiry[2], E(E::Range{false}));
}

TEST(VenueChatEventDecoding, ByTypeName) {
    const auto m = messageJson(QStringLiteral("m"));
    const auto msg = message(QStringLiteral("m"));
    struct Case {
        const char *name;
        QJsonObject result;
        std::vector<E> expected;
    };
    // A posted, updated, removed or unpinned result missing its message or id yields nothing, and
    // a pin without an announcement becomes Unpinned. Missing flags default to false, type names
    // must match case exactly, and venueChat wins over localeChat. Errors with no room result
    // yield Rejected unless the list is empty, while errors beside a room result are ignored. One
    // malformed message, even inside a history, drops the whole result.
    const std::vector<Case> cases = {
        {"joined without history key", venueResult(object(R"j({"__typename": "ChatJoined"})j")),
         {E(E::History{}), E(E::Range{false})}},
        {"joined with null outOfRange", venueResult(object(R"j({"__typename": "ChatJoined", "outOfRange": null, "history": []})j")),
         {E(E::History{}), E(E::Range{false})}},
        {"joined out of range", venueResult(object(R"j({"__typename": "ChatJoined", "outOfRange": true})j")),
         {E(E::History{}), E(E::Range{true})}},
        {"posted", venueResult(posted(m)), {E(E::Message{msg})}},
        {"posted without message", venueResult(object(R"j({"__typename": "ChatMessagePosted"})j")), {}},
        {"updated", venueResult(updated(m)), {E(E::Updated{msg})}},
        {"updated without message", venueResult(object(R"j({"__typename": "ChatMessageUpdated", "message": null})j")), {}},
        {"removed", venueResult(removed(QStringLiteral("m"))), {E(E::Removed{QStringLiteral("m")})}},
        {"removed without id", venueResult(object(R"j({"__typename": "ChatMessageRemoved"})j")), {}},
        {"pinned", venueResult(pinChanged(QStringLiteral("m"), true, m)), {E(E::Pinned{msg})}},
        {"pinned without announcement", venueResult(pinChanged(QStringLiteral("m"), true)),
         {E(E::Unpinned{QStringLiteral("m")})}},
        {"unpinned", venueResult(pinChanged(QStringLiteral("m"), false, m)), {E(E::Unpinned{QStringLiteral("m")})}},
        {"unpinned without id", venueResult(object(R"j({"__typename": "ChatPinChanged", "isPinned": false})j")), {}},
        {"cleared", venueResult(cleared(QStringLiteral("2026-10-11T18:00:00Z"), true)),
         {E(E::Cleared{QStringLiteral("2026-10-11T18:00:00Z"), true})}},
        {"cleared without expired", venueResult(object(R"j({"__typename": "ChatRoomCleared", "clearedAt": "t"})j")),
         {E(E::Cleared{QStringLiteral("t"), false})}},
        {"cleared without time", venueResult(object(R"j({"__typename": "ChatRoomCleared", "expired": true})j")), {}},
        {"range", venueResult(rangeChanged(true)), {E(E::Range{true})}},
        {"range without flag", venueResult(object(R"j({"__typename": "ChatRangeChanged"})j")), {E(E::Range{false})}},
        {"left", venueResult(left()), {E(E::Left{})}},
        {"unknown type", venueResult(object(R"j({"__typename": "ChatTyping"})j")), {}},
        {"type in other case", venueResult(object(R"j({"__typename": "chatleft"})j")), {}},
        {"locale room", QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("localeChat"), left()}}}},
         {E(E::Left{})}},
        {"both rooms: the venue's wins",
         QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("venueChat"), rangeChanged(true)},
                                                          {QStringLiteral("localeChat"), left()}}}},
         {E(E::Range{true})}},
        {"errors without data", object(R"j({"data": null, "errors": [{"message": "no"}]})j"), {E(E::Rejected{})}},
        {"errors without a room", object(R"j({"data": {}, "errors": [{}]})j"), {E(E::Rejected{})}},
        {"empty errors", object(R"j({"data": null, "errors": []})j"), {}},
        {"errors beside data", QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("venueChat"), left()}}},
                                           {QStringLiteral("errors"), QJsonArray{object(R"j({"message": "x"})j")}}},
         {E(E::Left{})}},
        {"nothing", QJsonObject{}, {}},
        {"message missing a required key", venueResult(posted(without(m, {"sentAt"}))), {}},
        {"history with one bad message", venueResult(joined({m, without(m, {"kind"})})), {}},
        {"no type name", venueResult(object(R"j({"outOfRange": true})j")), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decode(c.result), c.expected);
    }
}

TEST(VenueChatEventDecoding, BytesThatAreNotAResult) {
    // Empty input, invalid JSON, non-object JSON and objects whose data or errors have the wrong
    // type all give no events.
    for (const char *text : {"", "not json", "[1, 2]", "42", "{\"data\": 3}", "{\"errors\": {}}"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(E::decode(QByteArray(text)).empty());
    }
}

TEST(VenueChatFeedCableEvents, MapToRoomEvents) {
    const auto frame = venueResult(left());
    struct Case {
        const char *name;
        AudienceCable::Event event;
        std::vector<E> expected;
    };
    // A disconnect that will reconnect becomes Offline with no reason. A final one becomes Offline
    // with its reason, or Signed out when there is none. Subscribing produces nothing.
    const std::vector<Case> cases = {
        {"result", AudienceCable::Event::makeResult(frame), {E(E::Left{})}},
        {"reconnecting", AudienceCable::Event::disconnected(QStringLiteral("server_restart"), true), {E(E::Offline{})}},
        {"gone with reason", AudienceCable::Event::disconnected(QStringLiteral("unauthorized"), false),
         {E(E::Offline{QStringLiteral("unauthorized")})}},
        {"gone without reason", AudienceCable::Event::disconnected(std::nullopt, false),
         {E(E::Offline{QStringLiteral("Signed out")})}},
        {"subscribed", AudienceCable::Event::subscribed(), {}},
        {"rejected", AudienceCable::Event::rejected(), {E(E::Rejected{})}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VenueChatFeed::events(c.event), c.expected);
    }
}

TEST(VenueChatFeedDocument, VenueRoomForADevice) {
    // The second argument false selects the venue room, and the third false leaves the person
    // fields out of the message selection.
    const auto subscription = VenueChatFeed::subscription(QStringLiteral("venue-1"), false, false);
    // The message fields come from VenueChatMessage::selection(), so the expected text splices in
    // that same string instead of repeating it.
    const QString s = staffkit::VenueChatMessage::selection();
    EXPECT_EQ(subscription.document,
              QStringLiteral("subscription StaffVenueChat($id: ID!) {\n"
                             "  venueChat(venueId: $id) {\n"
                             "    __typename\n"
                             "    ... on ChatJoined { outOfRange expiresBefore history { message { ...StaffChatMessage } } "
                             "pinnedPost: pinnedMessage { message { ...StaffChatMessage } } }\n"
                             "    ... on ChatMessagePosted { message { ...StaffChatMessage } }\n"
                             "    ... on ChatMessageUpdated { message { ...StaffChatMessage } }\n"
                             "    ... on ChatMessageRemoved { messageId }\n"
                             "    ... on ChatPinChanged { messageId isPinned: pinned announcement { ...StaffChatMessage } }\n"
                             "    ... on ChatRoomCleared { clearedAt expired }\n"
                             "    ... on ChatRangeChanged { outOfRange }\n"
                             "    ... on ChatLeft { reason }\n"
                             "  }\n"
                             "}\n"
                             "fragment StaffChatMessage on ChatMessage {\n"
                             "  ... on VenueMessage { ") +
                  s + QStringLiteral(" }\n  ... on LocaleMessage { ") + s + QStringLiteral(" }\n}"));
    EXPECT_FALSE(subscription.document.contains(QStringLiteral("postedAsPerson")));
    // The id is passed only through the $id variable.
    EXPECT_EQ(subscription.variables,
              (corvanta::GraphQLVariables{{QStringLiteral("id"), corvanta::GraphQLValue(QStringLiteral("venue-1"))}}));
}

TEST(VenueChatFeedDocument, LocaleRoomForAPerson) {
    // Same id with the person flag on; the locale flag alone switches the room.
    const auto venue = VenueChatFeed::subscription(QStringLiteral("x"), false, true);
    const auto locale = VenueChatFeed::subscription(QStringLiteral("x"), true, true);
    EXPECT_TRUE(locale.document.startsWith(QStringLiteral("subscription StaffLocaleChat($id: ID!) {\n"
                                                          "  localeChat(localeId: $id) {\n    __typename\n")));
    // Only the first two lines differ.
    EXPECT_EQ(locale.document.section(u'\n', 2), venue.document.section(u'\n', 2));
    // With the person flag, each message fragment gains postedAsPerson and the person's id.
    const QString withPerson = staffkit::VenueChatMessage::selection() + QStringLiteral(" postedAsPerson person { id }");
    EXPECT_TRUE(venue.document.endsWith(QStringLiteral("  ... on VenueMessage { ") + withPerson +
                                        QStringLiteral(" }\n  ... on LocaleMessage { ") + withPerson +
                                        QStringLiteral(" }\n}")));
}

// ---- the reader, on a stream of cable events made here

namespace {

// The test's end of a cable: the continuation pushes events into the stream handed to the reader,
// and `ended` records how that stream was terminated.
struct Cable {
    platform::AsyncStream<AudienceCable::Event>::Continuation continuation;
    // Shared so that the termination handler set in makeCable and the test read the same slot; it
    // stays empty until the stream ends.
    std::shared_ptr<std::optional<platform::StreamTermination>> ended =
        std::make_shared<std::optional<platform::StreamTermination>>();
};

std::pair<platform::AsyncStream<AudienceCable::Event>, Cable> makeCable() {
    auto [stream, continuation] = platform::AsyncStream<AudienceCable::Event>::makeWithContinuation();
    Cable cable{continuation};
    // Recording the reason lets tests tell the consumer releasing the stream (Cancelled) apart
    // from the cable finishing it (Finished).
    continuation.setOnTermination([ended = cable.ended](platform::StreamTermination why) { *ended = why; });
    return {std::move(stream), cable};
}

// Collects events until next() yields nothing, which happens once the feed has ended, so a feed
// that never ends would keep this waiting.
QCoro::Task<std::vector<E>> drain(platform::AsyncStream<E> &feed) {
    std::vector<E> out;
    while (auto event = co_await feed.next()) {
        out.push_back(std::move(*event));
    }
    co_return out;
}

} // namespace

TEST(VenueChatFeedReader, LeftEndsTheFeedAndDropsWhatFollows) {
    auto [stream, cable] = makeCable();
    auto feed = VenueChatFeed::follow(std::move(stream));
    // The subscribed acknowledgement produces no event.
    cable.continuation.yield(AudienceCable::Event::subscribed());
    cable.continuation.yield(AudienceCable::Event::makeResult(venueResult(rangeChanged(true))));
    cable.continuation.yield(AudienceCable::Event::makeResult(QJsonArray{1, 2})); // no room result
    // A disconnect that will reconnect becomes Offline and does not end the feed.
    cable.continuation.yield(AudienceCable::Event::disconnected(std::nullopt, true));
    cable.continuation.yield(AudienceCable::Event::makeResult(venueResult(left())));
    // Left has already ended the feed, so this range change is never delivered, and drain returns
    // even though the cable was never finished.
    cable.continuation.yield(AudienceCable::Event::makeResult(venueResult(rangeChanged(false))));

    const auto events = testsupport::run(drain(feed));
    EXPECT_EQ(events, (std::vector<E>{E(E::Range{true}), E(E::Offline{}), E(E::Left{})}));
    // The reader let go of the cable's stream: the cable unsubscribes the operation.
    EXPECT_TRUE(testsupport::spinUntil([&] { return cable.ended->has_value(); }));
    EXPECT_EQ(*cable.ended, platform::StreamTermination::Cancelled);
}

TEST(VenueChatFeedReader, RejectedEndsTheFeed) {
    auto [stream, cable] = makeCable();
    auto feed = VenueChatFeed::follow(std::move(stream));
    cable.continuation.yield(AudienceCable::Event::rejected());
    // Finishing afterwards adds nothing, since the feed has already ended on Rejected.
    cable.continuation.finish();
    EXPECT_EQ(testsupport::run(drain(feed)), (std::vector<E>{E(E::Rejected{})}));
}

TEST(VenueChatFeedReader, ErrorsWithoutDataRejectAndEndTheFeed) {
    auto [stream, cable] = makeCable();
    auto feed = VenueChatFeed::follow(std::move(stream));
    // An empty errors list decodes to nothing and is passed over.
    cable.continuation.yield(AudienceCable::Event::makeResult(object(R"j({"data": null, "errors": []})j")));
    // Errors with null data become Rejected, which ends the feed. The following range change is
    // dropped, and drain returns without finish().
    cable.continuation.yield(AudienceCable::Event::makeResult(object(R"j({"data": null, "errors": [{"message": "nope"}]})j")));
    cable.continuation.yield(AudienceCable::Event::makeResult(venueResult(rangeChanged(true))));
    EXPECT_EQ(testsupport::run(drain(feed)), (std::vector<E>{E(E::Rejected{})}));
}

TEST(VenueChatFeedReader, TheCableEndingEndsTheFeedWithoutAFinalEvent) {
    auto [stream, cable] = makeCable();
    auto feed = VenueChatFeed::follow(std::move(stream));
    cable.continuation.yield(AudienceCable::Event::makeResult(venueResult(rangeChanged(true))));
    // Finishing the cable ends the feed with no closing event, and the stream records Finished.
    cable.continuation.finish();
    EXPECT_EQ(testsupport::run(drain(feed)), (std::vector<E>{E(E::Range{true})}));
    EXPECT_EQ(*cable.ended, platform::StreamTermination::Finished);
}

TEST(VenueChatFeedReader, ConsumerStoppingEndsTheCableOperation) {
    auto [stream, cable] = makeCable();
    {
        auto feed = VenueChatFeed::follow(std::move(stream));
        cable.continuation.yield(AudienceCable::Event::makeResult(venueResult(rangeChanged(true))));
        // Reads one event only, so the feed is still running when it goes out of scope.
        const auto first = testsupport::run(feed.next());
        EXPECT_EQ(first, E(E::Range{true}));
        // Reading alone does not end the cable stream.
        EXPECT_FALSE(cable.ended->has_value());
    } // the consumer drops the feed
    EXPECT_TRUE(testsupport::spinUntil([&] { return cable.ended->has_value(); }));
    EXPECT_EQ(*cable.ended, platform::StreamTermination::Cancelled);
    // Once terminated, the continuation refuses further events and yield returns false.
    EXPECT_FALSE(cable.continuation.yield(AudienceCable::Event::subscribed()));
}
