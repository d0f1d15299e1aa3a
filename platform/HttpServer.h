#pragma once

#include "Cancellation.h"
#include "Clock.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <memory>
#include <optional>

class QTcpServer;
class QTcpSocket;
class QWebSocket;
class QWebSocketServer;

namespace platform {

using HeaderList = QList<std::pair<QByteArray, QByteArray>>;

struct HttpRequest {
    QByteArray method;
    QByteArray target; // the request target as sent: path and query, percent-encoded
    QString path;      // the decoded path
    QUrlQuery query;
    HeaderList headers;
    QByteArray body;

    QByteArray header(const QByteArray &name) const; // case-insensitive; empty when absent
    bool hasHeader(const QByteArray &name) const;
};

struct HttpReply {
    int status = 200;
    HeaderList headers;
    QByteArray body;

    static HttpReply json(int status, const QByteArray &body);
    static HttpReply text(int status, const QByteArray &body, const QByteArray &contentType = "text/plain; charset=utf-8");
};

// Answers one request, now or later. A responder that is dropped without answering closes the
// connection (the client sees the connection lost).
class HttpResponder {
public:
    void send(const HttpReply &reply) const;
    bool isOpen() const;

private:
    friend class HttpServer;
    struct State;
    std::shared_ptr<State> m_state;
};

// A small HTTP/1.1 server with websocket upgrade on the same port: keep-alive, Content-Length
// bodies (no chunked requests). It serves the local stand-in of the platform, tests' loopback
// peers, and the display's local stream.
//
// It stays bounded however clients behave: a body over the limit is refused from its head, a
// request must arrive whole within the request timeout, and a keep-alive connection with nothing
// to do is closed after the idle timeout. Both timeouts run on the injected clock.
class HttpServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const HttpRequest &, HttpResponder)>;
    using WebSocketHandler = std::function<void(QWebSocket *, const HttpRequest &)>;

    static constexpr Milliseconds defaultIdleTimeout{60'000};
    static constexpr Milliseconds defaultRequestTimeout{30'000};

    explicit HttpServer(QObject *parent = nullptr);
    explicit HttpServer(std::shared_ptr<Clock> clock, QObject *parent = nullptr);
    ~HttpServer() override;

    bool listen(const QHostAddress &address = QHostAddress::LocalHost, quint16 port = 0);
    void close();
    quint16 port() const;
    QUrl baseUrl() const; // http://127.0.0.1:<port>

    void setHandler(Handler handler) { m_handler = std::move(handler); }
    // Convenience for handlers that answer at once.
    void setSyncHandler(std::function<HttpReply(const HttpRequest &)> handler);
    // Upgrade requests go here; the server owns the socket until the handler takes it (setParent).
    void setWebSocketHandler(WebSocketHandler handler) { m_webSocketHandler = std::move(handler); }

    // Largest request body accepted; larger ones get 413 from their head, before the body is read,
    // and the connection is closed.
    void setMaximumBodySize(qsizetype bytes) { m_maximumBody = bytes; }
    qsizetype maximumBodySize() const { return m_maximumBody; }
    // How long a connection may sit without a request under way before it is closed; none keeps
    // it open. Applies to connections accepted from then on.
    void setIdleTimeout(std::optional<Milliseconds> timeout) { m_idleTimeout = timeout; }
    // How long a request may take to arrive whole, counted from its first byte; a connection that
    // is still sending a head or a body then is closed. None waits forever.
    void setRequestTimeout(std::optional<Milliseconds> timeout) { m_requestTimeout = timeout; }
    std::optional<Milliseconds> idleTimeout() const { return m_idleTimeout; }
    std::optional<Milliseconds> requestTimeout() const { return m_requestTimeout; }

private:
    struct Connection;
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void onWebSocket();
    void dispatch(QTcpSocket *socket, HttpRequest request);
    // Closes the connection after `limit` unless it is re-armed or disarmed (none) first.
    void arm(QTcpSocket *socket, Connection &connection, std::optional<Milliseconds> limit);
    static QCoro::Task<void> closeAfter(std::shared_ptr<Clock> clock, QPointer<QTcpSocket> socket, Milliseconds limit,
                                        CancellationToken token);

    std::shared_ptr<Clock> m_clock;
    CancellationSource m_lifetime;
    std::optional<Milliseconds> m_idleTimeout = defaultIdleTimeout;
    std::optional<Milliseconds> m_requestTimeout = defaultRequestTimeout;
    QTcpServer *m_server = nullptr;
    QWebSocketServer *m_webSockets = nullptr;
    Handler m_handler;
    WebSocketHandler m_webSocketHandler;
    qsizetype m_maximumBody = 64 * 1024 * 1024;
    QList<std::pair<QPointer<QTcpSocket>, HttpRequest>> m_pendingUpgrades;
};

} // namespace platform
