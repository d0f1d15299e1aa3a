/*
 * Builds the Facebook OAuth dialog address and checks the redirect that comes back from it. A
 * FacebookOAuth holds an app id, an optional login configuration and a state. authorizationURL
 * sends that state, and code accepts a redirect only if it echoes the same state exactly once, so
 * the object that opened a dialog must be kept to check the answer. The static forwardingURL reads
 * a target scheme from the part of a state before its first dot and re-addresses the redirect to
 * that scheme.
 */
#include "FacebookOAuth.h"

#include "BuildConfig.h"

#include "UrlQueryItems.h"

#include <QHashFunctions>
#include <QUrlQuery>
#include <QUuid>

namespace staffcore {

namespace {

// Upper case, with hyphens and without braces, so the text contains no dot.
QString newUuidText() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

// Query items, or when the query has none, those of the fragment read as a query.
UrlQueryItems redirectItems(const QUrl &url) {
    UrlQueryItems items = UrlQuery::parse(url.query(QUrl::FullyEncoded));
    // When the query has items, the fragment is ignored entirely; the two are never merged.
    if (items.isEmpty()) {
        items = UrlQuery::parse(url.fragment(QUrl::FullyEncoded));
    }
    return items;
}

// Only ASCII letters pass; letters such as "é" are rejected.
bool isAsciiLetter(QChar c) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

} // namespace

// m_what is built once here, so what() returns a pointer that stays valid for the error's
// lifetime.
FacebookOAuth::OAuthError::OAuthError(Kind kind) : m_kind(kind), m_what(description().toStdString()) {}

QString FacebookOAuth::OAuthError::description() const {
    switch (m_kind) {
    case Kind::InvalidCallback: return QStringLiteral("Sign-in could not be verified. Please try again.");
    case Kind::Declined: return QStringLiteral("Facebook sign-in was canceled.");
    }
    return {};
}

// Only the kind is hashed, which matches operator== comparing only the kind.
size_t qHash(const FacebookOAuth::OAuthError &error, size_t seed) { return ::qHash(static_cast<int>(error.kind()), seed); }

FacebookOAuth::FacebookOAuth(QString appID, std::optional<QString> configurationID, std::optional<QString> returnScheme,
                             std::optional<QString> state)
    : m_appID(std::move(appID)), m_configurationID(std::move(configurationID)) {
    // An empty return scheme is dropped, so a generated state never starts with a bare dot.
    if (returnScheme && !returnScheme->isEmpty()) {
        m_returnScheme = std::move(returnScheme);
    }
    if (state) {
        m_state = *state;
    } else {
        // Example: return scheme "corvanta-bar" gives "corvanta-bar.<UUID>". forwardingURL later
        // splits at the first dot, which recovers the scheme as long as the scheme itself has no
        // dot.
        m_state = m_returnScheme ? *m_returnScheme + QLatin1Char('.') + newUuidText() : newUuidText();
    }
}

QString FacebookOAuth::dialogURL() {
    return QStringLiteral("https://") + QStringLiteral(CORVANTA_FACEBOOK_WEB_HOST) + QStringLiteral("/v26.0/dialog/oauth");
}

QUrl FacebookOAuth::authorizationURL() const {
    QUrl url(dialogURL());
    QUrlQuery query;
    // Each value is percent-encoded before it is added, so characters such as ':' and '/' in
    // redirect_uri are sent encoded.
    const auto add = [&](const QString &name, const QString &value) {
        query.addQueryItem(name, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    };
    add(QStringLiteral("client_id"), m_appID);
    add(QStringLiteral("redirect_uri"), redirectURI());
    add(QStringLiteral("response_type"), QStringLiteral("code"));
    add(QStringLiteral("state"), m_state);
    // A configuration id replaces the scope list; the two are never both sent.
    if (m_configurationID) {
        add(QStringLiteral("config_id"), *m_configurationID);
    } else {
        add(QStringLiteral("scope"), permissions().join(QLatin1Char(',')));
    }
    url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return url;
}

QString FacebookOAuth::code(const QString &redirect) const {
    const OAuthError invalid(OAuthError::Kind::InvalidCallback);
    const auto scheme = UrlQuery::rawScheme(redirect);
    // The return scheme is accepted too, because forwardingURL replaces fb<appID> with the scheme
    // named in the state.
    if (!scheme || (*scheme != redirectScheme() && (!m_returnScheme || *scheme != *m_returnScheme))) {
        throw invalid;
    }
    const QUrl url(redirect);
    // Host and path must match the redirect URI "fb<appID>://authorize/", with the path either
    // empty or "/".
    if (!url.isValid() || url.host().isEmpty() || url.host() != QLatin1String("authorize")) {
        throw invalid;
    }
    const QString path = url.path();
    if (!path.isEmpty() && path != QLatin1String("/")) {
        throw invalid;
    }
    const UrlQueryItems items = redirectItems(url);
    if (items.isEmpty()) {
        throw invalid;
    }
    std::optional<QString> state;
    std::optional<QString> code;
    // If a name repeats, the last value wins here, but the counts checked below reject a repeated
    // state or code.
    for (const auto &[name, value] : items) {
        if (name == QLatin1String("state")) {
            state = value;
        } else if (name == QLatin1String("code")) {
            code = value;
        }
    }
    // State is checked before error, so a refusal that carries the wrong state is reported as an
    // invalid callback rather than as declined.
    if (UrlQuery::count(QStringLiteral("state"), items) != 1 || !state || *state != m_state) {
        throw invalid;
    }
    // With a matching state, any error item counts as declined, even when a code is present too.
    if (UrlQuery::count(QStringLiteral("error"), items) > 0) {
        throw OAuthError(OAuthError::Kind::Declined);
    }
    if (UrlQuery::count(QStringLiteral("code"), items) != 1 || !code || code->isEmpty()) {
        throw invalid;
    }
    return *code;
}

std::optional<QUrl> FacebookOAuth::forwardingURL(const QString &redirect, const QString &appID,
                                                 const std::optional<QString> &ownScheme) {
    const auto scheme = UrlQuery::rawScheme(redirect);
    const QUrl url(redirect);
    if (!scheme || *scheme != QStringLiteral("fb") + appID || !url.isValid() || url.host() != QLatin1String("authorize")) {
        return std::nullopt;
    }
    std::optional<QString> state;
    // Unlike code(), the first state wins and repeats are not rejected here.
    for (const auto &[name, value] : redirectItems(url)) {
        if (name == QLatin1String("state")) {
            state = value;
            break;
        }
    }
    if (!state) {
        return std::nullopt;
    }
    const qsizetype dot = state->indexOf(QLatin1Char('.'));
    if (dot < 0) {
        return std::nullopt;
    }
    const QString target = state->left(dot);
    // The own scheme is excluded, so an app never forwards a redirect to itself.
    if (ownScheme && target == *ownScheme) {
        return std::nullopt;
    }
    if (!target.startsWith(forwardableSchemePrefix())) {
        return std::nullopt;
    }
    // Only letters and hyphens are allowed, so nothing but a plain scheme name is put in front of
    // the rest of the redirect.
    for (const QChar c : target) {
        if (!isAsciiLetter(c) && c != QLatin1Char('-')) {
            return std::nullopt;
        }
    }
    // Everything but the scheme stays as it came.
    const QUrl forwarded(target + redirect.mid(scheme->size()), QUrl::StrictMode);
    if (!forwarded.isValid()) {
        return std::nullopt;
    }
    return forwarded;
}

} // namespace staffcore
