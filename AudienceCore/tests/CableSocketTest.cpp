/*
 * Runs WebSocketCableSocket against a scripted local server. Frames come back in the order sent,
 * whether text or binary, and outgoing text reaches the server unchanged. A dropped or refused
 * connection surfaces as a platform::UrlError with a matching code, and a cancelled receive throws
 * CancellationError. testsupport::run drives one receive to completion, while start, settle and
 * spinUntil let a test watch a receive that is still pending.
 */
#include "AudienceCore/CableSocket.h"

#include "ScriptedCableServer.h"

#include "platform/Network.h"
#include "platform/testsupport/Run.h"

#include <QTcpServer>

#include <gtest/gtest.h>

using namespace corvanta;

namespace {

// Builds the request the socket opens, with the scheme forced to ws and the path to /connection.
// It adds a header that the first test reads back from the server's upgrade request.
QNetworkRequest cableRequest(QUrl url) {
    url.setScheme(QStringLiteral("ws"));
    url.setPath(QStringLiteral("/connection"));
    QNetworkRequest request(url);
    request.setRawHeader("X-Corvanta-Client", "tests");
    return request;
}

} // namespace

TEST(WebSocketCableSocket, DeliversTextAndBinaryInOrderThenFailsWhenTheConnectionIsLost) {
    testsupport::ScriptedCableServer server;
    WebSocketCableSocket socket(cableRequest(server.baseUrl()));
    ASSERT_TRUE(server.waitForConnections(1));
    EXPECT_EQ(server.latest().upgrade.header("X-Corvanta-Client"), QByteArray("tests"));
    server.send(QByteArray("{\"type\":\"welcome\"}"));
    // A binary frame holding a zero byte and 0xff must come back byte for byte, interleaved in
    // order with the text frames.
    server.sendBinary(QByteArray("\x00\xff", 2));
    server.send(QStringLiteral("é").toUtf8());
    EXPECT_EQ(testsupport::run(socket.receive()), QByteArray("{\"type\":\"welcome\"}"));
    EXPECT_EQ(testsupport::run(socket.receive()), QByteArray("\x00\xff", 2));
    EXPECT_EQ(testsupport::run(socket.receive()), QStringLiteral("é").toUtf8());

    socket.send("{\"command\":\"subscribe\"}");
    ASSERT_TRUE(server.waitForFrames(1));
    EXPECT_EQ(server.latest().frames[0], QByteArray("{\"command\":\"subscribe\"}"));

    // After the drop, the next receive must throw NetworkConnectionLost rather than hang or
    // return.
    server.drop();
    try {
        testsupport::run(socket.receive());
        FAIL() << "receive went on after the connection was lost";
    } catch (const platform::UrlError &error) {
        EXPECT_EQ(error.code(), platform::UrlError::NetworkConnectionLost);
    }
}

TEST(WebSocketCableSocket, ACancelledReceiveEndsWithCancellationAndCloseSaysGoingAway) {
    testsupport::ScriptedCableServer server;
    WebSocketCableSocket socket(cableRequest(server.baseUrl()));
    ASSERT_TRUE(server.waitForConnections(1));
    platform::CancellationSource source;
    auto waiting = testsupport::start(socket.receive(source.token()));
    // settle lets pending events run first, so a receive still unfinished afterwards really had no
    // frame to deliver.
    testsupport::settle();
    EXPECT_FALSE(waiting.isFinished());
    source.cancel();
    ASSERT_TRUE(testsupport::spinUntil([&] { return waiting.isFinished(); }));
    EXPECT_THROW(waiting.rethrow(), platform::CancellationError);

    socket.close();
    ASSERT_TRUE(server.waitForClose());
    // 1001 is the WebSocket going-away close code.
    EXPECT_EQ(server.latest().closeCode, 1001);
}

TEST(WebSocketCableSocket, ARefusedConnectionFailsTheReceive) {
    // Listening and then closing leaves a port that was just free, so a connection to it is
    // refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    WebSocketCableSocket socket(cableRequest(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port))));
    try {
        testsupport::run(socket.receive());
        FAIL() << "a refused connection delivered a message";
    } catch (const platform::UrlError &error) {
        EXPECT_EQ(error.code(), platform::UrlError::CannotConnectToHost);
    }
}
