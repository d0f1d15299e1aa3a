/*
 * Runs one browser sign-in. start() opens the page through the injected opener and then suspends
 * on the shared completion. deliver() resolves that completion with a callback on the expected
 * scheme, while cancel() or the token fails it. A session can be started only once; a second
 * start() throws CannotStart.
 */
#include "WebAuthenticationSession.h"

#include "UrlQueryItems.h"

#include <QProcess>

namespace staffcore {

bool DesktopUrlOpener::openUrl(const QUrl &url) {
    // Anything but a valid https address is refused before any process is spawned, and the caller
    // gets false.
    if (!url.isValid() || url.scheme() != QLatin1String("https")) {
        return false;
    }
    return QProcess::startDetached(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)});
}

// m_what is built from description(), which reads m_kind; this works only because m_kind is
// declared before m_what.
WebAuthenticationError::WebAuthenticationError(Kind kind) : m_kind(kind), m_what(description().toStdString()) {}

QString WebAuthenticationError::description() const {
    switch (m_kind) {
    case Kind::CannotStart: return QStringLiteral("The sign-in page couldn't be opened.");
    case Kind::Cancelled: return QStringLiteral("Sign-in was cancelled.");
    }
    return {};
}

WebAuthenticationSession::WebAuthenticationSession(QUrl url, QString callbackScheme, std::shared_ptr<UrlOpener> opener,
                                                   QObject *parent)
    : QObject(parent), m_url(std::move(url)), m_callbackScheme(std::move(callbackScheme)), m_opener(std::move(opener)) {}

QCoro::Task<QString> WebAuthenticationSession::start(platform::CancellationToken token) {
    if (m_started) {
        throw WebAuthenticationError(WebAuthenticationError::Kind::CannotStart);
    }
    m_started = true;
    token.throwIfCancelled();
    // A missing or failing opener fails the result before the wait begins, so the awaiting caller
    // gets CannotStart at once instead of waiting forever.
    if (!m_opener || !m_opener->openUrl(m_url)) {
        m_result.fail(WebAuthenticationError(WebAuthenticationError::Kind::CannotStart));
    }
    // The wait holds only the result, never the session.
    co_return co_await wait(m_result, token);
}

QCoro::Task<QString> WebAuthenticationSession::wait(platform::Completion<QString> result, platform::CancellationToken token) {
    auto registration = token.onCancel([result]() mutable { result.fail(platform::CancellationError()); });
    co_return co_await result;
}

bool WebAuthenticationSession::deliver(const QString &callback) {
    // Once the first accepted callback has resolved the result, the session is no longer waiting,
    // so every later delivery is refused.
    if (!isWaiting()) {
        return false;
    }
    const auto scheme = UrlQuery::rawScheme(callback);
    // A callback whose scheme can't be read, or whose scheme differs by more than letter case, is
    // left for another handler.
    if (!scheme || scheme->compare(m_callbackScheme, Qt::CaseInsensitive) != 0) {
        return false;
    }
    return m_result.resolve(callback);
}

void WebAuthenticationSession::cancel() { m_result.fail(WebAuthenticationError(WebAuthenticationError::Kind::Cancelled)); }

} // namespace staffcore
