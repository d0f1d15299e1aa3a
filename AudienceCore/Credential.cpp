/*
 * Reads and writes a credential as JSON, compares credentials field by field and derives the
 * endpoint's bare origin. CredentialEnvelope wraps a credential with a format number `v`. The
 * keychain store writes the envelope and checks that number when it reads one back.
 */
#include "Credential.h"

#include "CorvantaSDK.h"
#include "ISO8601.h"

namespace corvanta {

std::optional<QUrl> Credential::endpointOrigin() const {
    if (!endpoint.isValid()) {
        return std::nullopt;
    }
    // A fresh URL takes only the scheme, host and port, so path, query, fragment and user info
    // cannot carry over. A port of -1 (none given) stays unset.
    QUrl origin;
    origin.setScheme(endpoint.scheme());
    origin.setHost(endpoint.host());
    origin.setPort(endpoint.port());
    // A valid but relative endpoint has no scheme or host, so the rebuilt URL is empty and no
    // origin is reported.
    if (origin.isEmpty()) {
        return std::nullopt;
    }
    return origin;
}

Credential Credential::fromJson(const json::Value &value) {
    const auto o = value.object();
    Credential c;
    c.token = o.get<QString>(QStringLiteral("token"));
    c.userId = o.get<QString>(QStringLiteral("userId"));
    // audienceId, venueDeviceId and expiresAt may be absent. A credential stored without
    // apiVersion reads as carrying the SDK's current API version, not an empty one.
    c.audienceId = o.getOptional<QString>(QStringLiteral("audienceId"));
    c.role = o.get<QString>(QStringLiteral("role"));
    c.endpoint = o.get<QUrl>(QStringLiteral("endpoint"));
    c.venueDeviceId = o.getOptional<QString>(QStringLiteral("venueDeviceId"));
    c.expiresAt = ISO8601::optionalDate(o, QStringLiteral("expiresAt"));
    c.apiVersion = o.getOr<QString>(QStringLiteral("apiVersion"), CorvantaSDK::apiVersion());
    return c;
}

QJsonObject Credential::toJson() const {
    // The endpoint is written fully encoded and expiresAt as an ISO 8601 text, so fromJson can
    // read back what this writes.
    return QJsonObject{
        {QStringLiteral("token"), token},
        {QStringLiteral("userId"), userId},
        {QStringLiteral("audienceId"), json::orNull(audienceId)},
        {QStringLiteral("role"), role},
        {QStringLiteral("endpoint"), endpoint.toString(QUrl::FullyEncoded)},
        {QStringLiteral("venueDeviceId"), json::orNull(venueDeviceId)},
        {QStringLiteral("expiresAt"),
         expiresAt ? QJsonValue(ISO8601::string(*expiresAt)) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("apiVersion"), apiVersion},
    };
}

bool Credential::operator==(const Credential &other) const {
    return token == other.token && userId == other.userId && audienceId == other.audienceId && role == other.role &&
           endpoint == other.endpoint && venueDeviceId == other.venueDeviceId && expiresAt == other.expiresAt &&
           apiVersion == other.apiVersion;
}

CredentialEnvelope CredentialEnvelope::fromJson(const json::Value &value) {
    const auto o = value.object();
    CredentialEnvelope envelope;
    // Any number is accepted here. Rejecting an unknown format is left to whoever decodes the
    // envelope, as KeychainCredentialStore::decodeCredential does.
    envelope.v = o.get<qint64>(QStringLiteral("v"));
    envelope.credential = o.get<Credential>(QStringLiteral("credential"));
    return envelope;
}

QJsonObject CredentialEnvelope::toJson() const {
    return QJsonObject{{QStringLiteral("v"), json::integer(v)}, {QStringLiteral("credential"), credential.toJson()}};
}

} // namespace corvanta
