/*
 * Reads an audience from a JSON object with three required string fields and writes it back under
 * the same keys.
 */
#include "ManagedAudience.h"

#include "DemoVenue.h"

namespace staffcore {

bool ManagedAudience::isDemo() const { return subdomain == DemoVenue::audienceSubdomain(); }

ManagedAudience ManagedAudience::fromJson(const json::Value &value) {
    const auto o = value.object();
    return ManagedAudience{o.get<QString>(QStringLiteral("id")), o.get<QString>(QStringLiteral("name")),
                           o.get<QString>(QStringLiteral("subdomain"))};
}

QJsonObject ManagedAudience::toJson() const {
    return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("name"), name}, {QStringLiteral("subdomain"), subdomain}};
}

// Hashes the same three fields that the defaulted operator== compares, so equal audiences always
// hash alike.
size_t qHash(const ManagedAudience &audience, size_t seed) {
    return qHashMulti(seed, audience.id, audience.name, audience.subdomain);
}

} // namespace staffcore
