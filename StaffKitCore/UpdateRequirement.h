#pragma once

#include "platform/Json.h"

#include <QHashFunctions>
#include <QString>

#include <optional>

namespace staffcore {

// The platform's demand for a newer client. Built by the staff session, never coded.
struct UpdateRequirement {
    // The lowest SDK version the platform serves; empty when the platform named none.
    QString minimumSDKVersion;
    // The platform's message; absent when the requirement comes from the status document.
    std::optional<QString> message;

    bool operator==(const UpdateRequirement &) const = default;
};

size_t qHash(const UpdateRequirement &requirement, size_t seed = 0);

// The answer of GET /v1/status, every level optional. Only the "ios" entry is read, on every
// desktop too: it is the one the platform keeps for the SDK's clients.
struct ServiceStatus {
    struct Platform {
        std::optional<QString> minimumVersion;
        static Platform fromJson(const json::Value &value);
    };
    struct SDK {
        std::optional<Platform> ios;
        static SDK fromJson(const json::Value &value);
    };
    struct API {
        std::optional<QString> version; // read, not used
        std::optional<SDK> sdk;
        static API fromJson(const json::Value &value);
    };
    std::optional<API> api;

    // api → sdk → ios → minimumVersion, none when any level is missing.
    std::optional<QString> minimumVersion() const;

    static ServiceStatus fromJson(const json::Value &value);
};

} // namespace staffcore
