/*
 * Turns one subscription result from the chat cable into VenueChatEvent values. decode parses the
 * frame, reads it as a GraphQL subscription result over Room, takes the venueChat event or else
 * the localeChat one, and eventsOf maps its __typename to zero or more events in order. Posted,
 * RoomEvent and Room only mirror the wire shape, and eventsOf returns no events when a type lacks
 * the field it needs.
 */
#include "StaffKitServices/VenueChatEvent.h"

#include "StaffKitServices/GraphQLSubscriptionResult.h"

#include <algorithm>

namespace staffkit {

namespace {

// The wire records of the room event union; local to the feed.
struct Posted {
    VenueChatMessage message;
    // History items and the pinned post arrive wrapped as an object with one "message" key, which
    // is required here.
    static Posted fromJson(const json::Value &value) {
        return Posted{value.object().get<VenueChatMessage>(QStringLiteral("message"))};
    }
};

struct RoomEvent {
    QString typeName;
    std::optional<bool> outOfRange;
    std::optional<std::vector<Posted>> history;
    std::optional<Posted> pinnedPost;
    std::optional<VenueChatMessage> message;
    std::optional<QString> messageId;
    std::optional<bool> isPinned;
    std::optional<VenueChatMessage> announcement;
    std::optional<QString> clearedAt;
    std::optional<bool> expired;
    std::optional<QString> expiresBefore;

    // Only __typename is required; every other key is read as optional, so one RoomEvent can hold
    // the fields of any event type.
    static RoomEvent fromJson(const json::Value &value) {
        const auto object = value.object();
        RoomEvent event;
        event.typeName = object.get<QString>(QStringLiteral("__typename"));
        event.outOfRange = object.getOptional<bool>(QStringLiteral("outOfRange"));
        event.history = object.getOptional<std::vector<Posted>>(QStringLiteral("history"));
        event.pinnedPost = object.getOptional<Posted>(QStringLiteral("pinnedPost"));
        event.message = object.getOptional<VenueChatMessage>(QStringLiteral("message"));
        event.messageId = object.getOptional<QString>(QStringLiteral("messageId"));
        event.isPinned = object.getOptional<bool>(QStringLiteral("isPinned"));
        event.announcement = object.getOptional<VenueChatMessage>(QStringLiteral("announcement"));
        event.clearedAt = object.getOptional<QString>(QStringLiteral("clearedAt"));
        event.expired = object.getOptional<bool>(QStringLiteral("expired"));
        event.expiresBefore = object.getOptional<QString>(QStringLiteral("expiresBefore"));
        return event;
    }
};

struct Room {
    std::optional<RoomEvent> venueChat;
    std::optional<RoomEvent> localeChat;

    // Either root may be present; decode prefers venueChat.
    static Room fromJson(const json::Value &value) {
        const auto object = value.object();
        return Room{object.getOptional<RoomEvent>(QStringLiteral("venueChat")),
                    object.getOptional<RoomEvent>(QStringLiteral("localeChat"))};
    }
};

// ChatJoined expands to up to three events: History always, then Expiry when expiresBefore came,
// then Range, false when outOfRange is absent. For example, a join whose history lists a, b, c
// with an expiresBefore gives History with c, b, a, then Expiry, then Range false. Unknown type
// names give no events.
std::vector<VenueChatEvent> eventsOf(RoomEvent &&event) {
    using E = VenueChatEvent;
    const QString &type = event.typeName;
    if (type == QStringLiteral("ChatJoined")) {
        E::History history;
        if (event.history) {
            // The frame lists the history oldest first; consumers keep it newest first.
            history.messages.reserve(event.history->size());
            for (auto it = event.history->rbegin(); it != event.history->rend(); ++it) {
                history.messages.push_back(std::move(it->message));
            }
        }
        // Without a pinnedPost the History's pinned stays none.
        if (event.pinnedPost) {
            history.pinned = std::move(event.pinnedPost->message);
        }
        std::vector<E> out{E(std::move(history))};
        if (event.expiresBefore) {
            out.push_back(E(E::Expiry{*event.expiresBefore}));
        }
        out.push_back(E(E::Range{event.outOfRange.value_or(false)}));
        return out;
    }
    if (type == QStringLiteral("ChatMessagePosted")) {
        if (!event.message) {
            return {};
        }
        return {E(E::Message{std::move(*event.message)})};
    }
    if (type == QStringLiteral("ChatMessageUpdated")) {
        if (!event.message) {
            return {};
        }
        return {E(E::Updated{std::move(*event.message)})};
    }
    if (type == QStringLiteral("ChatMessageRemoved")) {
        if (!event.messageId) {
            return {};
        }
        return {E(E::Removed{*event.messageId})};
    }
    if (type == QStringLiteral("ChatPinChanged")) {
        // Pinned needs isPinned true and an announcement; otherwise a messageId, even with
        // isPinned true, reads as Unpinned of that id.
        if (event.isPinned.value_or(false) && event.announcement) {
            return {E(E::Pinned{std::move(*event.announcement)})};
        }
        if (event.messageId) {
            return {E(E::Unpinned{*event.messageId})};
        }
        return {};
    }
    if (type == QStringLiteral("ChatRoomCleared")) {
        if (!event.clearedAt) {
            return {};
        }
        return {E(E::Cleared{*event.clearedAt, event.expired.value_or(false)})};
    }
    if (type == QStringLiteral("ChatRangeChanged")) {
        return {E(E::Range{event.outOfRange.value_or(false)})};
    }
    // Left carries no fields, so the frame's reason does not reach consumers.
    if (type == QStringLiteral("ChatLeft")) {
        return {E(E::Left{})};
    }
    return {};
}

} // namespace

// Text that does not parse gives an empty list, not Rejected.
std::vector<VenueChatEvent> VenueChatEvent::decode(const QByteArray &frame) {
    std::optional<json::Value> value;
    try {
        value = json::Value::parse(frame);
    } catch (const json::DecodingError &) {
        return {};
    }
    return decode(*value);
}

std::vector<VenueChatEvent> VenueChatEvent::decode(const json::Value &value) {
    std::optional<GraphQLSubscriptionResult<Room>> result;
    try {
        result = value.as<GraphQLSubscriptionResult<Room>>();
    } catch (const json::DecodingError &) {
        return {};
    }
    std::optional<RoomEvent> event;
    // A result with data but neither root is handled like one with no data.
    if (result->data) {
        event = result->data->venueChat ? std::move(result->data->venueChat) : std::move(result->data->localeChat);
    }
    if (!event) {
        // Errors only matter when no room event was found: a result carrying both an event and
        // errors yields the event's events.
        if (result->errors && !result->errors->empty()) {
            return {VenueChatEvent(Rejected{})};
        }
        return {};
    }
    return eventsOf(std::move(*event));
}

} // namespace staffkit
