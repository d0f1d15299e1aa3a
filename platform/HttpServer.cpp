/*
 * Implements a keep-alive HTTP/1.1 server over a TCP server, with websocket upgrades handed to a
 * websocket server on the same sockets. Each accepted socket gets a Connection record, reached
 * through a socket property and kept alive by the lambdas that capture it. onReadyRead peeks at
 * the head, passes upgrades on unread, refuses oversized or malformed requests, and buffers until
 * head plus Content-Length bytes are present; dispatch then marks the connection busy and gives
 * the handler an HttpResponder. Sending the reply runs the responder's next hook, which frees the
 * connection, re-arms a timeout and re-enters onReadyRead for bytes already waiting. Each timeout
 * is a closeAfter coroutine sleeping on the injected clock under its own cancellation source,
 * which is a child of m_lifetime.
 */
#include "HttpServer.h"

#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>
#include <QWebSocketServer>

namespace platform {

namespace {

// A head that has not ended within this many bytes is answered with 400 and the connection is
// closed.
constexpr qsizetype maximumHeaderBytes = 64 * 1024;
// What the socket may hold unread: enough to peek a whole head, little enough that a client
// pipelining behind a request in progress is held back by TCP instead of by our memory.
constexpr qsizetype socketReadBuffer = 4 * maximumHeaderBytes;

QByteArray reasonPhrase(int status) {
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 413: return "Payload Too Large";
    case 422: return "Unprocessable Entity";
    case 426: return "Upgrade Required";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    // Any other status still goes out with its own number, under a generic phrase.
    default: return "Status";
    }
}

struct ParsedHead {
    HttpRequest request;
    qsizetype headLength = 0;
    qsizetype contentLength = 0;
    bool valid = false;
};

// A headLength of 0 means the head has not ended yet; a nonzero headLength with valid false means
// the head is malformed. For "POST /a HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc", headLength covers
// everything before "abc" and contentLength is 3.
ParsedHead parseHead(const QByteArray &data) {
    ParsedHead out;
    const qsizetype end = data.indexOf("\r\n\r\n");
    if (end < 0) {
        return out;
    }
    out.headLength = end + 4;
    // Splitting on '\n' and trimming each line also strips the '\r' of each CRLF.
    const QList<QByteArray> lines = data.left(end).split('\n');
    if (lines.isEmpty()) {
        return out;
    }
    const QList<QByteArray> first = lines.first().trimmed().split(' ');
    if (first.size() != 3) {
        return out;
    }
    out.request.method = first[0];
    out.request.target = first[1];
    // Prefixing a scheme and host lets QUrl parse the origin-form target into a path and a query.
    const QUrl url = QUrl::fromEncoded(QByteArray("http://local") + first[1]);
    out.request.path = url.path(QUrl::FullyDecoded);
    out.request.query = QUrlQuery(url);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        // Lines with no name before a colon are skipped rather than rejected.
        if (colon <= 0) {
            continue;
        }
        out.request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    bool ok = true;
    const QByteArray length = out.request.header("Content-Length");
    // A missing header means no body; a non-numeric or negative value makes the whole head
    // invalid.
    out.contentLength = length.isEmpty() ? 0 : length.toLongLong(&ok);
    out.valid = ok && out.contentLength >= 0;
    return out;
}

void writeReply(QTcpSocket *socket, const HttpReply &reply, bool headOnly) {
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    bool hasType = false;
    for (const auto &[name, value] : reply.headers) {
        // A Content-Length in the reply's headers is dropped and recomputed from the body, so the
        // announced length and the bytes sent always agree.
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) {
            continue;
        }
        hasType = hasType || name.compare("Content-Type", Qt::CaseInsensitive) == 0;
        out += name + ": " + value + "\r\n";
    }
    if (!hasType && !reply.body.isEmpty()) {
        out += "Content-Type: application/octet-stream\r\n";
    }
    // For HEAD the length of the body is still announced although the body itself is not written.
    out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n\r\n";
    if (!headOnly) {
        out += reply.body;
    }
    socket->write(out);
}

} // namespace

