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
    EXPECT_EQ(seen[0].header("x-test"), QByteArray("yes"));
    EXPECT_EQ(seen[0].body, QByteArray(R"({"a":1})"));

    // A second request on the same keep-alive connection.
    const auto again = testsupport::run(send(network, QNetworkRequest(server.baseUrl()), "GET"));
    EXPECT_EQ(again.status, 201);
    EXPECT_EQ(seen.size(), 2);
}

TEST(HttpServer, HeldRequestIsAbortedByCancellation) {
    HttpServer server;
    ASSERT_TRUE(server.listen());
    std::optional<HttpResponder> held;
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
        EXPECT_EQ(error.code(), UrlError::Cancelled);
    }
}

TEST(HttpServer, CancelledBeforeSendingNeverReachesTheServer) {
    HttpServer server;
    ASSERT_TRUE(server.listen());
    int requests = 0;
    server.setSyncHandler([&](const HttpRequest &) { ++requests; return HttpReply::json(200, "{}"); });
    QNetworkAccessManager network;
    CancellationSource source;
    source.cancel();
    EXPECT_THROW(testsupport::run(send(network, QNetworkRequest(server.baseUrl()), "GET", {}, source.token())), UrlError);
    testsupport::settle();
    EXPECT_EQ(requests, 0);
}

TEST(HttpServer, ConnectionRefusedIsATransportError) {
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
    ASSERT_TRUE(testsupport::spinUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
    socket.sendTextMessage(QStringLiteral("hi"));
    ASSERT_TRUE(testsupport::spinUntil([&] { return !reply.isEmpty(); }));
    EXPECT_EQ(reply, QStringLiteral("echo:hi"));
    EXPECT_EQ(path, QStringLiteral("/connection"));
    EXPECT_EQ(client, QByteArray("tests/1"));
}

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
