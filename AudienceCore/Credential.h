#pragma once

#include "platform/Json.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <optional>

namespace corvanta {

// What a successful sign-in yields: the bearer token, whom it belongs to, its audience and the API
// endpoint it was issued for.
struct Credential {
    QString token;
    QString userId;
    std::optional<QString> audienceId;
    QString role;
    QUrl endpoint;
    std::optional<QString> venueDeviceId;
    std::optional<QDateTime> expiresAt;
    QString apiVersion;

    // The endpoint with path, query, fragment, user and password removed; none when nothing of an
    // origin is left.
    std::optional<QUrl> endpointOrigin() const;
    bool isExpired(const QDateTime &now) const { return expiresAt && *expiresAt <= now; }

    static Credential fromJson(const json::Value &value);
    // All eight keys; absent optionals as null.
    QJsonObject toJson() const;

    bool operator==(const Credential &other) const;
};

// The stored form: {"v": 1, "credential": {...}}.
struct CredentialEnvelope {
    static constexpr int currentVersion = 1;
    qint64 v = currentVersion;
    Credential credential;

    static CredentialEnvelope fromJson(const json::Value &value);
    QJsonObject toJson() const;
};

} // namespace corvanta
