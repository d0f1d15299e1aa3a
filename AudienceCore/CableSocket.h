#pragma once

#include "platform/Cancellation.h"

#include <QByteArray>
#include <QCoroTask>
#include <QNetworkRequest>

#include <functional>
#include <memory>

class QWebSocket;

namespace corvanta {

// The socket a cable drives. The cable holds at most one at a time and calls it from the main thread.
class CableSocket {
public:
    virtual ~CableSocket() = default;

    // Sends one text message (UTF-8). Returns at once; failures show up as a failing receive().
    virtual void send(const QByteArray &text) = 0;
    // The next incoming message's bytes (a text message's UTF-8, a binary message's bytes), in
    // order. Throws platform::UrlError when the connection is lost and CancellationError when the
    // token is cancelled. One call at a time.
    virtual QCoro::Task<QByteArray> receive(platform::CancellationToken token = {}) = 0;
    // Closes the connection with the code 1001 (going away).
    virtual void close() = 0;
};

// Opens a socket for a connection request. It must return a socket (it is opening, not open yet).
using CableSocketOpener = std::function<std::shared_ptr<CableSocket>(const QNetworkRequest &)>;

// A CableSocket over QWebSocket, opened at construction with the request's URL and headers.
class WebSocketCableSocket final : public CableSocket {
public:
    // Incoming messages larger than this end the connection (the cable then reconnects).
    static constexpr quint64 maximumMessageSize = 32 * 1024 * 1024;

    explicit WebSocketCableSocket(const QNetworkRequest &request);
    ~WebSocketCableSocket() override;
    WebSocketCableSocket(const WebSocketCableSocket &) = delete;
    WebSocketCableSocket &operator=(const WebSocketCableSocket &) = delete;

    // The default opener of a cable.
    static std::shared_ptr<CableSocket> open(const QNetworkRequest &request);

    void send(const QByteArray &text) override;
    QCoro::Task<QByteArray> receive(platform::CancellationToken token = {}) override;
    void close() override;

private:
    struct State;
    std::shared_ptr<State> m_state;
    QWebSocket *m_socket = nullptr;
    bool m_closing = false;
};

} // namespace corvanta
