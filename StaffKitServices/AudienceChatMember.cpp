/*
 * Builds a chat member from a JSON object: the id and the moderation flag must be present, while a
 * missing ban time leaves bannedAt empty.
 */
#include "StaffKitServices/AudienceChatMember.h"

namespace staffkit {

AudienceChatMember AudienceChatMember::fromJson(const json::Value &value) {
    const auto object = value.object();
    AudienceChatMember member;
    member.id = object.get<QString>(QStringLiteral("id"));
    member.canModerate = object.get<bool>(QStringLiteral("canModerate"));
    member.bannedAt = object.getOptional<QString>(QStringLiteral("bannedAt"));
    return member;
}

} // namespace staffkit
