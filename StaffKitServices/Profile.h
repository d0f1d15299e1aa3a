#pragma once

#include "platform/Json.h"

#include <QString>

#include <optional>

namespace staffkit {

// A person as the staff side sees them.
struct Profile {
    QString id;
    QString name;
    std::optional<QString> avatarUrl; // the address of a picture

    // "id" and "name" are required; "avatarUrl" is optional.
    static Profile fromJson(const json::Value &value);
    friend bool operator==(const Profile &, const Profile &) = default;
};

} // namespace staffkit
