/*
 * Runs a WebSocket server on loopback for cable tests and keeps one shared Connection record per
 * accepted upgrade in the public connections list. Signal handlers write into these records as
 * frames arrive and sockets close. Tests read the records directly or wait for them through the
 * spinUntil-based waiters, which pump the event loop. Tests must call baseUrl() and wait for a
 * connection before using latest() or any method that defaults to it. The welcome, ping, confirm,
 * reject and result helpers build JSON frames and send them to the latest connection.
 */
#pragma once
// A cable peer on loopback that a test scripts frame by frame: it records every connection's upgrade
// request, the text frames it received and the close code the client sent, and sends what the test
// tells it to.

#include "platform/HttpServer.h"
#include "platform/Json.h"
#include "platform/testsupport/Run.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QWebSocket>

#include <memory>
#include <vector>

namespace testsupport {

// The record lives behind a shared_ptr held by both the list and the signal lambdas, so either can
// outlive the other without dangling.
class ScriptedCableServer {
public:
    struct Connection {
        QPointer<QWebSocket> socket;
        platform::HttpRequest upgrade;
        QList<QByteArray> frames;
        bool closed = false;
        // Stays -1 until the disconnected signal fires; after that it holds whatever the socket
        // reports, including for an abort.
        int closeCode = -1;
    };

    // Listening starts before the handler is installed, and the port is chosen by the server;
    // baseUrl() reports it.
    ScriptedCableServer() {
        m_server.listen();
        m_server.setWebSocketHandler([this](QWebSocket *socket, const platform::HttpRequest &request) {
            auto connection = std::make_shared<Connection>();
            connection->socket = socket;
            connection->upgrade = request;
            // Reparenting to m_owner ties each socket's lifetime to this object rather than to the
            // server's internals.
            socket->setParent(&m_owner);
            // Using m_owner as the connection context disconnects these lambdas once m_owner is
            // destroyed, so no late signal writes into a record after teardown.
            QObject::connect(socket, &QWebSocket::textMessageReceived, &m_owner,
                             [connection](const QString &text) { connection->frames.append(text.toUtf8()); });
            QObject::connect(socket, &QWebSocket::disconnected, &m_owner, [connection, socket]() {
                connection->closed = true;
                // Read inside the handler because the close code is only meaningful once the
                // socket has disconnected.
                connection->closeCode = socket->closeCode();
            });
            // Recorded before any abort, so a test that sets dropOnConnect still sees the
            // connection and can wait for its close.
            connections.push_back(connection);
            if (dropOnConnect) {
                socket->abort();
            }
        });
    }

    QUrl baseUrl() const { return m_server.baseUrl(); }
    // Requires at least one recorded connection.
    Connection &latest() { return *connections.back(); }

    // Uses "at least": a test waiting for 2 still succeeds if 3 have arrived.
    bool waitForConnections(size_t count) {
        return spinUntil([&] { return connections.size() >= count; });
    }
    // The target is resolved once, when the call is made, so a connection that arrives during the
    // wait is not followed.
    bool waitForFrames(int count, Connection *connection = nullptr) {
        Connection &c = connection ? *connection : latest();
        return spinUntil([&] { return c.frames.size() >= count; });
    }
    bool waitForClose(Connection *connection = nullptr) {
        Connection &c = connection ? *connection : latest();
        return spinUntil([&] { return c.closed; });
    }

    // Flushing pushes the frame out right away, so the client can read it in the next event-loop
    // turn rather than whenever Qt chooses to write.
    void send(const QByteArray &text, Connection *connection = nullptr) {
        Connection &c = connection ? *connection : latest();
        c.socket->sendTextMessage(QString::fromUtf8(text));
        c.socket->flush();
    }
    // Always targets the latest connection; there is no per-connection overload.
    void sendBinary(const QByteArray &bytes) {
        latest().socket->sendBinaryMessage(bytes);
        latest().socket->flush();
    }
    void send(const QJsonObject &frame) { send(json::write(frame)); }
    void welcome() { send(QJsonObject{{"type", "welcome"}}); }
    // The message is a fixed number, so every ping frame is identical.
    void ping() { send(QJsonObject{{"type", "ping"}, {"message", 1760205600}}); }
    void confirm(const QString &identifier) { send(QJsonObject{{"type", "confirm_subscription"}, {"identifier", identifier}}); }
    void reject(const QString &identifier) { send(QJsonObject{{"type", "reject_subscription"}, {"identifier", identifier}}); }
    // "more" is left out unless given: result(id, {{"a",1}}, true) sends
    // {"identifier":id,"message":{"result":{"a":1},"more":true}}.
    void result(const QString &identifier, const QJsonObject &result, std::optional<bool> more = std::nullopt) {
        QJsonObject message{{"result", result}};
        if (more) {
            message.insert("more", *more);
        }
        send(QJsonObject{{"identifier", identifier}, {"message", message}});
    }
    // Cuts the connection without a closing handshake.
    void drop() { latest().socket->abort(); }

    // The identifier a received frame names.
    static QString identifierOf(const QByteArray &frame) {
        // Text that is not a JSON object, or that has no string "identifier", gives an empty
        // QString rather than an error.
        return QJsonDocument::fromJson(frame).object().value("identifier").toString();
    }

    std::vector<std::shared_ptr<Connection>> connections;
    // Has to be set before the client connects, because it is read inside the upgrade handler.
    bool dropOnConnect = false;

private:
    platform::HttpServer m_server;
    // Declared after m_server, so it is destroyed first; this takes the sockets and their signal
    // connections down before the server goes.
    QObject m_owner;
};

} // namespace testsupport
