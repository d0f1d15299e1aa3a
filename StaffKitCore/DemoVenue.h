#pragma once

#include "ManagedAudience.h"

#include "platform/Json.h"

#include <QString>

#include <optional>

namespace staffcore {

// The demo audience and its demo venue, used for App Review. Read from JSON only.
struct DemoVenue {
    struct Venue {
        QString id;
        QString name;
        std::optional<QString> locale;

        static Venue fromJson(const json::Value &value);
        bool operator==(const Venue &) const = default;
    };

    ManagedAudience audience;
    std::optional<Venue> venue;

    // The demo audience's subdomain: "quillet-demo".
    static QString audienceSubdomain() { return QStringLiteral("quillet-demo"); }

    static DemoVenue fromJson(const json::Value &value);
    bool operator==(const DemoVenue &) const = default;
};

size_t qHash(const DemoVenue::Venue &venue, size_t seed = 0);
size_t qHash(const DemoVenue &demo, size_t seed = 0);

} // namespace staffcore
