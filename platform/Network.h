#pragma once

#include "Cancellation.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QNetworkReply>
#include <QString>
#include <QUrl>

#include <stdexcept>

class QNetworkAccessManager;
class QNetworkRequest;

namespace platform {

// A transport failure: the error of a transfer that produced no usable HTTP response. The codes
// follow the URL-loading error codes that callers and stored reports already speak.
class UrlError : public std::runtime_error {
public:
    enum Code : int {
        Unknown = -1,
        Cancelled = -999,
        BadUrl = -1000,
        TimedOut = -1001,
        UnsupportedUrl = -1002,
        CannotFindHost = -1003,
        CannotConnectToHost = -1004,
        NetworkConnectionLost = -1005,
        NotConnectedToInternet = -1009,
        BadServerResponse = -1011,
        SecureConnectionFailed = -1200,
    };

    UrlError(int code, QString description);
    explicit UrlError(int code);

    int code() const { return m_code; }
    // Ready to show to a user.
    const QString &description() const { return m_description; }
    bool isCancelled() const { return m_code == Cancelled; }

    static QString defaultDescription(int code);
    static UrlError fromReply(const QNetworkReply &reply);

    bool operator==(const UrlError &other) const {
        return m_code == other.m_code && m_description == other.m_description;
    }

private:
    int m_code;
    QString m_description;
};

// Waits for `reply` to finish. Cancelling `token` aborts the transfer (at once when it is already
// cancelled), and the wait then throws UrlError(Cancelled). Transport failures throw UrlError; a
// transfer that runs past the request's transfer timeout is TimedOut, never Cancelled. An HTTP
// error status is not a failure here: the caller reads the status.
QCoro::Task<void> awaitReply(QNetworkReply *reply, CancellationToken token = {});

struct HttpResponse {
    int status = 0;
    QByteArray body;
    QList<QNetworkReply::RawHeaderPair> headers;
    QUrl url;

    QByteArray header(const QByteArray &name) const;
};

// Sends one request and reads the whole answer. The reply is owned and deleted here. With `token`
// already cancelled it throws UrlError(Cancelled) before any reply exists: nothing goes out.
QCoro::Task<HttpResponse> send(QNetworkAccessManager &network, const QNetworkRequest &request,
                               const QByteArray &method, const QByteArray &body = {},
                               CancellationToken token = {});

} // namespace platform
