/*
 * Drives HttpServer over loopback sockets and checks both what the handlers see and what the
 * client gets back. Clients are a real QNetworkAccessManager, a QWebSocket, or a raw QTcpSocket. A
 * sync handler returns its reply at once. A plain handler may keep its HttpResponder and answer
 * later. A WebSocket handler receives upgraded connections on the same port. Servers built on a
 * shared FakeClock let the tests step the idle and request timeouts exactly, and nextWakeIn and
 * pendingSleepers show which deadline the server currently has armed.
 */
#include "platform/HttpServer.h"
#include "platform/Network.h"
#include "platform/testsupport/Run.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>

#include <gtest/gtest.h>

using namespace platform;

TEST(HttpServer, AnswersAndRecordsOverRealSockets) {
    HttpServer server;
    ASSERT_TRUE(server.listen());
    QList<HttpRequest> seen;
    server.setSyncHandler([&](const HttpRequest &request) {
        seen.append(request);
        return HttpReply::json(201, R"({"ok":true})");
    });
    QNetworkAccessManager network;
    QUrl url = server.baseUrl();
    // The space in the path shows up decoded in request.path ("/v1/a b") but percent-encoded in
    // request.target, alongside the raw query. The %2F in the query becomes "/" only when a
    // FullyDecoded value is requested.
    url.setPath(QStringLiteral("/v1/a b"));
    url.setQuery(QStringLiteral("x=1&y=%2F"));
    QNetworkRequest request(url);
    request.setRawHeader("X-Test", "yes");
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    const auto response = testsupport::run(send(network, request, "POST", R"({"a":1})"));
    EXPECT_EQ(response.status, 201);
    EXPECT_EQ(response.body, QByteArray(R"({"ok":true})"));
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].method, QByteArray("POST"));
    EXPECT_EQ(seen[0].path, QStringLiteral("/v1/a b"));
    EXPECT_EQ(seen[0].target, QByteArray("/v1/a%20b?x=1&y=%2F"));
    EXPECT_EQ(seen[0].query.queryItemValue(QStringLiteral("y"), QUrl::FullyDecoded), QStringLiteral("/"));
    // Looking up "x-test" in lowercase finds the "X-Test" header that was sent, so header lookup
    // ignores case.
    EXPECT_EQ(seen[0].header("x-test"), QByteArray("yes"));
    EXPECT_EQ(seen[0].body, QByteArray(R"({"a":1})"));

    // A second request on the same keep-alive connection.
    const auto again = testsupport::run(send(network, QNetworkRequest(server.baseUrl()), "GET"));
    EXPECT_EQ(again.status, 201);
    // The same sync handler answers every request whatever its method or path, so the GET also
    // gets 201 and seen grows to 2.
    EXPECT_EQ(seen.size(), 2);
}

TEST(HttpServer, HeldRequestIsAbortedByCancellation) {
    HttpServer server;
    ASSERT_TRUE(server.listen());
    std::optional<HttpResponder> held;
    // Keeps the responder and never answers, so the request stays open until the client side
    // cancels it.
    server.setHandler([&](const HttpRequest &, HttpResponder responder) { held = responder; });
    QNetworkAccessManager network;
    CancellationSource source;
    auto bg = testsupport::start(send(network, QNetworkRequest(server.baseUrl()), "GET", {}, source.token()));
    ASSERT_TRUE(testsupport::spinUntil([&] { return held.has_value(); }));
    source.cancel();
    ASSERT_TRUE(testsupport::spinUntil([&] { return bg.isFinished(); }));
    try {
        bg.rethrow();
        FAIL() << "no error";
    } catch (const UrlError &error) {
        // Cancelling the token makes send fail with UrlError::Cancelled instead of returning a
        // response.
        EXPECT_EQ(error.code(), UrlError::Cancelled);
    }
}

TEST(HttpServer, ConnectionRefusedIsATransportError) {
    // The port comes from a server that is destroyed at the end of the block, so nothing is
    // listening on it and the connection is refused.
    quint16 port = 0;
    {
        HttpServer server;
        ASSERT_TRUE(server.listen());
        port = server.port();
    }
    QNetworkAccessManager network;
    QUrl url(QStringLiteral("http://127.0.0.1"));
    url.setPort(port);
    try {
        testsupport::run(send(network, QNetworkRequest(url), "GET"));
        FAIL();
    } catch (const UrlError &error) {
        EXPECT_EQ(error.code(), UrlError::CannotConnectToHost);
        EXPECT_FALSE(error.description().isEmpty());
    }
}

