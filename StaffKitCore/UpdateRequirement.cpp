/*
 * Decodes the status document's nested optional levels and hashes UpdateRequirement in step with
 * its equality.
 */
#include "UpdateRequirement.h"

namespace staffcore {

size_t qHash(const UpdateRequirement &requirement, size_t seed) {
    // Hashing has_value as well as the text keeps an absent message apart from an empty one,
    // matching the defaulted ==.
    return qHashMulti(seed, requirement.minimumSDKVersion, requirement.message.has_value(),
                      requirement.message.value_or(QString()));
}

ServiceStatus::Platform ServiceStatus::Platform::fromJson(const json::Value &value) {
    return Platform{value.object().getOptional<QString>(QStringLiteral("minimumVersion"))};
}

ServiceStatus::SDK ServiceStatus::SDK::fromJson(const json::Value &value) {
    return SDK{value.object().getOptional<Platform>(QStringLiteral("ios"))};
}

ServiceStatus::API ServiceStatus::API::fromJson(const json::Value &value) {
    const auto o = value.object();
    API api;
    api.version = o.getOptional<QString>(QStringLiteral("version"));
    api.sdk = o.getOptional<SDK>(QStringLiteral("sdk"));
    return api;
}

ServiceStatus ServiceStatus::fromJson(const json::Value &value) {
    return ServiceStatus{value.object().getOptional<API>(QStringLiteral("api"))};
}

std::optional<QString> ServiceStatus::minimumVersion() const {
    // Any level may be absent, and a missing one at any depth yields none instead of throwing.
    if (!api || !api->sdk || !api->sdk->ios) {
        return std::nullopt;
    }
    return api->sdk->ios->minimumVersion;
}

} // namespace staffcore
