#pragma once

#include "platform/Json.h"

#include <QString>

#include <optional>

namespace staffkit {

// The karaoke night an event runs with an outside karaoke provider.
struct StaffKaraokeNight {
    std::optional<QString> providerName;
    std::optional<QString> sessionCode;
    std::optional<QString> ownSessionCode;
    std::optional<QString> joinUrl;

    // Every key is optional.
    static StaffKaraokeNight fromJson(const json::Value &value);
    friend bool operator==(const StaffKaraokeNight &, const StaffKaraokeNight &) = default;
};

} // namespace staffkit
