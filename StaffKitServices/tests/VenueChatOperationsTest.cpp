/*
 * Checks the GraphQL texts and variables that VenueChatOperations builds for venue chat, and how
 * it decodes the replies. The document tests compare each query and mutation with a literal and
 * splice in the shared message selection, so a change to that selection alone does not break them.
 * The template tests run each small mutation through one table. The variable tests trace how a
 * Post becomes the send input, and the reply tests probe which nesting levels may be null and
 * which must be present.
 */
#include "ChatFixtures.h"

#include "StaffKitServices/VenueChatOperations.h"
#include "platform/testsupport/JsonText.h"

#include <QJsonDocument>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace chatfixtures;
using staffkit::VenueChatMessage;
using staffkit::VenueChatOperations;

namespace {

using testsupport::object;

// Wraps an already built QJsonObject as json::Value; with testsupport::data, brought in below for
// JSON text, a test can pass either form to the decoders.
json::Value data(const QJsonObject &object) {
    return json::Value(object);
}

using testsupport::data;

// The message selection is read from the library, so the expected documents embed exactly the text
// it produces.
const QString S = VenueChatMessage::selection();

} // namespace

// Whole-string comparisons: any change of whitespace, of the page size of 50 or of the nesting
// fails here.
TEST(VenueChatOperationsDocuments, ExactTexts) {
    EXPECT_EQ(VenueChatOperations::chatDocument(),
              QStringLiteral("query QuilletChat($id: ID!, $after: String) {\n"
                             "  chat {\n"
                             "    venueMessages(venueId: $id, first: 50, after: $after) {\n"
                             "      edges { node { ") +
                  S +
                  QStringLiteral(" } }\n"
                                 "      pageInfo { hasNextPage endCursor }\n"
                                 "    }\n"
                                 "  }\n"
                                 "}"));
    EXPECT_EQ(VenueChatOperations::pinnedMessageDocument(),
              QStringLiteral("query QuilletPinnedMessage($id: ID!) { venues { venue(id: $id) { chat { pinnedMessage { ") + S +
                  QStringLiteral(" } } } } }"));
    EXPECT_EQ(VenueChatOperations::sendDocument(),
              QStringLiteral("mutation QuilletSendMessage($input: ChatMessageSendInput!) { sendChatMessage(input: $input) "
                             "{ venueMessage { ") +
                  S + QStringLiteral(" } } }"));
    EXPECT_EQ(VenueChatOperations::updateDocument(),
              QStringLiteral("mutation QuilletUpdateMessage($input: ChatMessageUpdateInput!) { updateChatMessage(input: "
                             "$input) { venueMessage { ") +
                  S + QStringLiteral(" } } }"));
    // Unlike the others, the bans document spells out its own fields rather than using the message
    // selection.
    EXPECT_EQ(VenueChatOperations::bansDocument(),
              QStringLiteral("query QuilletChatBans($id: ID!) { chat { venueBans(venueId: $id) { nodes { id user { id "
                             "name avatarUrl } createdAt expiresAt } } } }"));
}

