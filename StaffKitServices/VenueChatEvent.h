#pragma once

#include "StaffKitServices/VenueChatMessage.h"

#include "platform/Json.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <variant>
#include <vector>

namespace staffkit {

// One thing that happened in a chat room, as the chat feed hands it on.
class VenueChatEvent {
public:
    // The room was joined: recent messages, newest first, and the message pinned now.
    struct History {
        std::vector<VenueChatMessage> messages;
        std::optional<VenueChatMessage> pinned;
        friend bool operator==(const History &, const History &) = default;
    };
    // A message was posted.
    struct Message {
        VenueChatMessage message;
        friend bool operator==(const Message &, const Message &) = default;
    };
    // A message was edited; this is its new state.
    struct Updated {
        VenueChatMessage message;
        friend bool operator==(const Updated &, const Updated &) = default;
    };
    struct Removed {
        QString id;
        friend bool operator==(const Removed &, const Removed &) = default;
    };
    // The room was cleared of the messages sent at or before `before`.
    struct Cleared {
        QString before; // ISO 8601
        bool expired = false;
        friend bool operator==(const Cleared &, const Cleared &) = default;
    };
    // The room hides messages sent before `before`.
    struct Expiry {
        QString before; // ISO 8601
        friend bool operator==(const Expiry &, const Expiry &) = default;
    };
    // This message is now the pinned one.
    struct Pinned {
        VenueChatMessage message;
        friend bool operator==(const Pinned &, const Pinned &) = default;
    };
    struct Unpinned {
        QString id;
        friend bool operator==(const Unpinned &, const Unpinned &) = default;
    };
    // Whether the viewer is outside the room's range.
    struct Range {
        bool outOfRange = false;
        friend bool operator==(const Range &, const Range &) = default;
    };
    // The connection dropped: without a reason when the cable reconnects by itself.
    struct Offline {
        std::optional<QString> reason;
        friend bool operator==(const Offline &, const Offline &) = default;
    };
    // The room said the viewer has left it.
    struct Left {
        friend bool operator==(const Left &, const Left &) = default;
    };
    // The subscription was refused.
    struct Rejected {
        friend bool operator==(const Rejected &, const Rejected &) = default;
    };

    using Value = std::variant<History, Message, Updated, Removed, Cleared, Expiry, Pinned, Unpinned, Range, Offline,
                               Left, Rejected>;
    // In the order of the variant's alternatives.
    enum class Kind { History, Message, Updated, Removed, Cleared, Expiry, Pinned, Unpinned, Range, Offline, Left, Rejected };

    VenueChatEvent(Value value) : m_value(std::move(value)) {}
    template<typename Case>
        requires std::is_constructible_v<Value, Case>
    VenueChatEvent(Case value) : m_value(std::move(value)) {}

    Kind kind() const { return static_cast<Kind>(m_value.index()); }
    const Value &value() const { return m_value; }
    template<typename Case>
    const Case *as() const {
        return std::get_if<Case>(&m_value);
    }
    // Ends the feed: nothing follows it.
    bool isFinal() const { return kind() == Kind::Left || kind() == Kind::Rejected; }

    friend bool operator==(const VenueChatEvent &, const VenueChatEvent &) = default;

    // The events in the "result" object of one cable message, in order. A result that does not
    // decode gives none; a result with errors and no room event gives one Rejected.
    static std::vector<VenueChatEvent> decode(const json::Value &result);
    // The same from the result's JSON text; text that is not JSON gives none.
    static std::vector<VenueChatEvent> decode(const QByteArray &frame);

private:
    Value m_value;
};

} // namespace staffkit
