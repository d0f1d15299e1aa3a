/*
 * Builds JSON objects in the shapes the platform sends for chat messages and room events, so
 * decoder and board tests can start from realistic input. messageJson starts from a complete TEXT
 * message and overlays `changes`. without then strips keys, and message decodes the result into a
 * VenueChatMessage. Each event builder returns one object tagged by its `__typename` key.
 * venueResult nests any of them under data.venueChat, so a test can feed a whole result frame to
 * the event decoding.
 */
#pragma once
// Chat messages as the platform sends them, for the chat records', feed's and cast board's tests.

#include "StaffKitServices/VenueChatMessage.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace chatfixtures {

// A plain TEXT message with every key of the message selection; `changes` replace or add keys
// (use `without` to leave keys out).
inline QJsonObject messageJson(const QString &id, const QJsonObject &changes = {}) {
    // Every key of the selection is present, with null for the optional ones. A test that needs a
    // key to be absent must use `without`, because putting null in `changes` still leaves the key
    // present.
    QJsonObject object{
        {QStringLiteral("id"), id},
        {QStringLiteral("message"), QStringLiteral("hello from ") + id},
        {QStringLiteral("body"), QJsonValue::Null},
        {QStringLiteral("name"), QStringLiteral("Ana Reyes")},
        {QStringLiteral("avatarUrl"), QStringLiteral("https://pics.example/ana.png")},
        {QStringLiteral("presence"), QStringLiteral("HERE")},
        {QStringLiteral("endsAt"), QJsonValue::Null},
        {QStringLiteral("sentAt"), QStringLiteral("2026-10-11T18:00:00Z")},
        {QStringLiteral("userId"), QStringLiteral("user-ana")},
        {QStringLiteral("role"), QJsonValue::Null},
        {QStringLiteral("kind"), QStringLiteral("TEXT")},
        {QStringLiteral("title"), QJsonValue::Null},
        {QStringLiteral("photoUrl"), QJsonValue::Null},
        {QStringLiteral("pinned"), false},
        {QStringLiteral("postedAsVenue"), false},
        {QStringLiteral("automatic"), false},
        {QStringLiteral("event"), QJsonValue::Null},
        {QStringLiteral("postedAsAudience"), false},
        {QStringLiteral("promptId"), QJsonValue::Null},
        {QStringLiteral("prompt"), QJsonValue::Null},
    };
    // QJsonObject::insert overwrites an existing key and adds a missing one, so `changes` can both
    // replace defaults and add keys outside the selection.
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        object.insert(it.key(), it.value());
    }
    return object;
}

// Removes keys from a message.
inline QJsonObject without(QJsonObject object, std::initializer_list<const char *> keys) {
    // Removing a key that is not there leaves the object as it was, so unknown or repeated names
    // in `keys` do no harm. The object is a by-value copy, so the caller's object keeps every key.
    for (const char *key : keys) {
        object.remove(QString::fromLatin1(key));
    }
    return object;
}

inline staffkit::VenueChatMessage message(const QString &id, const QJsonObject &changes = {}) {
    // Builds the JSON first, so the record under test comes from VenueChatMessage::fromJson
    // applied to exactly what messageJson returns.
    return staffkit::VenueChatMessage::fromJson(json::Value(messageJson(id, changes)));
}

// {"data": {"venueChat": event}}
inline QJsonObject venueResult(const QJsonObject &event) {
    return QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("venueChat"), event}}}};
}

// Each history message is wrapped as {"message": m}, the post shape, and a non-null `pinned` is
// wrapped the same way. `outOfRange` is always false here, so tests that need the other value send
// rangeChanged afterwards.
inline QJsonObject joined(const QJsonArray &history, const QJsonValue &pinned = QJsonValue::Null,
                          const QJsonValue &expiresBefore = QJsonValue::Null) {
    QJsonArray posts;
    for (const auto &m : history) {
        posts.append(QJsonObject{{QStringLiteral("message"), m}});
    }
    return QJsonObject{
        {QStringLiteral("__typename"), QStringLiteral("ChatJoined")},
        {QStringLiteral("outOfRange"), false},
        {QStringLiteral("expiresBefore"), expiresBefore},
        {QStringLiteral("history"), posts},
        {QStringLiteral("pinnedPost"),
         pinned.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(QJsonObject{{QStringLiteral("message"), pinned}})},
    };
}

inline QJsonObject posted(const QJsonObject &message) {
    return QJsonObject{{QStringLiteral("__typename"), QStringLiteral("ChatMessagePosted")},
                       {QStringLiteral("message"), message}};
}

inline QJsonObject updated(const QJsonObject &message) {
    return QJsonObject{{QStringLiteral("__typename"), QStringLiteral("ChatMessageUpdated")},
                       {QStringLiteral("message"), message}};
}

inline QJsonObject removed(const QString &id) {
    return QJsonObject{{QStringLiteral("__typename"), QStringLiteral("ChatMessageRemoved")},
                       {QStringLiteral("messageId"), id}};
}

// `announcement` defaults to null, so a pin change carries no announcement unless the test passes
// one.
inline QJsonObject pinChanged(const QString &id, bool isPinned, const QJsonValue &announcement = QJsonValue::Null) {
    return QJsonObject{{QStringLiteral("__typename"), QStringLiteral("ChatPinChanged")},
                       {QStringLiteral("messageId"), id},
                       {QStringLiteral("isPinned"), isPinned},
                       {QStringLiteral("announcement"), announcement}};
}

// `at` goes in as text and is not checked, so a test can send an unreadable time.
inline QJsonObject cleared(const QString &at, bool expired) {
    return QJsonObject{{QStringLiteral("__typename"), QStringLiteral("ChatRoomCleared")},
                       {QStringLiteral("clearedAt"), at},
                       {QStringLiteral("expired"), expired}};
}

inline QJsonObject rangeChanged(bool outOfRange) {
    return QJsonObject{{QStringLiteral("__typename"), QStringLiteral("ChatRangeChanged")},
                       {QStringLiteral("outOfRange"), outOfRange}};
}

inline QJsonObject left() {
    return QJsonObject{{QStringLiteral("__typename"), QStringLiteral("ChatLeft")},
                       {QStringLiteral("reason"), QStringLiteral("closed")}};
}

} // namespace chatfixtures
