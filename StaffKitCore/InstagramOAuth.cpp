/*
 * Builds the Instagram authorize address with a proof-key challenge and reads the platform's
 * callback. The challenge sent on the authorize page is the hash of the verifier held by an
 * InstagramOAuth. The ticket returned by the static ticket() is exchanged later together with that
 * same verifier, so both must come from one object.
 */
#include "InstagramOAuth.h"

#include "UrlQueryItems.h"

#include <QCryptographicHash>
#include <QHashFunctions>
#include <QUrlQuery>
#include <QUuid>

namespace staffcore {

// A message is kept only for Failed and dropped for the other kinds, so equality and hashing
// ignore it for them.
InstagramOAuth::OAuthError::OAuthError(Kind kind, std::optional<QString> message)
    : m_kind(kind), m_message(kind == Kind::Failed ? std::move(message) : std::nullopt),
      m_what(description().toStdString()) {}

QString InstagramOAuth::OAuthError::description() const {
    switch (m_kind) {
    // Without a message from the platform, Failed shows the same text as an invalid callback.
    case Kind::Failed: return m_message.value_or(QStringLiteral("Instagram sign-in didn\u2019t finish. Try again."));
    case Kind::Declined: return QStringLiteral("Instagram sign-in was cancelled.");
    case Kind::InvalidCallback: return QStringLiteral("Instagram sign-in didn\u2019t finish. Try again.");
    }
    return {};
}

size_t qHash(const InstagramOAuth::OAuthError &error, size_t seed) {
    // The flag is hashed so that a missing message and an empty one give different input,
    // consistent with operator==.
    return qHashMulti(seed, static_cast<int>(error.kind()), error.message().has_value(), error.message().value_or(QString()));
}

QString InstagramOAuth::randomVerifier() {
    const auto part = [] { return QUuid::createUuid().toString(QUuid::Id128).toUpper(); };
    // Id128 gives 32 hex digits without hyphens, so two UUIDs joined give 64.
    return part() + part();
}

QString InstagramOAuth::challenge() const {
    // toHex yields lower-case digits over the SHA-256 of the verifier's UTF-8 bytes.
    return QString::fromLatin1(QCryptographicHash::hash(m_verifier.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QUrl InstagramOAuth::authorizationURL() const {
    QUrl url = m_baseURL;
    QString path = url.path(QUrl::FullyEncoded);
    if (!path.endsWith(QLatin1Char('/'))) {
        path += QLatin1Char('/');
    }
    url.setPath(path + authorizePath(), QUrl::TolerantMode);
    QUrlQuery query;
    const auto add = [&](const QString &name, const QString &value) {
        query.addQueryItem(name, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    };
    add(QStringLiteral("platform"), platformValue());
    add(QStringLiteral("app"), m_app);
    add(QStringLiteral("challenge"), challenge());
    url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return url;
}

QString InstagramOAuth::ticket(const QString &callback) {
    const OAuthError invalid(OAuthError::Kind::InvalidCallback);
    if (UrlQuery::rawScheme(callback) != callbackScheme()) {
        throw invalid;
    }
    const QUrl url(callback);
    if (!url.isValid() || !url.hasQuery()) {
        throw invalid;
    }
    const UrlQueryItems items = UrlQuery::parse(url.query(QUrl::FullyEncoded));
    // A ticket takes precedence, so a callback carrying both a ticket and an error counts as
    // success.
    if (const auto ticket = UrlQuery::itemValue(QStringLiteral("ticket"), items)) {
        return *ticket;
    }
    if (const auto error = UrlQuery::itemValue(QStringLiteral("error"), items)) {
        // Only "access_denied" counts as declined; any other error becomes Failed, carrying
        // error_description when one is present.
        if (*error == QLatin1String("access_denied")) {
            throw OAuthError(OAuthError::Kind::Declined);
        }
        throw OAuthError(OAuthError::Kind::Failed, UrlQuery::itemValue(QStringLiteral("error_description"), items));
    }
    // The callback has a query but neither a ticket nor an error.
    throw invalid;
}

} // namespace staffcore
