/*
 * Issues random bearer tokens, keeps each token's grant in a hash keyed by the token text, and
 * answers lookups, revocations and credential JSON for them. issue draws from randomText until the
 * text is not already a key, so stored tokens stay unique. find checks a token against a
 * caller-supplied time rather than the system clock, so expiry follows whatever clock the caller
 * keeps. revoke and revokeWhere delete entries, which makes later finds fail. credentialJson is
 * static and needs no registry state.
 */
#include "TokenRegistry.h"

#include "Fixtures.h"

#include <QRandomGenerator>

#include <array>

namespace standin {

QString TokenRegistry::randomText() {
    // Eight 32-bit words make 32 bytes; base64 turns 32 bytes into 44 characters, and dropping the
    // single trailing '=' leaves 43.
    std::array<quint32, 8> words{}; // 256 bits
    // fillRange with a pointer and a count fills every word from the system-wide generator, which
    // draws on the operating system's random source.
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    // Reads the words back as raw bytes; the host's byte order changes nothing for random data.
    const QByteArray bytes(reinterpret_cast<const char *>(words.data()), static_cast<qsizetype>(sizeof(words)));
    // The URL-safe alphabet uses '-' and '_' in place of '+' and '/', so the token goes into a
    // header or URL without escaping; the output is ASCII, so the Latin-1 conversion is exact.
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString TokenRegistry::issue(const Grant &grant) {
    QString token;
    // Redraws on a collision so insert never overwrites a grant that is already live.
    do {
        token = randomText();
    } while (m_grants.contains(token));
    m_grants.insert(token, grant);
    return token;
}

std::optional<Grant> TokenRegistry::find(const QString &token, const QDateTime &now) const {
    const auto it = m_grants.constFind(token);
    // An empty token is refused even if the hash held an empty key; randomText never produces one.
    if (token.isEmpty() || it == m_grants.constEnd()) {
        return std::nullopt;
    }
    // An invalid expiresAt means the grant never expires; otherwise a token expiring at T is
    // already refused when now equals T.
    if (it->expiresAt.isValid() && it->expiresAt <= now) {
        return std::nullopt;
    }
    return *it;
}

// QHash::remove returns how many entries it removed, here 0 or 1, so the result tells whether the
// token was stored; an expired but stored token still counts.
bool TokenRegistry::revoke(const QString &token) { return m_grants.remove(token) > 0; }

QList<QString> TokenRegistry::revokeWhere(const std::function<bool(const Grant &)> &matches) {
    QList<QString> revoked;
    // erase returns the iterator after the removed entry, so the loop advances by hand only when
    // nothing was erased; incrementing after an erase would skip an entry.
    for (auto it = m_grants.begin(); it != m_grants.end();) {
        if (matches(it.value())) {
            revoked.append(it.key());
            it = m_grants.erase(it);
        } else {
            ++it;
        }
    }
    return revoked;
}

QJsonObject TokenRegistry::credentialJson(const QString &token, const Grant &grant, const QUrl &endpoint) {
    // An absent optional becomes JSON null instead of a missing key, so every credential carries
    // the same keys.
    const auto orNull = [](const std::optional<QString> &text) { return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null); };
    return QJsonObject{
        {QStringLiteral("token"), token},
        {QStringLiteral("userId"), grant.userId},
        {QStringLiteral("audienceId"), orNull(grant.audienceId)},
        {QStringLiteral("role"), grant.role},
        {QStringLiteral("endpoint"), endpoint.toString(QUrl::FullyEncoded)},
        {QStringLiteral("venueDeviceId"), orNull(grant.venueDeviceId)},
        {QStringLiteral("expiresAt"), grant.expiresAt.isValid() ? QJsonValue(isoText(grant.expiresAt)) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("apiVersion"), QStringLiteral("2026-10-11")},
    };
}

} // namespace standin
