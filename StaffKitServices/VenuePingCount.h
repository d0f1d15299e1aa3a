#pragma once

#include "platform/Json.h"

#include <QHashFunctions>

#include <optional>

namespace staffkit {

// How many people pinged a venue or an event: {"count": optional integer}. Venues and events carry
// it alike (a venue workspace calls it VenueWorkspace::PingCount).
struct VenuePingCount {
    std::optional<qint64> count;

    static VenuePingCount fromJson(const json::Value &value) {
        return VenuePingCount{value.object().getOptional<qint64>(QStringLiteral("count"))};
    }
    friend bool operator==(const VenuePingCount &, const VenuePingCount &) = default;
};

inline size_t qHash(const VenuePingCount &ping, size_t seed = 0) noexcept {
    return ping.count ? qHashMulti(seed, 1, *ping.count) : qHashMulti(seed, 0);
}

} // namespace staffkit
