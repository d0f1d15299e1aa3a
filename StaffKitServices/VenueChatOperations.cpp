/*
 * Builds the GraphQL documents and variables for a venue's chat room, reads each reply back into
 * chat types, and joins the two into coroutine operations. Four documents are static strings built
 * on first use, each embedding VenueChatMessage::selection() in braces. Each builder pairs a
 * document with a QJsonObject of variables, and each reader walks the reply's data from its root
 * field down. Each coroutine builds its operation, passes it with a reader and the cancellation
 * token to runStaffOperation, and returns what the reader produced. Remove, pin, clear and
 * moderate share one mutation template whose reply contents are dropped.
 */
#include "StaffKitServices/VenueChatOperations.h"

#include "StaffKitServices/CivilDate.h"
#include "StaffKitServices/StaffOperationRun.h"

#include "AudienceCore/GraphQLValue.h"

namespace staffkit {

namespace {

// Pads and braces a selection set so it can follow a field name; for example "id text" becomes "{
// id text }".
QString inBraces(const QString &selection) {
    return QStringLiteral("{ ") + selection + QStringLiteral(" }");
}

// Reads data[field].venueMessage for the send and update replies, whose shapes differ only in the
// root field name. A payload that optional() does not find gives nullopt instead of raising, and
// venueMessage itself is read as optional too.
std::optional<VenueChatMessage> venueMessageUnder(const json::Value &data, const QString &field) {
    const auto payload = data.object().optional(field);
    if (!payload) {
        return std::nullopt;
    }
    return payload->object().getOptional<VenueChatMessage>(QStringLiteral("venueMessage"));
}

} // namespace

// ---- the mutation template

QString VenueChatOperations::templateDocument(const QString &inputType, const QString &field, const QString &reply) {
    // For example, ("ChatMessageRemoveInput", "removeChatMessage", "deletedId") gives "mutation
    // QuilletOperation($input: ChatMessageRemoveInput!) { removeChatMessage(input: $input) {
    // deletedId } }". The input type is declared non-null, so an input object must always go with
    // it.
    return QStringLiteral("mutation QuilletOperation($input: ") + inputType + QStringLiteral("!) { ") + field +
           QStringLiteral("(input: $input) { ") + reply + QStringLiteral(" } }");
}

StaffOperation VenueChatOperations::templateOperation(const QString &inputType, const QString &field,
                                                      const QString &reply, const QJsonObject &input) {
    // The caller's input goes under the single key "input", which matches the $input variable the
    // template declares.
    return StaffOperation{templateDocument(inputType, field, reply), QJsonObject{{QStringLiteral("input"), input}}};
}

// Parsing the data and discarding the result lets every template operation share the reader
// signature that runStaffOperation takes. Nothing checks that the requested reply field is
// actually present.
void VenueChatOperations::acceptAnyReply(const json::Value &data) {
    (void)corvanta::GraphQLValue::fromJson(data);
}

// ---- documents

const QString &VenueChatOperations::chatDocument() {
    // The page size is written into the document as a literal through arg(), not sent as a
    // variable, so every page asks for pageSize (50) messages. arg() is applied only to the first
    // literal, before the selection is appended, so any '%' inside the message selection is left
    // alone.
    static const QString text = QStringLiteral("query QuilletChat($id: ID!, $after: String) {\n"
                                               "  chat {\n"
                                               "    venueMessages(venueId: $id, first: %1, after: $after) {\n"
                                               "      edges { node ")
                                    .arg(pageSize) +
                                inBraces(VenueChatMessage::selection()) +
                                QStringLiteral(" }\n"
                                               "      pageInfo { hasNextPage endCursor }\n"
                                               "    }\n"
                                               "  }\n"
                                               "}");
    // Returning a reference is valid because the function-local static lives for the rest of the
    // program.
    return text;
}

const QString &VenueChatOperations::pinnedMessageDocument() {
    // The path venues.venue(id).chat.pinnedMessage must match the nesting that decodePinnedMessage
    // walks; changing one means changing the other.
    static const QString text =
        QStringLiteral("query QuilletPinnedMessage($id: ID!) { venues { venue(id: $id) { chat { pinnedMessage ") +
        inBraces(VenueChatMessage::selection()) + QStringLiteral(" } } } }");
    return text;
}

const QString &VenueChatOperations::sendDocument() {
    // The reply nests the message under sendChatMessage.venueMessage, which is exactly the shape
    // that decodeSentMessage reads through venueMessageUnder.
    static const QString text = QStringLiteral("mutation QuilletSendMessage($input: ChatMessageSendInput!) { "
                                               "sendChatMessage(input: $input) { venueMessage ") +
                                inBraces(VenueChatMessage::selection()) + QStringLiteral(" } }");
    return text;
}

const QString &VenueChatOperations::updateDocument() {
    // This has the same shape as the send document, with updateChatMessage as the root field;
    // decodeUpdatedMessage reads it the same way.
    static const QString text = QStringLiteral("mutation QuilletUpdateMessage($input: ChatMessageUpdateInput!) { "
                                               "updateChatMessage(input: $input) { venueMessage ") +
                                inBraces(VenueChatMessage::selection()) + QStringLiteral(" } }");
    return text;
}

const QString &VenueChatOperations::bansDocument() {
    // The fields selected under nodes are what each VenueChatBan is decoded from, and
    // decodeChatBans requires the chat and venueBans levels above them.
    static const QString text = QStringLiteral(
        "query QuilletChatBans($id: ID!) { chat { venueBans(venueId: $id) { nodes { id user { id name avatarUrl } "
        "createdAt expiresAt } } } }");
    return text;
}

// ---- builders

StaffOperation VenueChatOperations::chatMessagesOperation(const QString &venueId, const std::optional<QString> &after) {
    // The "after" key is always present: it is null when there is no cursor, which asks for the
    // first page. To get the next page, pass the endCursor from the previous reply's pageInfo.
    return StaffOperation{chatDocument(), QJsonObject{{QStringLiteral("id"), venueId},
                                                      {QStringLiteral("after"), json::orNull(after)}}};
}

StaffOperation VenueChatOperations::pinnedMessageOperation(const QString &venueId) {
    return StaffOperation{pinnedMessageDocument(), QJsonObject{{QStringLiteral("id"), venueId}}};
}

StaffOperation VenueChatOperations::sendMessageOperation(const QString &venueId, const Post &post) {
    // asVenue is fixed to true, so every post built here goes out as the venue. kind becomes
    // "ANNOUNCEMENT" whenever announcementTitle is set, and otherwise is post.kind, which defaults
    // to "TEXT".
    QJsonObject input{
        {QStringLiteral("venueId"), venueId},
        {QStringLiteral("message"), post.message},
        {QStringLiteral("asVenue"), true},
        {QStringLiteral("pinned"), post.pinned},
        {QStringLiteral("kind"), post.announcementTitle ? QStringLiteral("ANNOUNCEMENT") : post.kind},
    };
    // An announcement title takes precedence over the plain title. For example, announcementTitle
    // "Doors" with title "Hi" sends title "Doors"; with neither set, no title key is sent at all.
    if (const auto title = post.announcementTitle ? post.announcementTitle : post.title) {
        input.insert(QStringLiteral("title"), *title);
    }
    // Unset optional fields are left out entirely rather than sent as null. endsAt goes out as the
    // caller's string, unlike updateMessageOperation, which formats a QDateTime.
    if (post.photo) {
        input.insert(QStringLiteral("photo"), *post.photo);
    }
    if (post.eventId) {
        input.insert(QStringLiteral("eventId"), *post.eventId);
    }
    if (post.endsAt) {
        input.insert(QStringLiteral("endsAt"), *post.endsAt);
    }
    return StaffOperation{sendDocument(), QJsonObject{{QStringLiteral("input"), input}}};
}

StaffOperation VenueChatOperations::updateMessageOperation(const QString &messageId,
                                                           const std::optional<QString> &title,
                                                           const std::optional<QString> &message,
                                                           const std::optional<QDateTime> &endsAt) {
    // Only id is always sent, and each other key is added only when it is given, so a call with
    // all three empty sends just {"id": messageId}.
    QJsonObject input{{QStringLiteral("id"), messageId}};
    if (title) {
        input.insert(QStringLiteral("title"), *title);
    }
    if (message) {
        input.insert(QStringLiteral("message"), *message);
    }
    if (endsAt) {
        // Unlike Post::endsAt, this end time arrives as a QDateTime and is turned into text here
        // by CivilDate.
        input.insert(QStringLiteral("endsAt"), CivilDate::iso8601String(*endsAt));
    }
    return StaffOperation{updateDocument(), QJsonObject{{QStringLiteral("input"), input}}};
}

StaffOperation VenueChatOperations::chatBansOperation(const QString &venueId) {
    return StaffOperation{bansDocument(), QJsonObject{{QStringLiteral("id"), venueId}}};
}

StaffOperation VenueChatOperations::removeMessageOperation(const QString &messageId) {
    // The deletedId field is requested only because the template needs a reply selection;
    // removeMessage drops it.
    return templateOperation(QStringLiteral("ChatMessageRemoveInput"), QStringLiteral("removeChatMessage"),
                             QStringLiteral("deletedId"), QJsonObject{{QStringLiteral("id"), messageId}});
}

StaffOperation VenueChatOperations::pinMessageOperation(const QString &messageId, bool pinned) {
    // The same mutation both pins and unpins, depending on the pinned flag; the returned
    // venueMessage { id } is discarded.
    return templateOperation(QStringLiteral("ChatMessagePinInput"), QStringLiteral("pinChatMessage"),
                             QStringLiteral("venueMessage { id }"),
                             QJsonObject{{QStringLiteral("id"), messageId}, {QStringLiteral("pinned"), pinned}});
}

StaffOperation VenueChatOperations::clearChatOperation(const QString &venueId) {
    // removedCount is requested but dropped by clearChat, so callers cannot learn how many
    // messages were removed.
    return templateOperation(QStringLiteral("ChatRoomClearInput"), QStringLiteral("clearChatRoom"),
                             QStringLiteral("removedCount"), QJsonObject{{QStringLiteral("venueId"), venueId}});
}

StaffOperation VenueChatOperations::moderateOperation(const QString &venueId, const QString &userId,
                                                      const QString &action) {
    // action is sent as given, without any check; banFromChat and unbanFromChat supply "BAN" and
    // "UNBAN".
    return templateOperation(QStringLiteral("VenueChatModerateInput"), QStringLiteral("moderateVenueChat"),
                             QStringLiteral("userId"),
                             QJsonObject{{QStringLiteral("venueId"), venueId},
                                         {QStringLiteral("userId"), userId},
                                         {QStringLiteral("action"), action}});
}

// ---- readers

VenueChatPage VenueChatOperations::decodeChatMessages(const json::Value &data) {
    // venueMessages is read with get rather than getOptional, so a null or missing page raises,
    // unlike the message readers below.
    return data.object().required(QStringLiteral("chat")).object().get<VenueChatPage>(QStringLiteral("venueMessages"));
}

std::optional<VenueChatMessage> VenueChatOperations::decodePinnedMessage(const json::Value &data) {
    // venues is required but venue is optional, so an unknown venue id gives nullopt, while a
    // found venue without chat raises.
    const auto venue = data.object().required(QStringLiteral("venues")).object().optional(QStringLiteral("venue"));
    if (!venue) {
        return std::nullopt;
    }
    return venue->object()
        .required(QStringLiteral("chat"))
        .object()
        .getOptional<VenueChatMessage>(QStringLiteral("pinnedMessage"));
}

std::optional<VenueChatMessage> VenueChatOperations::decodeSentMessage(const json::Value &data) {
    // A reply without a sendChatMessage payload gives nullopt rather than an error.
    return venueMessageUnder(data, QStringLiteral("sendChatMessage"));
}

std::optional<VenueChatMessage> VenueChatOperations::decodeUpdatedMessage(const json::Value &data) {
    // This behaves the same as decodeSentMessage, but reads under updateChatMessage.
    return venueMessageUnder(data, QStringLiteral("updateChatMessage"));
}

std::vector<VenueChatBan> VenueChatOperations::decodeChatBans(const json::Value &data) {
    // Every level must be present; an empty nodes array gives an empty vector.
    return data.object()
        .required(QStringLiteral("chat"))
        .object()
        .required(QStringLiteral("venueBans"))
        .object()
        .get<std::vector<VenueChatBan>>(QStringLiteral("nodes"));
}

// ---- operations

QCoro::Task<VenueChatPage> VenueChatOperations::chatMessages(staffcore::StaffGraphQLRunning &runner, QString venueId,
                                                             std::optional<QString> after,
                                                             platform::CancellationToken cancel) {
    // The parameters are taken by value so that they live in the coroutine frame and stay valid
    // across the suspension in co_await.
    StaffOperation operation = chatMessagesOperation(venueId, after);
    co_return co_await runStaffOperation(runner, std::move(operation), &decodeChatMessages, std::move(cancel));
}

QCoro::Task<std::optional<VenueChatMessage>> VenueChatOperations::pinnedMessage(staffcore::StaffGraphQLRunning &runner,
                                                                                QString venueId,
                                                                                platform::CancellationToken cancel) {
    StaffOperation operation = pinnedMessageOperation(venueId);
    co_return co_await runStaffOperation(runner, std::move(operation), &decodePinnedMessage, std::move(cancel));
}

QCoro::Task<std::optional<VenueChatMessage>> VenueChatOperations::sendMessage(staffcore::StaffGraphQLRunning &runner,
                                                                              QString venueId, Post post,
                                                                              platform::CancellationToken cancel) {
    StaffOperation operation = sendMessageOperation(venueId, post);
    // post is held by value in the frame, and sendMessageOperation copies what it needs into the
    // input object before the await.
    co_return co_await runStaffOperation(runner, std::move(operation), &decodeSentMessage, std::move(cancel));
}

QCoro::Task<std::optional<VenueChatMessage>>
VenueChatOperations::updateMessage(staffcore::StaffGraphQLRunning &runner, QString messageId,
                                   std::optional<QString> title, std::optional<QString> message,
                                   std::optional<QDateTime> endsAt, platform::CancellationToken cancel) {
    StaffOperation operation = updateMessageOperation(messageId, title, message, endsAt);
    co_return co_await runStaffOperation(runner, std::move(operation), &decodeUpdatedMessage, std::move(cancel));
}

QCoro::Task<std::optional<VenueChatMessage>> VenueChatOperations::endMessage(staffcore::StaffGraphQLRunning &runner,
                                                                             QString messageId, QDateTime now,
                                                                             platform::CancellationToken cancel) {
    // now becomes endsAt, and with title and message left as nullopt the update sends only the id
    // and the end time.
    co_return co_await updateMessage(runner, std::move(messageId), std::nullopt, std::nullopt, std::move(now),
                                     std::move(cancel));
}

QCoro::Task<void> VenueChatOperations::removeMessage(staffcore::StaffGraphQLRunning &runner, QString messageId,
                                                     platform::CancellationToken cancel) {
    StaffOperation operation = removeMessageOperation(messageId);
    // The reader returns nothing, so finishing without an exception is the only sign that the
    // mutation succeeded.
    co_await runStaffOperation(runner, std::move(operation), &acceptAnyReply, std::move(cancel));
}

QCoro::Task<void> VenueChatOperations::pinMessage(staffcore::StaffGraphQLRunning &runner, QString messageId,
                                                  bool pinned, platform::CancellationToken cancel) {
    StaffOperation operation = pinMessageOperation(messageId, pinned);
    co_await runStaffOperation(runner, std::move(operation), &acceptAnyReply, std::move(cancel));
}

QCoro::Task<void> VenueChatOperations::clearChat(staffcore::StaffGraphQLRunning &runner, QString venueId,
                                                 platform::CancellationToken cancel) {
    StaffOperation operation = clearChatOperation(venueId);
    co_await runStaffOperation(runner, std::move(operation), &acceptAnyReply, std::move(cancel));
}

QCoro::Task<void> VenueChatOperations::moderateVenueChat(staffcore::StaffGraphQLRunning &runner, QString venueId,
                                                         QString userId, QString action,
                                                         platform::CancellationToken cancel) {
    StaffOperation operation = moderateOperation(venueId, userId, action);
    co_await runStaffOperation(runner, std::move(operation), &acceptAnyReply, std::move(cancel));
}

QCoro::Task<void> VenueChatOperations::banFromChat(staffcore::StaffGraphQLRunning &runner, QString venueId,
                                                   QString userId, platform::CancellationToken cancel) {
    // This is a thin wrapper that fixes action to "BAN"; all other behaviour comes from
    // moderateVenueChat.
    co_await moderateVenueChat(runner, std::move(venueId), std::move(userId), QStringLiteral("BAN"), std::move(cancel));
}

QCoro::Task<void> VenueChatOperations::unbanFromChat(staffcore::StaffGraphQLRunning &runner, QString venueId,
                                                     QString userId, platform::CancellationToken cancel) {
    co_await moderateVenueChat(runner, std::move(venueId), std::move(userId), QStringLiteral("UNBAN"),
                               std::move(cancel));
}

QCoro::Task<std::vector<VenueChatBan>> VenueChatOperations::chatBans(staffcore::StaffGraphQLRunning &runner,
                                                                     QString venueId,
                                                                     platform::CancellationToken cancel) {
    StaffOperation operation = chatBansOperation(venueId);
    // The returned vector is exactly what decodeChatBans read from venueBans.nodes, in the order
    // of the reply.
    co_return co_await runStaffOperation(runner, std::move(operation), &decodeChatBans, std::move(cancel));
}

} // namespace staffkit