TEST(HttpServer, UpgradesWebSocketsOnTheSamePortWithTheirHeaders) {
    HttpServer server;
    ASSERT_TRUE(server.listen());
    QString path;
    QByteArray client;
    QList<QString> received;
    server.setWebSocketHandler([&](QWebSocket *socket, const HttpRequest &request) {
        path = request.path;
        client = request.header("X-Client");
        // Using socket as the context object ties this echo connection to the socket's lifetime.
        QObject::connect(socket, &QWebSocket::textMessageReceived, socket, [&, socket](const QString &text) {
            received.append(text);
            socket->sendTextMessage(QStringLiteral("echo:") + text);
        });
    });
    QWebSocket socket;
    QString reply;
    QObject::connect(&socket, &QWebSocket::textMessageReceived, [&](const QString &text) { reply = text; });
    QUrl url = server.baseUrl();
    url.setScheme(QStringLiteral("ws"));
    url.setPath(QStringLiteral("/connection"));
    QNetworkRequest request(url);
    request.setRawHeader("X-Client", "tests/1");
    socket.open(request);
    // The WebSocket handshake completes asynchronously, so the test polls until the socket is
    // connected.
    ASSERT_TRUE(testsupport::spinUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
    socket.sendTextMessage(QStringLiteral("hi"));
    ASSERT_TRUE(testsupport::spinUntil([&] { return !reply.isEmpty(); }));
    EXPECT_EQ(reply, QStringLiteral("echo:hi"));
    EXPECT_EQ(path, QStringLiteral("/connection"));
    EXPECT_EQ(client, QByteArray("tests/1"));
}

// The raw server announces Content-Length 100, sends only the start of the body, then disconnects.
// send must report NetworkConnectionLost rather than return the 200.
TEST(Send, ABodyCutShortIsATransportFailureNotAnAnswer) {
    QTcpServer raw;
    ASSERT_TRUE(raw.listen(QHostAddress::LocalHost));
    QObject::connect(&raw, &QTcpServer::newConnection, [&]() {
        QTcpSocket *socket = raw.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket]() {
            socket->readAll();
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100\r\n\r\n{\"partial\":");
            socket->flush();
            socket->disconnectFromHost();
        });
    });
    QNetworkAccessManager network;
    QUrl url(QStringLiteral("http://127.0.0.1"));
    url.setPort(raw.serverPort());
    try {
        testsupport::run(send(network, QNetworkRequest(url), "GET"));
        FAIL() << "a cut-off body was taken as an answer";
    } catch (const UrlError &error) {
        EXPECT_EQ(error.code(), UrlError::NetworkConnectionLost);
    }
}

namespace {

// A client that speaks raw bytes, for requests no well-behaved client would send.
struct RawClient {
    // Starts connecting immediately and appends every byte that arrives to received. connected()
    // waits for the connection; closed() only checks the current state, so callers wrap it in
    // spinUntil when they need to wait.
    explicit RawClient(quint16 port) {
        socket.connectToHost(QHostAddress::LocalHost, port);
        QObject::connect(&socket, &QTcpSocket::readyRead, [this]() { received += socket.readAll(); });
    }
    bool connected() {
        return testsupport::spinUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; });
    }
    bool closed() { return socket.state() == QAbstractSocket::UnconnectedState; }
    QTcpSocket socket;
    QByteArray received;
};

} // namespace