// Every helper operation is named QuilletOperation and wraps its arguments in a single input
// object; each row pairs a built operation with its expected text and variables.
TEST(VenueChatOperationsTemplate, MutationsOfTheTemplate) {
    struct Case {
        staffkit::StaffOperation operation;
        const char *document;
        const char *variables;
    };
    // Unpinning still sends pinned as an explicit false rather than leaving the key out.
    const std::vector<Case> cases = {
        {VenueChatOperations::removeMessageOperation(QStringLiteral("m-1")),
         "mutation QuilletOperation($input: ChatMessageRemoveInput!) { removeChatMessage(input: $input) { deletedId } }",
         R"j({"input": {"id": "m-1"}})j"},
        {VenueChatOperations::pinMessageOperation(QStringLiteral("m-1"), false),
         "mutation QuilletOperation($input: ChatMessagePinInput!) { pinChatMessage(input: $input) { venueMessage { id } } }",
         R"j({"input": {"id": "m-1", "pinned": false}})j"},
        {VenueChatOperations::clearChatOperation(QStringLiteral("v-1")),
         "mutation QuilletOperation($input: ChatRoomClearInput!) { clearChatRoom(input: $input) { removedCount } }",
         R"j({"input": {"venueId": "v-1"}})j"},
        {VenueChatOperations::moderateOperation(QStringLiteral("v-1"), QStringLiteral("u-1"), QStringLiteral("UNBAN")),
         "mutation QuilletOperation($input: VenueChatModerateInput!) { moderateVenueChat(input: $input) { userId } }",
         R"j({"input": {"venueId": "v-1", "userId": "u-1", "action": "UNBAN"}})j"},
    };
    for (const auto &c : cases) {
        // SCOPED_TRACE labels any failure with the row's document, so the failing case can be
        // found.
        SCOPED_TRACE(c.document);
        EXPECT_EQ(c.operation.document, QString::fromLatin1(c.document));
        // object parses the JSON text, and QJsonObject equality ignores key order, so the
        // literal's order does not matter.
        EXPECT_EQ(c.operation.variables, object(c.variables));
    }
    // The reply is accepted whatever it holds.
    EXPECT_NO_THROW(VenueChatOperations::acceptAnyReply(data(R"j({"clearChatRoom": null})j")));
    // An empty json::Value passes too, not only a reply with a null field.
    EXPECT_NO_THROW(VenueChatOperations::acceptAnyReply(json::Value()));
}

// after is always sent: null on the first page and the cursor afterwards, so one document serves
// every page.
TEST(VenueChatOperationsVariables, PagesPostsAndEdits) {
    EXPECT_EQ(VenueChatOperations::chatMessagesOperation(QStringLiteral("v"), std::nullopt).variables,
              object(R"j({"id": "v", "after": null})j"));
    EXPECT_EQ(VenueChatOperations::chatMessagesOperation(QStringLiteral("v"), QStringLiteral("c-2")).variables,
              object(R"j({"id": "v", "after": "c-2"})j"));
    EXPECT_EQ(VenueChatOperations::pinnedMessageOperation(QStringLiteral("v")).variables, object(R"j({"id": "v"})j"));
    EXPECT_EQ(VenueChatOperations::chatBansOperation(QStringLiteral("v")).variables, object(R"j({"id": "v"})j"));

    using Post = VenueChatOperations::Post;
    struct Case {
        const char *name;
        Post post;
        const char *input;
    };
    // Post is filled positionally: message, an announcement title, kind, title, photo, eventId,
    // endsAt, pinned. The send always adds venueId and asVenue true, defaults pinned to false and
    // omits unset fields. Setting the second field, as with Tonight, forces kind ANNOUNCEMENT and
    // makes it the title, so the given TEXT and the fourth-field title are dropped.
    const std::vector<Case> cases = {
        {"plain", Post{QStringLiteral("hi")},
         R"j({"venueId": "v", "message": "hi", "asVenue": true, "pinned": false, "kind": "TEXT"})j"},
        {"announcement overrides kind and title",
         Post{QStringLiteral("hi"), QStringLiteral("Tonight"), QStringLiteral("TEXT"), QStringLiteral("ignored")},
         R"j({"venueId": "v", "message": "hi", "asVenue": true, "pinned": false, "kind": "ANNOUNCEMENT", "title": "Tonight"})j"},
        {"everything", Post{QStringLiteral("2 for 1"), std::nullopt, QStringLiteral("SPECIAL"), QStringLiteral("Deal"),
                            QStringLiteral("https://p/1.png"), QStringLiteral("ev-1"), QStringLiteral("2026-10-11T23:00:00Z"), true},
         R"j({"venueId": "v", "message": "2 for 1", "asVenue": true, "pinned": true, "kind": "SPECIAL", "title": "Deal",
              "photo": "https://p/1.png", "eventId": "ev-1", "endsAt": "2026-10-11T23:00:00Z"})j"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto operation = VenueChatOperations::sendMessageOperation(QStringLiteral("v"), c.post);
        // The send input is nested under input, unlike the page variables above.
        EXPECT_EQ(operation.variables, (QJsonObject{{QStringLiteral("input"), object(c.input)}}));
    }

    // A zoned time: 17:30:15.750 in Chicago, five hours behind UTC here, is expected as 22:30:15Z,
    // so endsAt is converted to UTC and its milliseconds dropped.
    const QDateTime end(QDate(2026, 10, 11), QTime(17, 30, 15, 750), QTimeZone("America/Chicago"));
    EXPECT_EQ(VenueChatOperations::updateMessageOperation(QStringLiteral("m"), std::nullopt, std::nullopt, end).variables,
              object(R"j({"input": {"id": "m", "endsAt": "2026-10-11T22:30:15Z"}})j"));
    // Only the arguments given appear in the input; nullopt leaves a key out instead of sending
    // null.
    EXPECT_EQ(VenueChatOperations::updateMessageOperation(QStringLiteral("m"), QStringLiteral("T"), QStringLiteral("M"),
                                                          std::nullopt)
                  .variables,
              object(R"j({"input": {"id": "m", "title": "T", "message": "M"}})j"));
}