QByteArray HttpRequest::header(const QByteArray &name) const {
    // With duplicate headers the first one wins.
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return {};
}

bool HttpRequest::hasHeader(const QByteArray &name) const {
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

HttpReply HttpReply::json(int status, const QByteArray &body) {
    return HttpReply{status, {{"Content-Type", "application/json; charset=utf-8"}}, body};
}

HttpReply HttpReply::text(int status, const QByteArray &body, const QByteArray &contentType) {
    return HttpReply{status, {{"Content-Type", contentType}}, body};
}

struct HttpResponder::State {
    QPointer<QTcpSocket> socket;
    bool headOnly = false;
    bool answered = false;
    std::function<void()> next; // lets the connection read its next request
    // Runs when the last copy of a responder is dropped; if nothing was sent, the client sees the
    // connection closed.
    ~State() {
        if (!answered && socket) {
            socket->disconnectFromHost();
        }
    }
};

void HttpResponder::send(const HttpReply &reply) const {
    // Only the first reply is written; later sends do nothing.
    if (!m_state || m_state->answered) {
        return;
    }
    m_state->answered = true;
    if (m_state->socket) {
        writeReply(m_state->socket, reply, m_state->headOnly);
        // The hook runs only when the socket still exists, after the reply has been queued for
        // writing.
        if (m_state->next) {
            m_state->next();
        }
    }
}

bool HttpResponder::isOpen() const { return m_state && !m_state->answered && m_state->socket; }

struct HttpServer::Connection {
    QByteArray buffer;
    bool busy = false;      // a request is being answered; later ones wait (HTTP/1.1 ordering)
    bool receiving = false; // bytes of a request have come and its request timeout runs
    std::optional<CancellationSource> deadline; // the pending close, cancelled when re-armed
};

HttpServer::HttpServer(QObject *parent) : HttpServer(Clock::system(), parent) {}

// A null clock falls back to the system clock.
HttpServer::HttpServer(std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent), m_clock(clock ? std::move(clock) : Clock::system()), m_server(new QTcpServer(this)),
      m_webSockets(new QWebSocketServer(QStringLiteral("corvanta"), QWebSocketServer::NonSecureMode, this)) {
    connect(m_server, &QTcpServer::newConnection, this, &HttpServer::onNewConnection);
    connect(m_webSockets, &QWebSocketServer::newConnection, this, &HttpServer::onWebSocket);
}

// Pending closes end with the server; their coroutines touch nothing of it afterwards.
HttpServer::~HttpServer() { m_lifetime.cancel(); }

void HttpServer::arm(QTcpSocket *socket, Connection &connection, std::optional<Milliseconds> limit) {
    // Cancels the pending close first, so a connection has at most one deadline; a limit of none
    // only disarms.
    if (connection.deadline) {
        connection.deadline->cancel();
        connection.deadline.reset();
    }
    if (!limit) {
        return;
    }
    // The source is a child of m_lifetime, so destroying the server also cancels this close.
    connection.deadline.emplace(m_lifetime.token());
    // The returned task is not awaited; it runs until its sleep ends or is cancelled.
    closeAfter(m_clock, QPointer<QTcpSocket>(socket), *limit, connection.deadline->token());
}

// Static and given its clock and socket by value, so it reaches nothing of the server while it
// waits.
QCoro::Task<void> HttpServer::closeAfter(std::shared_ptr<Clock> clock, QPointer<QTcpSocket> socket, Milliseconds limit,
                                         CancellationToken token) {
    try {
        // Cancellation means the connection was re-armed or disarmed, its socket was destroyed, or
        // the server went away.
        co_await clock->sleep(limit, token);
    } catch (const CancellationError &) {
        co_return;
    }
    if (socket) {
        // Nothing is owed to this client: a request still arriving or no request at all.
        socket->abort();
        socket->deleteLater();
    }
}

bool HttpServer::listen(const QHostAddress &address, quint16 port) { return m_server->listen(address, port); }

void HttpServer::close() { m_server->close(); }

quint16 HttpServer::port() const { return m_server->serverPort(); }

QUrl HttpServer::baseUrl() const {
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(m_server->serverAddress().toString());
    url.setPort(port());
    return url;
}

void HttpServer::setSyncHandler(std::function<HttpReply(const HttpRequest &)> handler) {
    m_handler = [handler = std::move(handler)](const HttpRequest &request, HttpResponder responder) {
        responder.send(handler(request));
    };
}

void HttpServer::onNewConnection() {
    // One signal may stand for several connections, so all pending ones are taken.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        auto connection = std::make_shared<Connection>();
        // The property holds a raw pointer; the record's lifetime comes from the shared_ptr
        // captured by the lambdas below.
        socket->setProperty("corvanta.connection", QVariant::fromValue(static_cast<void *>(connection.get())));
        socket->setReadBufferSize(socketReadBuffer);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // The connection state lives as long as the socket's read handler.
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, connection]() {
            Q_UNUSED(connection);
            onReadyRead(socket);
        });
        // A close still pending when the socket goes is called off.
        connect(socket, &QObject::destroyed, this, [connection]() {
            if (connection->deadline) {
                connection->deadline->cancel();
            }
        });
        // The idle timeout starts at accept, so a client that connects and never sends is closed.
        arm(socket, *connection, m_idleTimeout);
    }
}

