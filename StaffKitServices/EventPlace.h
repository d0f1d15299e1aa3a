#pragma once

#include "platform/Json.h"

#include <QString>

#include <optional>

namespace staffkit {

// Where an event happens: the place's name and, when the server says, the venue behind it and the
// time zone of its cover settings.
struct EventPlace {
    QString name;
    std::optional<QString> id;            // "venue" → "id"
    std::optional<QString> coverTimeZone; // "venue" → "tickets" → "cover" → "timeZone"

    // "name" is required. The nested "venue" object is optional but needs its "id" when present;
    // "tickets" and "cover" inside it are optional.
    static EventPlace fromJson(const json::Value &value);
    friend bool operator==(const EventPlace &, const EventPlace &) = default;
};

} // namespace staffkit
