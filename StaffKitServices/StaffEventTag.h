#pragma once

#include "platform/Json.h"

#include <QString>

#include <optional>

namespace staffkit {

// A tag on events, series, people or venues.
struct StaffEventTag {
    QString id;
    QString name;
    std::optional<QString> color;
    std::optional<QString> facet;
    std::optional<bool> tribe;
    std::optional<qint64> eventCount;
    std::optional<qint64> personCount;
    std::optional<qint64> venueCount;
    std::optional<qint64> tribePublicCount;

    // "id" and "name" are required; the rest is optional.
    static StaffEventTag fromJson(const json::Value &value);
    friend bool operator==(const StaffEventTag &, const StaffEventTag &) = default;
};

} // namespace staffkit
