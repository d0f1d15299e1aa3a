#include "platform/Network.h"
#include "platform/testsupport/Run.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// A loopback peer that counts the connections it accepts. A silent one reads requests and never
// answers; otherwise every request gets a small 200.
class CountingPeer {
public:
    explicit CountingPeer(bool silent) {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this, silent]() {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                ++connections;
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, silent]() {
                    const QByteArray bytes = socket->readAll();
                    requests += static_cast<int>(bytes.count("HTTP/1.1\r\n"));
                    if (!silent) {
                        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}");
                    }
                });
            }
        });
    }

    QUrl url() const {
        QUrl url(QStringLiteral("http://127.0.0.1/v1/x"));
        url.setPort(m_server.serverPort());
        return url;
    }

    int connections = 0;
    int requests = 0;

private:
    QTcpServer m_server;
};

// Counts the replies the manager makes: a request that never gets one cannot have been sent.
class CountingNetwork : public QNetworkAccessManager {
public:
    int replies = 0;

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request, QIODevice *outgoingData) override {
        ++replies;
        return QNetworkAccessManager::createRequest(op, request, outgoingData);
    }
};

UrlError expectUrlError(QCoro::Task<HttpResponse> task) {
    try {
        testsupport::run(std::move(task));
    } catch (const UrlError &error) {
        return error;
    }
    ADD_FAILURE() << "the send did not fail";
    return UrlError(UrlError::Unknown);
}

} // namespace

// Qt ends a transfer that outlives its timeout the way it ends an aborted one; nobody cancelled
// it, so callers must see a timeout they report, not a cancellation they stay silent about.
TEST(Send, ATransferThatTimesOutIsATimeoutNotACancellation) {
    CountingPeer silent(true);
    QNetworkAccessManager network;
    struct Case { const char *name; bool withToken; QByteArray method; QByteArray body; };
    const std::vector<Case> cases = {
        {"GET, no token", false, "GET", {}},
        {"GET, a token nobody cancels", true, "GET", {}},
        {"POST, a token nobody cancels", true, "POST", R"({"a":1})"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QNetworkRequest request(silent.url());
        request.setTransferTimeout(50);
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        CancellationSource source;
        const CancellationToken token = c.withToken ? source.token() : CancellationToken();
        const UrlError error = expectUrlError(send(network, request, c.method, c.body, token));
        EXPECT_EQ(error.code(), UrlError::TimedOut);
        EXPECT_FALSE(error.isCancelled());
    }
}

// The request must not even be handed to Qt: once a reply exists, Qt's HTTP thread may put the
// request on the wire before any abort reaches it.
TEST(Send, ARequestCancelledBeforeItStartsReachesNoServer) {
    CountingPeer peer(false);
    CountingNetwork network;
    CancellationSource source;
    source.cancel();
    for (const char *method : {"GET", "POST", "DELETE"}) {
        SCOPED_TRACE(method);
        for (int i = 0; i < 20; ++i) {
            const QByteArray body = qstrcmp(method, "POST") == 0 ? QByteArray(R"({"a":1})") : QByteArray();
            const UrlError error = expectUrlError(send(network, QNetworkRequest(peer.url()), method, body, source.token()));
            EXPECT_EQ(error.code(), UrlError::Cancelled);
            EXPECT_TRUE(error.isCancelled());
        }
    }
    EXPECT_EQ(network.replies, 0);
    // A request sent afterwards on the same manager arrives; by then any earlier one would have.
    EXPECT_EQ(testsupport::run(send(network, QNetworkRequest(peer.url()), "GET")).status, 200);
    EXPECT_EQ(peer.connections, 1);
    EXPECT_EQ(peer.requests, 1);
}
