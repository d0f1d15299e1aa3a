#pragma once

#include "StaffKitServices/StaffOperation.h"
#include "StaffKitServices/VenueChatMessage.h"
#include "platform/Cancellation.h"
#include "platform/Json.h"

#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <vector>

namespace staffcore {
class StaffGraphQLRunning;
}

namespace staffkit {

// The staff operations on a venue's chat room: reading messages page by page and the pinned one,
// posting, editing, ending, removing and pinning messages, clearing the room, banning and
// unbanning, and listing bans. Each is one document run on the staff endpoint through the staff
// session (`runner`), whose failures reach the caller unchanged.
//
// The builders and readers are plain functions; the operations run them.
struct VenueChatOperations {
    // A post to the room, always as the venue.
    struct Post {
        QString message;
        // Makes the post an ANNOUNCEMENT with this title, whatever `kind` and `title` say.
        std::optional<QString> announcementTitle;
        QString kind = QStringLiteral("TEXT");
        std::optional<QString> title;
        std::optional<QString> photo;
        std::optional<QString> eventId;
        std::optional<QString> endsAt; // passed through as given
        bool pinned = false;
    };

    // The mutation template: "mutation QuilletOperation($input: T!) { F(input: $input) { R } }"
    // with {"input": input}. Its reply is accepted whatever it holds.
    static QString templateDocument(const QString &inputType, const QString &field, const QString &reply);
    static StaffOperation templateOperation(const QString &inputType, const QString &field, const QString &reply,
                                            const QJsonObject &input);
    // Reads any reply data and drops it.
    static void acceptAnyReply(const json::Value &data);

    static constexpr int pageSize = 50;

    // ---- documents
    static const QString &chatDocument();          // QuilletChat
    static const QString &pinnedMessageDocument(); // QuilletPinnedMessage
    static const QString &sendDocument();          // QuilletSendMessage
    static const QString &updateDocument();        // QuilletUpdateMessage
    static const QString &bansDocument();          // QuilletChatBans

    // ---- builders
    // "after" is always sent: null without a cursor.
    static StaffOperation chatMessagesOperation(const QString &venueId, const std::optional<QString> &after);
    static StaffOperation pinnedMessageOperation(const QString &venueId);
    static StaffOperation sendMessageOperation(const QString &venueId, const Post &post);
    // Only what is given is sent; `endsAt` goes out in UTC, whole seconds.
    static StaffOperation updateMessageOperation(const QString &messageId, const std::optional<QString> &title,
                                                 const std::optional<QString> &message,
                                                 const std::optional<QDateTime> &endsAt);
    static StaffOperation chatBansOperation(const QString &venueId);
    static StaffOperation removeMessageOperation(const QString &messageId);
    static StaffOperation pinMessageOperation(const QString &messageId, bool pinned);
    static StaffOperation clearChatOperation(const QString &venueId);
    // `action` is the platform's moderation action ("BAN", "UNBAN").
    static StaffOperation moderateOperation(const QString &venueId, const QString &userId, const QString &action);

    // ---- readers (json::DecodingError for a reply that lacks a required key)
    static VenueChatPage decodeChatMessages(const json::Value &data);
    static std::optional<VenueChatMessage> decodePinnedMessage(const json::Value &data);
    static std::optional<VenueChatMessage> decodeSentMessage(const json::Value &data);
    static std::optional<VenueChatMessage> decodeUpdatedMessage(const json::Value &data);
    static std::vector<VenueChatBan> decodeChatBans(const json::Value &data);

    // ---- operations
    static QCoro::Task<VenueChatPage> chatMessages(staffcore::StaffGraphQLRunning &runner, QString venueId,
                                                   std::optional<QString> after = std::nullopt,
                                                   platform::CancellationToken cancel = {});
    static QCoro::Task<std::optional<VenueChatMessage>>
    pinnedMessage(staffcore::StaffGraphQLRunning &runner, QString venueId, platform::CancellationToken cancel = {});
    static QCoro::Task<std::optional<VenueChatMessage>> sendMessage(staffcore::StaffGraphQLRunning &runner,
                                                                    QString venueId, Post post,
                                                                    platform::CancellationToken cancel = {});
    static QCoro::Task<std::optional<VenueChatMessage>> updateMessage(staffcore::StaffGraphQLRunning &runner,
                                                                      QString messageId, std::optional<QString> title,
                                                                      std::optional<QString> message,
                                                                      std::optional<QDateTime> endsAt,
                                                                      platform::CancellationToken cancel = {});
    // Ends a message now: an update with only the end time.
    static QCoro::Task<std::optional<VenueChatMessage>> endMessage(staffcore::StaffGraphQLRunning &runner,
                                                                   QString messageId, QDateTime now,
                                                                   platform::CancellationToken cancel = {});
    static QCoro::Task<void> removeMessage(staffcore::StaffGraphQLRunning &runner, QString messageId,
                                           platform::CancellationToken cancel = {});
    static QCoro::Task<void> pinMessage(staffcore::StaffGraphQLRunning &runner, QString messageId, bool pinned,
                                        platform::CancellationToken cancel = {});
    static QCoro::Task<void> clearChat(staffcore::StaffGraphQLRunning &runner, QString venueId,
                                       platform::CancellationToken cancel = {});
    static QCoro::Task<void> moderateVenueChat(staffcore::StaffGraphQLRunning &runner, QString venueId, QString userId,
                                               QString action, platform::CancellationToken cancel = {});
    static QCoro::Task<void> banFromChat(staffcore::StaffGraphQLRunning &runner, QString venueId, QString userId,
                                         platform::CancellationToken cancel = {});
    static QCoro::Task<void> unbanFromChat(staffcore::StaffGraphQLRunning &runner, QString venueId, QString userId,
                                           platform::CancellationToken cancel = {});
    static QCoro::Task<std::vector<VenueChatBan>> chatBans(staffcore::StaffGraphQLRunning &runner, QString venueId,
                                                           platform::CancellationToken cancel = {});
};

} // namespace staffkit