TEST(HttpServer, ARequestThatNeverArrivesWholeIsClosedAfterTheRequestTimeout) {
    auto clock = std::make_shared<FakeClock>();
    HttpServer server(clock);
    server.setIdleTimeout(std::chrono::seconds(60));
    server.setRequestTimeout(std::chrono::seconds(10));
    ASSERT_TRUE(server.listen());
    int handled = 0;
    server.setSyncHandler([&](const HttpRequest &) { ++handled; return HttpReply::json(200, "{}"); });

    struct Case {
        const char *name;
        QByteArray first; // what arrives at once
        QByteArray later; // what trickles in before the deadline
    };
    const Case cases[] = {
        {"head cut short", "POST /v1/token HTTP/1.1\r\nHost: x\r\n", "X-Slow: 1\r\n"},
        {"body cut short", "POST /v1/token HTTP/1.1\r\nHost: x\r\nContent-Length: 10\r\n\r\nabc", "de"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RawClient client(server.port());
        ASSERT_TRUE(client.connected());
        // A connection with no bytes yet gets the 60s idle deadline. The first bytes replace it
        // with the 10s request deadline.
        ASSERT_TRUE(testsupport::spinUntil([&] { return clock->nextWakeIn() == std::chrono::seconds(60); }));
        client.socket.write(c.first);
        ASSERT_TRUE(testsupport::spinUntil([&] { return clock->nextWakeIn() == std::chrono::seconds(10); }));
        // Eight seconds into the 10s request deadline, the trickled bytes leave exactly 2s
        // remaining.
        clock->advance(std::chrono::seconds(8));
        // Trickling bytes does not buy more time.
        client.socket.write(c.later);
        testsupport::settle();
        EXPECT_EQ(clock->nextWakeIn(), std::chrono::seconds(2));
        // At 1999ms the connection is still open. The last 1ms closes it with nothing written
        // back, and the handler is never called for either case.
        clock->advance(std::chrono::milliseconds(1999));
        testsupport::settle();
        EXPECT_FALSE(client.closed());
        clock->advance(std::chrono::milliseconds(1));
        EXPECT_TRUE(testsupport::spinUntil([&] { return client.closed(); }));
        EXPECT_TRUE(client.received.isEmpty());
    }
    EXPECT_EQ(handled, 0);
    // Both connections have closed, so none of their deadlines is still waiting on the clock.
    EXPECT_EQ(clock->pendingSleepers(), 0);
}

TEST(HttpServer, AnIdleConnectionIsClosedButAHeldAnswerIsNot) {
    auto clock = std::make_shared<FakeClock>();
    HttpServer server(clock);
    server.setIdleTimeout(std::chrono::seconds(30));
    server.setRequestTimeout(std::chrono::seconds(5));
    ASSERT_TRUE(server.listen());
    std::optional<HttpResponder> held;
    server.setHandler([&](const HttpRequest &, HttpResponder responder) { held = responder; });

    RawClient client(server.port());
    ASSERT_TRUE(client.connected());
    client.socket.write("GET /slow HTTP/1.1\r\nHost: x\r\n\r\n");
    // The request has fully arrived and is now held by the handler. From here, ten minutes pass
    // the 5s request timeout and the 30s idle timeout, yet the connection stays open.
    ASSERT_TRUE(testsupport::spinUntil([&] { return held.has_value(); }));
    // The handler's answer may take as long as it takes.
    clock->advance(std::chrono::minutes(10));
    testsupport::settle();
    ASSERT_FALSE(client.closed());
    held->send(HttpReply::json(200, R"({"late":true})"));
    ASSERT_TRUE(testsupport::spinUntil([&] { return client.received.endsWith(R"({"late":true})"); }));
    EXPECT_TRUE(client.received.startsWith("HTTP/1.1 200 OK\r\n"));

    // Kept alive afterwards, then idle for too long.
    clock->advance(std::chrono::seconds(29));
    testsupport::settle();
    EXPECT_FALSE(client.closed());
    clock->advance(std::chrono::seconds(1));
    EXPECT_TRUE(testsupport::spinUntil([&] { return client.closed(); }));
}

TEST(HttpServer, AWebSocketOutlivesTheIdleTimeout) {
    auto clock = std::make_shared<FakeClock>();
    HttpServer server(clock);
    server.setIdleTimeout(std::chrono::seconds(30));
    ASSERT_TRUE(server.listen());
    QPointer<QWebSocket> accepted;
    server.setWebSocketHandler([&](QWebSocket *socket, const HttpRequest &) { accepted = socket; });
    QWebSocket socket;
    QUrl url = server.baseUrl();
    url.setScheme(QStringLiteral("ws"));
    socket.open(url);
    ASSERT_TRUE(testsupport::spinUntil([&] { return socket.state() == QAbstractSocket::ConnectedState && accepted; }));
    // Five minutes is well past the 30s idle timeout. No sleeper remains, so no deadline is armed
    // for an upgraded socket.
    clock->advance(std::chrono::minutes(5));
    testsupport::settle();
    EXPECT_EQ(socket.state(), QAbstractSocket::ConnectedState);
    EXPECT_EQ(clock->pendingSleepers(), 0);
}

TEST(HttpServer, AnOversizedBodyIsRefusedFromItsHead) {
    HttpServer server;
    // The body limit is 1024 bytes inclusive: the second client below sends exactly 1024 bytes and
    // is handled.
    server.setMaximumBodySize(1024);
    ASSERT_TRUE(server.listen());
    int handled = 0;
    server.setSyncHandler([&](const HttpRequest &) { ++handled; return HttpReply::json(200, "{}"); });
    RawClient client(server.port());
    ASSERT_TRUE(client.connected());
    // 100 MB announced, one kilobyte sent: the answer comes without the rest.
    client.socket.write("POST /upload HTTP/1.1\r\nHost: x\r\nContent-Type: application/octet-stream\r\n"
                        "Content-Length: 100000000\r\n\r\n" + QByteArray(1000, 'x'));
    ASSERT_TRUE(testsupport::spinUntil([&] { return client.closed(); }));
    EXPECT_TRUE(client.received.startsWith("HTTP/1.1 413 Payload Too Large\r\n"));
    EXPECT_EQ(handled, 0);

    // At the limit the body is taken.
    RawClient fits(server.port());
    ASSERT_TRUE(fits.connected());
    fits.socket.write("POST /upload HTTP/1.1\r\nHost: x\r\nContent-Length: 1024\r\n\r\n" + QByteArray(1024, 'x'));
    ASSERT_TRUE(testsupport::spinUntil([&] { return handled == 1; }));
}
