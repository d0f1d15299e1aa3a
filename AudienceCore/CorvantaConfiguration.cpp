/*
 * Names the environment from its raw text. Picks the base URL for a credential by comparing the
 * credential's endpoint origin with the configured trusted origins. Reads and writes the device
 * description sent at sign-in.
 */
#include "CorvantaConfiguration.h"

namespace corvanta {

CorvantaEnvironment::Case CorvantaEnvironment::kind() const {
    if (m_raw == QLatin1String("production")) {
        return Case::Production;
    }
    if (m_raw == QLatin1String("staging")) {
        return Case::Staging;
    }
    return Case::Unknown;
}

namespace {

// Schemes and hosts: both absent, or both present and equal ignoring case.
bool sameOptionalText(const QString &a, const QString &b) {
    // Two empty texts fall through to the comparison, which finds them equal.
    if (a.isEmpty() != b.isEmpty()) {
        return false;
    }
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool matchesOrigin(const QUrl &trusted, const QUrl &origin) {
    // 443 stands in for an absent port whatever the scheme.
    return sameOptionalText(trusted.scheme(), origin.scheme()) && sameOptionalText(trusted.host(), origin.host()) &&
           trusted.port(443) == origin.port(443);
}

} // namespace

// Without a credential or an origin, the configured base is used. With an empty trusted list,
// every credential origin wins. Otherwise the base is used only when the origin matches a trusted
// entry, so a host that differs only in letter case, or that has ":443" written out, still maps to
// the base.
QUrl CorvantaConfiguration::resolvedBaseURL(const std::optional<Credential> &credential) const {
    if (!credential) {
        return baseURL;
    }
    const auto origin = credential->endpointOrigin();
    if (!origin) {
        return baseURL;
    }
    if (trustedCredentialOrigins.isEmpty()) {
        return *origin;
    }
    for (const QUrl &trusted : trustedCredentialOrigins) {
        if (matchesOrigin(trusted, *origin)) {
            return baseURL;
        }
    }
    return *origin;
}

DeviceDescription DeviceDescription::fromJson(const json::Value &value) {
    const auto o = value.object();
    return DeviceDescription{
        o.get<QString>(QStringLiteral("identifier")),
        o.get<QString>(QStringLiteral("type")),
        o.getOptional<QString>(QStringLiteral("model")),
        o.getOptional<QString>(QStringLiteral("version")),
        o.getOptional<QString>(QStringLiteral("build")),
    };
}

QJsonObject DeviceDescription::toJson() const {
    // Identifier and type are always written; fromJson reads them with get and the other three
    // fields with getOptional.
    QJsonObject object{{QStringLiteral("identifier"), identifier}, {QStringLiteral("type"), type}};
    if (model) {
        object.insert(QStringLiteral("model"), *model);
    }
    if (version) {
        object.insert(QStringLiteral("version"), *version);
    }
    if (build) {
        object.insert(QStringLiteral("build"), *build);
    }
    return object;
}

} // namespace corvanta
