#pragma once

#include "platform/Json.h"

#include <QString>

#include <optional>

namespace staffkit {

// A chat member as moderators see one: whether they may moderate and whether they are banned.
struct AudienceChatMember {
    QString id;
    bool canModerate = false;
    std::optional<QString> bannedAt; // ISO 8601, as the server sent it

    // "id" and "canModerate" are required; "bannedAt" is optional.
    static AudienceChatMember fromJson(const json::Value &value);
    friend bool operator==(const AudienceChatMember &, const AudienceChatMember &) = default;
};

} // namespace staffkit
