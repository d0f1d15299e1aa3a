/*
 * Runs one websocket cable for GraphQL subscriptions, driven by frames from the receive loop and
 * by timer coroutines. The operations table is the central state: a socket is opened only when an
 * operation needs one, reconnects are scheduled only while operations remain, and removing the
 * last operation drops the socket. m_generation is raised each time a socket is made or dropped. A
 * frame, failure or watchdog check that carries an older generation is ignored, so coroutines left
 * over from a dropped socket cannot act. The normal order is: connect, receive "welcome", send
 * Subscribe per channel, receive "confirm_subscription", send the execute payload, then receive
 * results.
 */
#include "AudienceCable.h"

#include "PlatformHeaders.h"

#include "platform/Network.h"
#include "platform/Outcome.h"

#include <QLoggingCategory>
#include <QNetworkRequest>

#include <algorithm>
#include <exception>
#include <vector>

namespace corvanta {

// The endpoint's name and the waits only: a cable's address, token and the server's words stay out.
Q_LOGGING_CATEGORY(lcCable, "audiencecore.cable")

using namespace std::chrono_literals;
using platform::CancellationToken;

namespace {

constexpr auto longestReconnectDelay = 30s;
constexpr auto longestWatchdogInterval = 3s;
// A silence limit of (nearly) nothing must not make the watchdog spin.
constexpr auto shortestWatchdogInterval = 100ms;
// Set as the transfer timeout of the opening request: 60 000 ms.
constexpr int connectionTimeoutMs = 60 * 1000;

// Rethrows to find the failure's kind. A UrlError gives its own description, any other
// std::exception its what() text, and anything else the description for a lost network connection.
QString describe(const std::exception_ptr &error) {
    try {
        std::rethrow_exception(error);
    } catch (const platform::UrlError &e) {
        return e.description();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return platform::UrlError::defaultDescription(platform::UrlError::NetworkConnectionLost);
}

} // namespace

// A null clock falls back to the system clock, and an empty opener falls back to
// WebSocketCableSocket::open. The last-heard time starts at construction.
AudienceCable::AudienceCable(CorvantaConfiguration configuration, GraphQLEndpoint endpoint, std::optional<QUrl> address,
                             std::chrono::milliseconds silenceLimit, std::shared_ptr<GraphQLMonitor> monitor,
                             CredentialSupplier credential, UnauthorizedHandler unauthorized,
                             std::shared_ptr<platform::Clock> clock, CableSocketOpener openSocket, QObject *parent)
    : QObject(parent), m_configuration(std::move(configuration)), m_endpoint(std::move(endpoint)),
      m_address(std::move(address)), m_silenceLimit(silenceLimit), m_monitor(std::move(monitor)),
      m_credential(std::move(credential)), m_unauthorized(std::move(unauthorized)),
      m_clock(clock ? std::move(clock) : platform::Clock::system()),
      m_openSocket(openSocket ? std::move(openSocket) : CableSocketOpener(&WebSocketCableSocket::open)),
      m_lastHeard(m_clock->monotonic()) {}

// The tasks are cancelled first so that none of them calls back into a half-destroyed cable. The
// table is moved out before the streams are finished, so finishing a stream never iterates the
// live table.
AudienceCable::~AudienceCable() {
    m_reconnectTask.cancel();
    m_receiveTask.cancel();
    m_watchdogTask.cancel();
    if (m_socket) {
        m_socket->close();
        m_socket.reset();
    }
    // Consumers must not wait forever on a cable that is gone.
    auto operations = std::exchange(m_operations, {});
    for (auto &[identifier, operation] : operations) {
        operation.continuation.finish();
    }
}

// The exponent is clamped to 0..5 and the result is capped at 30 s. attempts 3 gives 1<<3 = 8 s.
// attempts 7 clamps to 5, giving 32 s and then 30 s. A negative count gives 1 s.
std::chrono::milliseconds AudienceCable::reconnectDelay(int attempts) {
    const int exponent = std::clamp(attempts, 0, 5);
    return std::min<std::chrono::milliseconds>(std::chrono::seconds(1LL << exponent), longestReconnectDelay);
}

// Examples: a 20 s limit gives 5 s, capped to 3 s; a 2 s limit gives 500 ms; a 200 ms limit gives
// 50 ms, raised to 100 ms.
std::chrono::milliseconds AudienceCable::watchdogInterval(std::chrono::milliseconds silenceLimit) {
    return std::clamp<std::chrono::milliseconds>(silenceLimit / 4, shortestWatchdogInterval, longestWatchdogInterval);
}

platform::AsyncStream<AudienceCable::Event> AudienceCable::subscribe(const QString &document,
                                                                     const GraphQLVariables &variables,
                                                                     const std::optional<QString> &operationName,
                                                                     const QString &audienceId) {
    // The table is keyed by this identifier, so a later subscribe for the same audience id on this
    // endpoint overwrites the existing entry.
    const QString identifier = CableProtocol::channelIdentifier(audienceId, m_endpoint);
    auto [stream, continuation] = platform::AsyncStream<Event>::makeWithContinuation();
    const auto parsed = GraphQLOperationEvent::parseOperation(document, operationName);
    // Each operation starts unconfirmed and with no send time. The execute payload is built once
    // here and sent again after every confirmation.
    m_operations[identifier] = Operation{continuation, CableProtocol::executePayload(document, variables, operationName),
                                         parsed.type, parsed.name, std::nullopt, false};

    // The consumer stopped reading: end the operation on the server, later and only while the cable
    // exists. Streams the cable finishes itself have already left the table.
    QPointer<AudienceCable> guard(this);
    // Only a consumer's cancellation reaches the server. The unsubscribe is queued so it does not
    // run inside the stream's termination callback. The guard is checked again when the queued
    // call runs, because the cable may be gone by then.
    continuation.setOnTermination([guard, identifier](platform::StreamTermination why) {
        if (why != platform::StreamTermination::Cancelled || !guard) {
            return;
        }
        QMetaObject::invokeMethod(
            guard.data(),
            [guard, identifier]() {
                if (guard) {
                    guard->unsubscribe(identifier);
                }
            },
            Qt::QueuedConnection);
    });

    // A welcomed socket subscribes at once. A socket still waiting for "welcome" subscribes every
    // operation when it arrives. With a reconnect pending, the pending reconnect will open the
    // socket.
    if (m_socket) {
        if (m_welcomed) {
            sendCommand(CableCommand::Subscribe, identifier);
        }
    } else if (!m_reconnectTask.isRunning()) {
        connectSocket();
    }
    return std::move(stream);
}

// Resetting the attempts makes the next connect after a loss wait 1 s again.
void AudienceCable::stop() {
    m_reconnectTask.cancel();
    m_attempts = 0;
    dropSocket();
    auto operations = std::exchange(m_operations, {});
    for (auto &[identifier, operation] : operations) {
        operation.continuation.finish();
    }
}

void AudienceCable::connectSocket() {
    if (m_socket) {
        return;
    }
    std::optional<Credential> credential;
    // A throwing supplier is treated like one that returns no credential.
    if (m_credential) {
        try {
            credential = m_credential();
        } catch (...) {
            // A supplier that cannot read the credential opens the socket without one.
        }
    }
    // Without a fixed address, the URL is derived again at every connect, so it follows the
    // credential current at that moment.
    const QUrl url = m_address ? *m_address : CableProtocol::socketURL(m_configuration.resolvedBaseURL(credential));
    QNetworkRequest request(url);
    request.setTransferTimeout(connectionTimeoutMs);
    const std::optional<QString> token = credential ? std::optional<QString>(credential->token) : std::nullopt;
    applyPlatformHeaders(m_configuration.environment, token, request);
    std::shared_ptr<CableSocket> socket;
    try {
        socket = m_openSocket(request);
    } catch (...) {
        // Handled below like an opener that gave no socket.
    }
    // Token, generation, welcome flag and last-heard time are reset even when opening fails. The
    // new last-heard time stops silence from before this attempt from tripping the watchdog.
    m_socketToken = token;
    ++m_generation;
    m_welcomed = false;
    m_lastHeard = m_clock->monotonic();
    // A failed open is reported and delivered like a lost connection, and then follows the same
    // reconnect schedule.
    if (!socket) {
        const QString reason = QString::fromLatin1(unopenedReason);
        reportSocket(CableSocketEvent::Kind::Disconnected, reason, true);
        deliver(Event::disconnected(reason, true));
        scheduleReconnect();
        return;
    }
    m_socket = std::move(socket);
    const QPointer<AudienceCable> self(this);
    const quint64 generation = m_generation;
    // Both coroutines get a weak pointer and this socket's generation, so they stop acting once
    // this socket is replaced or dropped.
    m_watchdogTask.start([&](CancellationToken token) {
        return watchdogLoop(self, m_clock, watchdogInterval(m_silenceLimit), generation, std::move(token));
    });
    m_receiveTask.start(
        [&](CancellationToken token) { return receiveLoop(self, m_socket, generation, std::move(token)); });
}

// Leaves the operations and any pending reconnect alone. It unconfirms every operation so that the
// next "confirm_subscription" sends each document again. The raised generation makes late frames
// and failures from the old socket do nothing.
void AudienceCable::dropSocket() {
    m_receiveTask.cancel();
    m_watchdogTask.cancel();
    if (auto socket = std::exchange(m_socket, nullptr)) {
        socket->close();
    }
    ++m_generation;
    m_welcomed = false;
    for (auto &[identifier, operation] : m_operations) {
        operation.confirmed = false;
    }
}

// The operations stay in the table, so the socket report counts them and every stream, confirmed
// or not, receives the disconnect event.
void AudienceCable::loseConnection(const QString &reason) {
    dropSocket();
    reportSocket(CableSocketEvent::Kind::Disconnected, reason, true);
    deliver(Event::disconnected(reason, true));
    scheduleReconnect();
}

// The delay is taken before the count rises: the first loss waits 1 s, the second 2 s, and so on.
// Only a "welcome" frame resets the count.
void AudienceCable::scheduleReconnect() {
    if (m_operations.empty() || m_reconnectTask.isRunning()) {
        return;
    }
    const auto delay = reconnectDelay(m_attempts);
    ++m_attempts;
    qCInfo(lcCable).noquote() << "cable" << m_endpoint.rawValue() << "lost; reconnecting in" << delay.count() << "ms";
    const QPointer<AudienceCable> self(this);
    m_reconnectTask.start(
        [&](CancellationToken token) { return reconnectAfter(self, m_clock, delay, std::move(token)); });
}

// Runs from the pending reconnect itself. If the last operation left while it waited, nothing is
// opened.
void AudienceCable::reconnect() {
    m_reconnectTask.cancel();
    if (!m_operations.empty() && !m_socket) {
        connectSocket();
    }
}

void AudienceCable::handleFrame(const QByteArray &bytes, quint64 generation) {
    // Frames from a socket that has since been dropped or replaced are ignored.
    if (generation != m_generation) {
        return;
    }
    // Anything heard, even a frame that cannot be read, shows the connection is alive.
    m_lastHeard = m_clock->monotonic();
    const auto frame = CableFrame::parse(bytes);
    if (!frame) {
        return;
    }
    const QString type = frame->type.value_or(QString());
    if (type == QLatin1String("welcome")) {
        // Each operation's channel is subscribed, in ascending identifier order.
        m_welcomed = true;
        m_attempts = 0;
        qCInfo(lcCable).noquote() << "cable" << m_endpoint.rawValue() << "connected";
        reportSocket(CableSocketEvent::Kind::Connected, std::nullopt, std::nullopt);
        std::vector<QString> identifiers;
        for (const auto &[identifier, operation] : m_operations) {
            identifiers.push_back(identifier);
        }
        for (const auto &identifier : identifiers) {
            sendCommand(CableCommand::Subscribe, identifier);
        }
    } else if (type == QLatin1String("confirm_subscription")) {
        if (!frame->identifier) {
            return;
        }
        const auto it = m_operations.find(*frame->identifier);
        // A repeated confirmation is ignored, so a document is sent only once per socket.
        if (it == m_operations.end() || it->second.confirmed) {
            return;
        }
        it->second.confirmed = true;
        // The send time stamped here gives the duration reported with the first result. The
        // operation is copied before it is used.
        it->second.sentAt = m_clock->monotonic();
        const Operation operation = it->second;
        sendCommand(CableCommand::Message, *frame->identifier, operation.execute);
        reportOperation(GraphQLOperationEvent::Kind::Subscribed, operation);
        operation.continuation.yield(Event::subscribed());
    } else if (type == QLatin1String("reject_subscription")) {
        if (!frame->identifier) {
            return;
        }
        // The operation leaves the table before its stream ends, so the queued unsubscribe from a
        // cancelling consumer finds nothing to do.
        auto node = m_operations.extract(*frame->identifier);
        if (node.empty()) {
            return;
        }
        const Operation &operation = node.mapped();
        reportOperation(GraphQLOperationEvent::Kind::Rejected, operation);
        operation.continuation.yield(Event::rejected());
        operation.continuation.finish();
        // When the last operation is rejected, the socket is closed with no reconnect.
        if (m_operations.empty()) {
            dropSocket();
        }
    } else if (type == QLatin1String("disconnect")) {
        handleDisconnect(*frame);
    } else if (type == QLatin1String("ping")) {
        // Keep-alive only: being heard is all it does.
    } else {
        handleChannelMessage(*frame);
    }
}

void AudienceCable::handleDisconnect(const CableFrame &frame) {
    // An absent reconnect flag means reconnect. "unauthorized" is always final, even when the flag
    // says otherwise.
    const bool unauthorized = frame.reason == QStringLiteral("unauthorized");
    if (!unauthorized && frame.reconnect.value_or(true)) {
        // A disconnect that arrives when there is no socket changes nothing.
        if (m_socket) {
            dropSocket();
            reportSocket(CableSocketEvent::Kind::Disconnected, frame.reason, true);
            deliver(Event::disconnected(frame.reason, true));
            scheduleReconnect();
        }
        return;
    }
    // The token is read before stop() clears the socket state. The final disconnect event reaches
    // every stream before stop() finishes them.
    const std::optional<QString> token = m_socketToken;
    if (unauthorized) {
        qCInfo(lcCable).noquote() << "cable" << m_endpoint.rawValue() << "unauthorized: the server refused its token";
    } else {
        qCInfo(lcCable).noquote() << "cable" << m_endpoint.rawValue() << "closed by the server for good";
    }
    dropSocket();
    reportSocket(CableSocketEvent::Kind::Disconnected, frame.reason, false);
    deliver(Event::disconnected(frame.reason, false));
    stop();
    if (unauthorized && m_unauthorized) {
        // Last, and through a copy: the owner may end its session, and with it this cable.
        const UnauthorizedHandler handler = m_unauthorized;
        handler(token);
    }
}

void AudienceCable::handleChannelMessage(const CableFrame &frame) {
    if (!frame.identifier) {
        return;
    }
    const QString identifier = *frame.identifier;
    const auto it = m_operations.find(identifier);
    // Messages for unknown or not yet confirmed channels are dropped.
    if (it == m_operations.end() || !it->second.confirmed) {
        return;
    }
    if (frame.result) {
        const Operation reported = it->second;
        // The send time is cleared, so only the first result after each send carries a duration;
        // later results on the same channel report none.
        it->second.sentAt.reset();
        std::optional<std::chrono::nanoseconds> duration;
        if (reported.sentAt) {
            duration = m_clock->monotonic() - *reported.sentAt;
        }
        reportOperation(GraphQLOperationEvent::Kind::Result, reported, CableProtocol::firstErrorMessage(*frame.result),
                        duration);
        reported.continuation.yield(Event::makeResult(*frame.result));
    }
    // Only an explicit more=false ends the operation; an absent flag keeps it open.
    if (frame.more == false) {
        unsubscribe(identifier);
    }
}

void AudienceCable::unsubscribe(const QString &identifier) {
    auto node = m_operations.extract(identifier);
    if (node.empty()) {
        return;
    }
    const Operation &operation = node.mapped();
    reportOperation(GraphQLOperationEvent::Kind::Ended, operation);
    // The Unsubscribe command must go out before dropSocket below, because sendCommand does
    // nothing without a socket.
    if (m_welcomed) {
        sendCommand(CableCommand::Unsubscribe, identifier);
    }
    // With the last operation gone, the pending reconnect is cancelled, the backoff is reset and
    // the socket is closed.
    if (m_operations.empty()) {
        m_reconnectTask.cancel();
        m_attempts = 0;
        dropSocket();
    }
    // An operation that has left the table gets nothing more: its consumer sees the end.
    operation.continuation.finish();
}

// Without a socket the command is silently dropped, and an empty encoded frame is not sent.
void AudienceCable::sendCommand(CableCommand command, const QString &identifier, const std::optional<QString> &data) {
    if (!m_socket) {
        return;
    }
    const QByteArray frame = CableProtocol::command(command, identifier, data);
    if (!frame.isEmpty()) {
        m_socket->send(frame);
    }
}

void AudienceCable::reportOperation(GraphQLOperationEvent::Kind kind, const Operation &operation,
                                    std::optional<QString> error, std::optional<std::chrono::nanoseconds> duration) {
    if (!m_monitor) {
        return;
    }
    m_monitor->recordOperation(GraphQLOperationEvent{kind, operation.name, operation.type,
                                                     GraphQLOperationEvent::Transport::Cable, m_endpoint, duration,
                                                     std::move(error)});
}

void AudienceCable::reportSocket(CableSocketEvent::Kind kind, std::optional<QString> reason,
                                 std::optional<bool> reconnects) {
    if (!m_monitor) {
        return;
    }
    // The count is taken at the moment of reporting. In the final-disconnect path it still
    // includes the operations that stop() is about to end.
    m_monitor->recordSocketEvent(CableSocketEvent{kind, m_endpoint, operationCount(), std::move(reason), reconnects});
}

void AudienceCable::deliver(const Event &event) {
    // Every operation receives the event, whether confirmed or not.
    for (const auto &[identifier, operation] : m_operations) {
        operation.continuation.yield(event);
    }
}

void AudienceCable::receiveFailed(quint64 generation, const QString &reason) {
    if (generation == m_generation && m_socket) {
        loseConnection(reason);
    }
}

// Returns true only when it drops the connection, which ends the watchdog loop. With a 10 s limit
// and nothing heard since connecting, the check at 10 s passes (not above the limit) and the check
// at 12.5 s drops the connection.
bool AudienceCable::watchdogFired(quint64 generation) {
    if (generation != m_generation || !m_socket) {
        return false;
    }
    if (m_clock->monotonic() - m_lastHeard <= m_silenceLimit) {
        return false;
    }
    loseConnection(QString::fromLatin1(quietReason));
    return true;
}

// The loop holds the socket strongly, so a receive already in progress still has its socket after
// dropSocket releases the cable's pointer. Cancellation and the cable are checked after every
// wait, before anything is handled.
QCoro::Task<void> AudienceCable::receiveLoop(QPointer<AudienceCable> cable, std::shared_ptr<CableSocket> socket,
                                             quint64 generation, CancellationToken token) {
    while (!token.isCancelled()) {
        platform::Outcome<QByteArray> received = co_await platform::capture(socket->receive(token));
        if (token.isCancelled() || !cable) {
            co_return;
        }
        if (received.failed()) {
            cable->receiveFailed(generation, describe(received.error()));
            co_return;
        }
        cable->handleFrame(received.take(), generation);
    }
}

QCoro::Task<void> AudienceCable::watchdogLoop(QPointer<AudienceCable> cable, std::shared_ptr<platform::Clock> clock,
                                              std::chrono::milliseconds interval, quint64 generation,
                                              CancellationToken token) {
    for (;;) {
        // The sleep is checked against the token and the cable afterwards, because the sleep may
        // finish early when the task is cancelled.
        co_await clock->sleep(interval, token);
        if (!cable || token.isCancelled()) {
            co_return;
        }
        if (cable->watchdogFired(generation)) {
            co_return;
        }
    }
}

QCoro::Task<void> AudienceCable::reconnectAfter(QPointer<AudienceCable> cable, std::shared_ptr<platform::Clock> clock,
                                                std::chrono::milliseconds delay, CancellationToken token) {
    // After the delay the cable decides whether a connect is still needed.
    co_await clock->sleep(delay, token);
    if (!cable || token.isCancelled()) {
        co_return;
    }
    cable->reconnect();
}

} // namespace corvanta