void HttpServer::onReadyRead(QTcpSocket *socket) {
    auto *connection = static_cast<Connection *>(socket->property("corvanta.connection").value<void *>());
    // While a request is being answered its successors stay unread in the socket; the next hook
    // calls back here afterwards.
    if (!connection || connection->busy) {
        return;
    }
    if (!connection->receiving && socket->bytesAvailable() > 0) {
        // A request begins: it has until the request timeout to arrive whole, however it trickles.
        connection->receiving = true;
        arm(socket, *connection, m_requestTimeout);
    }
    // Look before taking: an upgrade request must reach the websocket server unread.
    const QByteArray peeked = connection->buffer + socket->peek(maximumHeaderBytes);
    ParsedHead head = parseHead(peeked);
    if (head.headLength == 0) {
        // A partial head shorter than the cap simply waits for more bytes; one that reaches the
        // cap is refused.
        if (peeked.size() >= maximumHeaderBytes) {
            arm(socket, *connection, std::nullopt);
            writeReply(socket, HttpReply::text(400, "request head too large\n"), false);
            socket->disconnectFromHost();
        }
        return;
    }
    // Only when nothing has been read yet can the socket be handed over with the whole handshake
    // still in it.
    if (connection->buffer.isEmpty() && head.valid &&
        head.request.header("Upgrade").compare("websocket", Qt::CaseInsensitive) == 0) {
        // The websocket keeps its connection for as long as both ends want it.
        arm(socket, *connection, std::nullopt);
        // Detaches the socket from HTTP handling: no more reads here, no connection record, and no
        // read limit (0 is unlimited).
        disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
        socket->setProperty("corvanta.connection", QVariant());
        socket->setReadBufferSize(0);
        // Kept so onWebSocket can recover the headers exactly as this client sent them.
        m_pendingUpgrades.append({QPointer<QTcpSocket>(socket), head.request});
        m_webSockets->handleConnection(socket);
        return;
    }
    // Refused from the head: the body is never read.
    if (head.valid && head.contentLength > m_maximumBody) {
        arm(socket, *connection, std::nullopt);
        writeReply(socket, HttpReply::text(413, "request body too large\n"), false);
        socket->disconnectFromHost();
        return;
    }
    connection->buffer += socket->readAll();
    // Parsed again on the buffer, which now holds everything read so far rather than a capped
    // peek.
    head = parseHead(connection->buffer);
    if (!head.valid) {
        arm(socket, *connection, std::nullopt);
        writeReply(socket, HttpReply::text(400, "bad request\n"), false);
        socket->disconnectFromHost();
        return;
    }
    // For example, headLength 40 and contentLength 10 need 50 buffered bytes; fewer wait for the
    // next readyRead.
    if (connection->buffer.size() < head.headLength + head.contentLength) {
        return;
    }
    head.request.body = connection->buffer.mid(head.headLength, head.contentLength);
    // Bytes after this request stay buffered as the start of the next pipelined one.
    connection->buffer.remove(0, head.headLength + head.contentLength);
    dispatch(socket, std::move(head.request));
}