// The decoders differ in which level may be null. Here chat must be an object, while venue and
// pinnedMessage may be null. A venue object without its chat key fails, and the send and update
// wrappers may be null or absent.
TEST(VenueChatOperationsReplies, OptionalAndRequiredLevels) {
    const auto m = messageJson(QStringLiteral("m"));
    const auto msg = message(QStringLiteral("m"));
    const QJsonObject page{{QStringLiteral("edges"), QJsonArray{QJsonObject{{QStringLiteral("node"), m}}}},
                           {QStringLiteral("pageInfo"), object(R"j({"hasNextPage": true, "endCursor": "c"})j")}};
    const auto read = VenueChatOperations::decodeChatMessages(
        data(QJsonObject{{QStringLiteral("chat"), QJsonObject{{QStringLiteral("venueMessages"), page}}}}));
    EXPECT_EQ(read.messages(), std::vector<VenueChatMessage>{msg});
    EXPECT_EQ(read.pageInfo.endCursor, QStringLiteral("c"));
    // A null chat is a DecodingError, not an empty page.
    EXPECT_THROW(VenueChatOperations::decodeChatMessages(data(R"j({"chat": null})j")), json::DecodingError);

    const auto pinned = [&](const QJsonValue &venue) {
        return data(QJsonObject{{QStringLiteral("venues"), QJsonObject{{QStringLiteral("venue"), venue}}}});
    };
    EXPECT_EQ(VenueChatOperations::decodePinnedMessage(pinned(QJsonObject{{QStringLiteral("chat"), QJsonObject{{QStringLiteral("pinnedMessage"), m}}}})),
              msg);
    EXPECT_EQ(VenueChatOperations::decodePinnedMessage(pinned(object(R"j({"chat": {"pinnedMessage": null}})j"))),
              std::nullopt);
    EXPECT_EQ(VenueChatOperations::decodePinnedMessage(pinned(QJsonValue::Null)), std::nullopt);
    EXPECT_THROW(VenueChatOperations::decodePinnedMessage(pinned(QJsonObject{})), json::DecodingError);

    EXPECT_EQ(VenueChatOperations::decodeSentMessage(data(QJsonObject{
                  {QStringLiteral("sendChatMessage"), QJsonObject{{QStringLiteral("venueMessage"), m}}}})),
              msg);
    EXPECT_EQ(VenueChatOperations::decodeSentMessage(data(R"j({"sendChatMessage": null})j")), std::nullopt);
    EXPECT_EQ(VenueChatOperations::decodeUpdatedMessage(data(R"j({"updateChatMessage": {"venueMessage": null}})j")),
              std::nullopt);
    EXPECT_EQ(VenueChatOperations::decodeUpdatedMessage(data(R"j({})j")), std::nullopt);

    EXPECT_TRUE(VenueChatOperations::decodeChatBans(data(R"j({"chat": {"venueBans": {"nodes": []}}})j")).empty());
    // nodes itself is required: an empty list gives no bans, but a missing list throws.
    EXPECT_THROW(VenueChatOperations::decodeChatBans(data(R"j({"chat": {"venueBans": {}}})j")), json::DecodingError);
}
