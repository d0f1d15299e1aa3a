/*
 * Runs one Facebook dialog through a WebAuthenticationSession and turns the callback into a code
 * and its redirect URI. signIn stores the session in m_session so handleCallback and cancel can
 * reach it. When the session ends, m_session is cleared only if no newer sign-in has replaced it.
 */
#include "FacebookSignIn.h"

#include "platform/Outcome.h"

#include <QPointer>

namespace staffcore {

FacebookSignIn::FacebookSignIn(ManagementPlatform platform, std::optional<QString> ownScheme,
                               std::shared_ptr<UrlOpener> opener, QObject *parent)
    : QObject(parent), m_platform(std::move(platform)), m_ownScheme(std::move(ownScheme)), m_opener(std::move(opener)) {}

QCoro::Task<FacebookSignIn::Credential> FacebookSignIn::signIn(platform::CancellationToken token) {
    const QPointer<FacebookSignIn> self(this);
    // m_ownScheme becomes the return scheme, so the fresh state names this app, and a redirect
    // forwarded to it is accepted by code().
    const FacebookOAuth oauth(m_platform.facebookAppID, m_platform.facebookLoginConfigurationID, m_ownScheme);
    // A new sign-in replaces the reference to an earlier one; each resumes only its own caller.
    const auto session = std::make_shared<WebAuthenticationSession>(oauth.authorizationURL(), oauth.redirectScheme(), m_opener);
    m_session = session;
    platform::Outcome<QString> outcome = co_await platform::capture(session->start(token));
    if (self && self->m_session == session) {
        self->m_session.reset();
    }
    if (outcome.failed()) {
        try {
            std::rethrow_exception(outcome.error());
        } catch (const WebAuthenticationError &error) {
            // A session that cannot start is reported as an invalid callback; every other
            // WebAuthenticationError is rethrown unchanged.
            if (error.kind() == WebAuthenticationError::Kind::CannotStart) {
                throw FacebookOAuth::OAuthError(FacebookOAuth::OAuthError::Kind::InvalidCallback);
            }
            throw;
        }
    }
    const QString callback = outcome.take();
    // code() can still throw OAuthError for a mismatched or declined redirect.
    co_return Credential{oauth.code(callback), oauth.redirectURI()};
}

bool FacebookSignIn::handleCallback(const QString &callback) { return m_session && m_session->deliver(callback); }

void FacebookSignIn::cancel() {
    if (m_session) {
        m_session->cancel();
    }
}

} // namespace staffcore
