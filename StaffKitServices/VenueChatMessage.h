#pragma once

#include "StaffKitServices/AudienceChatMember.h"
#include "StaffKitServices/EventPlace.h"
#include "StaffKitServices/Profile.h"
#include "platform/Json.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QString>

#include <optional>
#include <vector>

namespace staffkit {

// The prompt or trivia question a chat message carries.
struct ChatPromptFrame {
    QString id;
    QString kind; // "TRIVIA" for a trivia question; anything else is a conversation prompt
    QString text; // the question
    std::optional<QString> answer;
    std::optional<QString> revealAt; // ISO 8601
    std::optional<QString> shownAs;  // "CARD" when shown as a card
    std::optional<qint64> number;    // the prompt's position in its run
    std::optional<qint64> total;     // how many prompts the run has
    std::optional<QString> nextAt;   // ISO 8601

    static ChatPromptFrame fromJson(const json::Value &value);
    friend bool operator==(const ChatPromptFrame &, const ChatPromptFrame &) = default;

    bool isCard() const { return shownAs == QStringLiteral("CARD"); }
    // "3 of 10" when both positions are above 0; a number past the total reads "4 of 4".
    std::optional<QString> progressText() const;
    // "Trivia · 2 of 5", "Prompt" for a conversation card, "Tonight's prompt · 1 of 3".
    QString heading() const;
};

size_t qHash(const ChatPromptFrame &frame, size_t seed = 0) noexcept;

// The event a chat message shares.
struct SharedChatEvent {
    QString id;
    std::optional<QString> name;
    std::optional<QString> startAt; // ISO 8601
    std::optional<QString> endAt;   // ISO 8601
    QString venueName;              // the name of the event's place; empty without one
    std::optional<QString> bannerUrl;

    static SharedChatEvent fromJson(const json::Value &value);
    friend bool operator==(const SharedChatEvent &, const SharedChatEvent &) = default;
};

// One message of a venue's (or a locale's) chat room. Times stay the server's ISO 8601 texts; only
// the two time checks below read them.
struct VenueChatMessage {
    QString id;
    QString message;
    std::optional<QString> body;
    std::optional<QString> avatarUrl;
    std::optional<QString> presence;
    std::optional<QString> endsAt; // ISO 8601
    std::optional<SharedChatEvent> event;
    std::optional<QString> name; // the author's display name
    QString sentAt;              // ISO 8601
    QString userId;              // the author
    std::optional<QString> role;
    QString kind; // open text chosen by the server: "TEXT", "ANNOUNCEMENT", "PROMPT", "PHOTO", "SPECIAL"…
    std::optional<QString> title;
    std::optional<QString> photoUrl;
    bool pinned = false;
    bool postedAsVenue = false;
    bool postedAsPerson = false;
    std::optional<QString> personId; // "person" → "id"
    bool automatic = false;
    std::optional<AudienceChatMember> member;
    std::optional<ChatPromptFrame> prompt;
    std::optional<QString> promptId;
    bool postedAsAudience = false;

    // Required: "id", "message", "sentAt", "userId", "kind", "pinned", "postedAsVenue". A missing
    // or null "postedAsAudience" counts as true for a PROMPT message and false otherwise; the
    // other booleans default to false.
    static VenueChatMessage fromJson(const json::Value &value);
    friend bool operator==(const VenueChatMessage &, const VenueChatMessage &) = default;

    // A guest's answer to a prompt: a TEXT message with a prompt id.
    bool isPromptAnswer() const;
    // An ANNOUNCEMENT posted as the venue whose title ends with " (AI host)".
    bool isAIHostAnnouncement() const;
    // The title without " (AI host)" for an AI-host announcement; none otherwise.
    std::optional<QString> aiHostName() const;

    // Whether the message was sent at or before `before`. A time that does not read answers true,
    // so a clearing with an unreadable time clears everything.
    bool sentAtOrBefore(const QString &before) const;
    // Whether the message still belongs on screen: not sent before the room's expiry, and not a
    // SPECIAL whose end has come. An unreadable time skips the rule that needed it.
    bool isCurrent(const std::optional<QString> &expiresBefore, const QDateTime &now) const;
    VenueChatMessage withPinned(bool pinned) const;

    // The one selection of message fields that every chat operation and subscription uses.
    static const QString &selection();
    // What a person's chat subscription adds to the selection.
    static const QString &personSelection();
    // What the administrators' chat client adds to the selection.
    static const QString &memberSelection();
    // The StaffChatMessage fragment over venue and locale messages, both branches selecting
    // `selection` (the message selection, perhaps with additions).
    static QString fragment(const QString &selection);
};

// One page of a venue's messages, in the server's order.
struct VenueChatPage {
    struct Edge {
        VenueChatMessage node;
        static Edge fromJson(const json::Value &value);
        friend bool operator==(const Edge &, const Edge &) = default;
    };
    struct PageInfo {
        bool hasNextPage = false;
        std::optional<QString> endCursor;
        static PageInfo fromJson(const json::Value &value);
        friend bool operator==(const PageInfo &, const PageInfo &) = default;
    };

    std::vector<Edge> edges;
    PageInfo pageInfo;

    static VenueChatPage fromJson(const json::Value &value);
    friend bool operator==(const VenueChatPage &, const VenueChatPage &) = default;

    std::vector<VenueChatMessage> messages() const;
};

// One user banned from a venue's chat.
struct VenueChatBan {
    QString id;
    Profile user;
    QString createdAt;                // ISO 8601
    std::optional<QString> expiresAt; // ISO 8601; none for a ban without end

    static VenueChatBan fromJson(const json::Value &value);
    friend bool operator==(const VenueChatBan &, const VenueChatBan &) = default;
};

} // namespace staffkit