void HttpServer::dispatch(QTcpSocket *socket, HttpRequest request) {
    auto *connection = static_cast<Connection *>(socket->property("corvanta.connection").value<void *>());
    // busy holds back further reads; receiving ends because the request has arrived whole.
    connection->busy = true;
    connection->receiving = false;
    // The handler takes as long as it takes (a held or delayed answer).
    arm(socket, *connection, std::nullopt);
    HttpResponder responder;
    responder.m_state = std::make_shared<HttpResponder::State>();
    responder.m_state->socket = socket;
    // For HEAD, writeReply sends the status line and headers only.
    responder.m_state->headOnly = request.method == "HEAD";
    // The socket may be deleted before the handler answers, so the hook checks it through a guard.
    QPointer<QTcpSocket> guard(socket);
    responder.m_state->next = [this, guard]() {
        if (!guard) {
            return;
        }
        if (auto *c = static_cast<Connection *>(guard->property("corvanta.connection").value<void *>())) {
            c->busy = false;
            // Bytes of a next request already here start its clock; otherwise the connection idles.
            c->receiving = !c->buffer.isEmpty() || guard->bytesAvailable() > 0;
            arm(guard, *c, c->receiving ? m_requestTimeout : m_idleTimeout);
            if (!c->buffer.isEmpty() || guard->bytesAvailable() > 0) {
                // Queued, so the handler's send() returns before the next request is parsed and
                // handled.
                QMetaObject::invokeMethod(this, [this, guard]() {
                    if (guard) {
                        onReadyRead(guard);
                    }
                }, Qt::QueuedConnection);
            }
        }
    };
    // With no handler set, every request gets 404.
    if (!m_handler) {
        responder.send(HttpReply::text(404, "not found\n"));
        return;
    }
    m_handler(request, responder);
}

void HttpServer::onWebSocket() {
    while (QWebSocket *socket = m_webSockets->nextPendingConnection()) {
        HttpRequest request;
        request.method = "GET";
        // A request built from the handshake, used only when no pending upgrade below matches.
        request.path = socket->requestUrl().path();
        request.query = QUrlQuery(socket->requestUrl());
        for (const auto &header : socket->request().rawHeaderList()) {
            request.headers.append({header, socket->request().rawHeader(header)});
        }
        // The headers as this client sent them: the pending upgrade whose connection has the same
        // peer. A failed handshake leaves its entry behind; it never lends its headers to another.
        for (auto it = m_pendingUpgrades.begin(); it != m_pendingUpgrades.end();) {
            // Entries whose socket is gone are dropped during the scan.
            if (!it->first) {
                it = m_pendingUpgrades.erase(it);
            } else if (it->first->peerPort() == socket->peerPort() &&
                       it->first->peerAddress().isEqual(socket->peerAddress())) {
                request = it->second;
                m_pendingUpgrades.erase(it);
                break;
            } else {
                ++it;
            }
        }
        // The server owns the websocket until the handler reparents it.
        socket->setParent(this);
        if (m_webSocketHandler) {
            m_webSocketHandler(socket, request);
        } else {
            // With no websocket handler set, each upgraded socket is closed with a
            // policy-violation code and deleted.
            socket->close(QWebSocketProtocol::CloseCodePolicyViolated);
            socket->deleteLater();
        }
    }
}

} // namespace platform
