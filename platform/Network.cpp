#include "Network.h"

#include "Completion.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPointer>

#include <memory>

namespace platform {

UrlError::UrlError(int code, QString description)
    : std::runtime_error(description.toStdString()), m_code(code), m_description(std::move(description)) {}

UrlError::UrlError(int code) : UrlError(code, defaultDescription(code)) {}

QString UrlError::defaultDescription(int code) {
    switch (code) {
    case Cancelled: return QStringLiteral("cancelled");
    case BadUrl: return QStringLiteral("unsupported URL");
    case TimedOut: return QStringLiteral("The request timed out.");
    case UnsupportedUrl: return QStringLiteral("unsupported URL");
    case CannotFindHost: return QStringLiteral("A server with the specified hostname could not be found.");
    case CannotConnectToHost: return QStringLiteral("Could not connect to the server.");
    case NetworkConnectionLost: return QStringLiteral("The network connection was lost.");
    case NotConnectedToInternet: return QStringLiteral("The Internet connection appears to be offline.");
    case BadServerResponse: return QStringLiteral("The server sent a response that couldn't be read.");
    case SecureConnectionFailed:
        return QStringLiteral("An SSL error has occurred and a secure connection to the server cannot be made.");
    default: return QStringLiteral("An unknown network error occurred.");
    }
}

UrlError UrlError::fromReply(const QNetworkReply &reply) {
    switch (reply.error()) {
    // Whether the caller cancelled is its token's to say (awaitReply asks it first). Qt also ends
    // a transfer that outlives its transfer timeout with this error, and nobody cancelled that.
    case QNetworkReply::OperationCanceledError: return UrlError(TimedOut);
    case QNetworkReply::TimeoutError: return UrlError(TimedOut);
    case QNetworkReply::HostNotFoundError: return UrlError(CannotFindHost);
    case QNetworkReply::ConnectionRefusedError: return UrlError(CannotConnectToHost);
    case QNetworkReply::RemoteHostClosedError: return UrlError(NetworkConnectionLost);
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError: return UrlError(NotConnectedToInternet);
    case QNetworkReply::SslHandshakeFailedError: return UrlError(SecureConnectionFailed);
    case QNetworkReply::ProtocolUnknownError: return UrlError(UnsupportedUrl);
    case QNetworkReply::ProtocolFailure: return UrlError(BadServerResponse);
    default: return UrlError(Unknown);
    }
}

QByteArray HttpResponse::header(const QByteArray &name) const {
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return {};
}

QCoro::Task<void> awaitReply(QNetworkReply *reply, CancellationToken token) {
    QPointer<QNetworkReply> guard(reply);
    Completion<void> finished;
    auto connection = QObject::connect(reply, &QNetworkReply::finished, [finished]() mutable { finished.resolve(); });
    // Cancellation may come from any thread; the abort must happen on the reply's own thread.
    auto registration = token.onCancel([guard]() {
        if (guard) {
            QMetaObject::invokeMethod(guard.data(), [guard]() {
                if (guard) {
                    guard->abort();
                }
            }, Qt::QueuedConnection);
        }
    });
    if (!reply->isFinished()) {
        co_await finished;
    }
    registration.reset();
    QObject::disconnect(connection);
    if (!guard) {
        throw UrlError(UrlError::Cancelled);
    }
    const auto error = guard->error();
    const bool httpStatus = guard->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    if (token.isCancelled() && (error == QNetworkReply::OperationCanceledError || !httpStatus)) {
        throw UrlError(UrlError::Cancelled);
    }
    // A status line alone is no answer: a transfer that broke off after it (connection lost,
    // timeout, protocol failure) is a transport failure, not a short body. Errors Qt derives from
    // the HTTP status itself (the 2xx and 4xx ranges of its codes) leave the status to the caller.
    const bool transportError = (error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied) ||
                                error == QNetworkReply::ProtocolFailure;
    if (error != QNetworkReply::NoError && (!httpStatus || transportError)) {
        throw UrlError::fromReply(*guard);
    }
    if (!httpStatus && guard->url().scheme().startsWith(QLatin1String("http"))) {
        throw UrlError(UrlError::BadServerResponse);
    }
}

QCoro::Task<HttpResponse> send(QNetworkAccessManager &network, const QNetworkRequest &request,
                               const QByteArray &method, const QByteArray &body, CancellationToken token) {
    // Checked before any reply exists: Qt's HTTP thread may put a request on the wire before an
    // abort of its reply reaches it, and a cancelled request must never reach the server.
    if (token.isCancelled()) {
        throw UrlError(UrlError::Cancelled);
    }
    // Plain GETs go through get(): non-HTTP schemes (file:, data:) only answer that.
    QNetworkReply *raw = method == "GET" && body.isEmpty() ? network.get(request)
                                                           : network.sendCustomRequest(request, method, body);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(raw, [](QNetworkReply *r) { r->deleteLater(); });
    co_await awaitReply(reply.get(), token);
    HttpResponse response;
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response.body = reply->readAll();
    response.headers = reply->rawHeaderPairs();
    response.url = reply->url();
    co_return response;
}

} // namespace platform
