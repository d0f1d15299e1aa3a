#include "CableSocket.h"

#include "platform/Completion.h"
#include "platform/Network.h"

#include <QAbstractSocket>
#include <QTimer>
#include <QWebSocket>

#include <deque>
#include <optional>

namespace corvanta {

namespace {

int urlErrorCode(QAbstractSocket::SocketError error) {
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError: return platform::UrlError::CannotConnectToHost;
    case QAbstractSocket::HostNotFoundError: return platform::UrlError::CannotFindHost;
    case QAbstractSocket::SocketTimeoutError: return platform::UrlError::TimedOut;
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError: return platform::UrlError::SecureConnectionFailed;
    case QAbstractSocket::NetworkError: return platform::UrlError::NotConnectedToInternet;
    default: break;
    }
    return platform::UrlError::NetworkConnectionLost;
}

// How long a closed socket may take to finish its closing handshake before it is torn down.
constexpr int closingGraceMs = 5000;

} // namespace

// Shared with the socket's signal handlers, so that a handler never reaches a destroyed socket object.
struct WebSocketCableSocket::State {
    std::deque<QByteArray> messages;
    std::optional<platform::Completion<void>> waiter; // completed when a message or the end arrives
    std::optional<int> failure;                       // the UrlError code once the connection is gone

    void wake() {
        if (auto w = std::exchange(waiter, std::nullopt)) {
            w->resolve();
        }
    }
};

WebSocketCableSocket::WebSocketCableSocket(const QNetworkRequest &request)
    : m_state(std::make_shared<State>()), m_socket(new QWebSocket()) {
    m_socket->setMaxAllowedIncomingMessageSize(maximumMessageSize);
    std::weak_ptr<State> weak = m_state;
    QObject::connect(m_socket, &QWebSocket::textMessageReceived, m_socket, [weak](const QString &message) {
        if (auto state = weak.lock()) {
            state->messages.push_back(message.toUtf8());
            state->wake();
        }
    });
    QObject::connect(m_socket, &QWebSocket::binaryMessageReceived, m_socket, [weak](const QByteArray &message) {
        if (auto state = weak.lock()) {
            state->messages.push_back(message);
            state->wake();
        }
    });
    QObject::connect(m_socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), m_socket,
                     [weak](QAbstractSocket::SocketError error) {
                         if (auto state = weak.lock(); state && !state->failure) {
                             state->failure = urlErrorCode(error);
                         }
                     });
    QObject::connect(m_socket, &QWebSocket::disconnected, m_socket, [weak, socket = m_socket]() {
        if (auto state = weak.lock()) {
            if (!state->failure) {
                // The error signal may come after this one: the socket already knows its error.
                state->failure = urlErrorCode(socket->error());
            }
            state->wake();
        }
    });
    m_socket->open(request);
}

WebSocketCableSocket::~WebSocketCableSocket() {
    QWebSocket *socket = m_socket;
    socket->disconnect();
    if (socket->state() == QAbstractSocket::UnconnectedState) {
        socket->deleteLater();
        return;
    }
    // Let a closing handshake in progress finish so the server sees the close code; a socket that
    // was never closed is cut off.
    if (!m_closing) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    QObject::connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(closingGraceMs, socket, [socket]() {
        socket->abort();
        socket->deleteLater();
    });
}

std::shared_ptr<CableSocket> WebSocketCableSocket::open(const QNetworkRequest &request) {
    return std::make_shared<WebSocketCableSocket>(request);
}

void WebSocketCableSocket::send(const QByteArray &text) {
    m_socket->sendTextMessage(QString::fromUtf8(text));
}

QCoro::Task<QByteArray> WebSocketCableSocket::receive(platform::CancellationToken token) {
    // The state, not `this`, is used after the wait: the socket may be released while waiting.
    const auto state = m_state;
    for (;;) {
        token.throwIfCancelled();
        if (!state->messages.empty()) {
            QByteArray message = std::move(state->messages.front());
            state->messages.pop_front();
            co_return message;
        }
        if (state->failure) {
            throw platform::UrlError(*state->failure);
        }
        platform::Completion<void> wait;
        state->waiter = wait;
        auto registration = token.onCancel([wait]() mutable { wait.resolve(); });
        co_await wait;
    }
}

void WebSocketCableSocket::close() {
    m_closing = true;
    m_socket->close(QWebSocketProtocol::CloseCodeGoingAway);
}

} // namespace corvanta
