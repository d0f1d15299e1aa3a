/*
 * Runs the Instagram authorize page through a WebAuthenticationSession, with a fresh verifier for
 * each sign-in, and returns the ticket together with that verifier. The session is stored in
 * m_session for handleCallback and cancel. After it ends, m_session is cleared only if no later
 * sign-in has replaced it.
 */
#include "InstagramSignIn.h"

#include "platform/Outcome.h"

#include <QPointer>

namespace staffcore {

InstagramSignIn::InstagramSignIn(QUrl baseURL, QString app, std::shared_ptr<UrlOpener> opener, QObject *parent)
    : QObject(parent), m_baseURL(std::move(baseURL)), m_app(std::move(app)), m_opener(std::move(opener)) {}

QCoro::Task<InstagramSignIn::Ticket> InstagramSignIn::signIn(platform::CancellationToken token) {
    const QPointer<InstagramSignIn> self(this);
    const InstagramOAuth oauth(m_baseURL, m_app, InstagramOAuth::randomVerifier());
    const auto session =
        std::make_shared<WebAuthenticationSession>(oauth.authorizationURL(), InstagramOAuth::callbackScheme(), m_opener);
    m_session = session;
    platform::Outcome<QString> outcome = co_await platform::capture(session->start(token));
    if (self && self->m_session == session) {
        self->m_session.reset();
    }
    const QString callback = outcome.take();
    // ticket() throws OAuthError for a refused or malformed callback.
    co_return Ticket{InstagramOAuth::ticket(callback), oauth.verifier()};
}

bool InstagramSignIn::handleCallback(const QString &callback) { return m_session && m_session->deliver(callback); }

void InstagramSignIn::cancel() {
    if (m_session) {
        m_session->cancel();
    }
}

} // namespace staffcore
