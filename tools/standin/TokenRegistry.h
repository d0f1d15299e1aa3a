#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace standin {

// Whom a bearer token speaks for.
struct Grant {
    QString userId;
    QString role;
    std::optional<QString> audienceId;
    std::optional<QString> venueDeviceId;
    QDateTime expiresAt; // invalid: never expires

    bool operator==(const Grant &) const = default;
};

// The tokens the stand-in has issued. Tokens are random and never written anywhere but the
// answer that carries them.
class TokenRegistry {
public:
    // 256 random bits as URL-safe base64.
    static QString randomText();
    // A fresh random token for `grant`.
    QString issue(const Grant &grant);
    // The grant of a token that was issued, is not revoked and has not expired at `now`.
    std::optional<Grant> find(const QString &token, const QDateTime &now) const;
    bool revoke(const QString &token);
    // Revokes every token whose grant matches; returns the revoked tokens.
    QList<QString> revokeWhere(const std::function<bool(const Grant &)> &matches);
    void clear() { m_grants.clear(); }
    qsizetype size() const { return m_grants.size(); }

    // The credential JSON a token answer carries, issued for `endpoint`.
    static QJsonObject credentialJson(const QString &token, const Grant &grant, const QUrl &endpoint);

private:
    QHash<QString, Grant> m_grants;
};

} // namespace standin
