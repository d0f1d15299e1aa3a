#pragma once

#include "CableFrame.h"
#include "CableSocket.h"
#include "CorvantaConfiguration.h"
#include "Credential.h"
#include "GraphQLEndpoint.h"
#include "GraphQLMonitor.h"
#include "GraphQLValue.h"

#include "platform/AsyncStream.h"
#include "platform/Cancellation.h"
#include "platform/Clock.h"

#include <QByteArray>
#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace corvanta {

// Keeps the GraphQL subscriptions of one endpoint alive over one cable websocket. Each subscription
// is an operation with its own stream of events. The cable opens its socket with the first
// operation, subscribes every operation's channel once the server welcomes the connection, sends the
// document when the channel is confirmed, passes results on, watches the connection for silence,
// reconnects with a capped exponential delay while operations remain and subscribes them again, and
// ends everything when the server disconnects for good.
//
// Lives on the main thread; every method is called there. Its steps never wait, so they are plain
// calls; the receive loop, the watchdog and the pending reconnect are coroutines that hold the cable
// weakly and carry the generation of the socket they were started for.
class AudienceCable : public QObject {
    Q_OBJECT
public:
    // What a consumer receives for its operation.
    struct Event {
        enum class Kind {
            Result,       // one result: the GraphQL response ("data", "errors") as the cable read it
            Disconnected, // the socket was lost; `reconnects` tells whether the cable will connect again
            Subscribed,   // the channel was confirmed and the document sent; again after every reconnect
            Rejected,     // the server refused the channel; the stream ends right after
        };
        Kind kind = Kind::Subscribed;
        // Parsed once, from the frame: consumers read it as it stands.
        QJsonValue result;
        std::optional<QString> reason;
        bool reconnects = false;

        static Event makeResult(QJsonValue result) {
            return Event{Kind::Result, std::move(result), std::nullopt, false};
        }
        static Event disconnected(std::optional<QString> reason, bool reconnects) {
            return Event{Kind::Disconnected, {}, std::move(reason), reconnects};
        }
        static Event subscribed() { return Event{Kind::Subscribed, {}, std::nullopt, false}; }
        static Event rejected() { return Event{Kind::Rejected, {}, std::nullopt, false}; }

        bool operator==(const Event &other) const = default;
    };
    using Frame = CableFrame;
    // The credential to open the next socket with; none opens it without a bearer token.
    using CredentialSupplier = std::function<std::optional<Credential>()>;
    // Called when the server disconnects with the reason "unauthorized", with the token the socket
    // was opened with.
    using UnauthorizedHandler = std::function<void(const std::optional<QString> &token)>;

    static constexpr const char *quietReason = "The connection went quiet";
    static constexpr const char *unopenedReason = "The connection couldn't be opened.";

    // `address` fixes the cable URL; without it the URL is derived at every connect from the base
    // URL of a request for the current credential. `openSocket` defaults to a QWebSocket.
    AudienceCable(CorvantaConfiguration configuration, GraphQLEndpoint endpoint, std::optional<QUrl> address,
                  std::chrono::milliseconds silenceLimit, std::shared_ptr<GraphQLMonitor> monitor,
                  CredentialSupplier credential, UnauthorizedHandler unauthorized,
                  std::shared_ptr<platform::Clock> clock = platform::Clock::system(),
                  CableSocketOpener openSocket = {}, QObject *parent = nullptr);
    // Closes the socket and ends every operation's stream.
    ~AudienceCable() override;

    // The cable URL for an API base URL.
    static QUrl socketURL(const QUrl &baseURL) { return CableProtocol::socketURL(baseURL); }
    // 1, 2, 4, 8, 16, then 30 seconds: the wait before the reconnect after `attempts` earlier ones.
    static std::chrono::milliseconds reconnectDelay(int attempts);
    // A quarter of the silence limit, at most 3 seconds.
    static std::chrono::milliseconds watchdogInterval(std::chrono::milliseconds silenceLimit);

    // Registers one operation and returns its stream (unbounded). The type and name come from the
    // document unless a name is given; only a given name goes into the payload. Stopping to read
    // (cancelling or dropping the stream) unsubscribes the operation. Never fails.
    platform::AsyncStream<Event> subscribe(const QString &document, const GraphQLVariables &variables,
                                           const std::optional<QString> &operationName, const QString &audienceId);
    // Ends the cable: no socket, no pending reconnect, every stream finished, no operations. The
    // cable takes new subscriptions afterwards.
    void stop();

    // A socket exists (opening or open), welcomed or not.
    bool isConnected() const { return static_cast<bool>(m_socket); }
    int operationCount() const { return static_cast<int>(m_operations.size()); }

    const CorvantaConfiguration &configuration() const { return m_configuration; }
    const GraphQLEndpoint &endpoint() const { return m_endpoint; }
    const std::optional<QUrl> &address() const { return m_address; }
    std::chrono::milliseconds silenceLimit() const { return m_silenceLimit; }
    const std::shared_ptr<GraphQLMonitor> &monitor() const { return m_monitor; }

private:
    struct Operation {
        platform::AsyncStream<Event>::Continuation continuation;
        QString execute;
        QString type;
        std::optional<QString> name;
        std::optional<platform::Milliseconds> sentAt;
        bool confirmed = false;
    };

    void connectSocket();
    void dropSocket();
    void loseConnection(const QString &reason);
    void scheduleReconnect();
    void reconnect();
    void handleFrame(const QByteArray &bytes, quint64 generation);
    void handleDisconnect(const CableFrame &frame);
    void handleChannelMessage(const CableFrame &frame);
    void unsubscribe(const QString &identifier);
    void sendCommand(CableCommand command, const QString &identifier, const std::optional<QString> &data = std::nullopt);
    void reportOperation(GraphQLOperationEvent::Kind kind, const Operation &operation,
                         std::optional<QString> error = std::nullopt,
                         std::optional<std::chrono::nanoseconds> duration = std::nullopt);
    void reportSocket(CableSocketEvent::Kind kind, std::optional<QString> reason, std::optional<bool> reconnects);
    void deliver(const Event &event);
    void receiveFailed(quint64 generation, const QString &reason);
    bool watchdogFired(quint64 generation);

    static QCoro::Task<void> receiveLoop(QPointer<AudienceCable> cable, std::shared_ptr<CableSocket> socket,
                                         quint64 generation, platform::CancellationToken token);
    static QCoro::Task<void> watchdogLoop(QPointer<AudienceCable> cable, std::shared_ptr<platform::Clock> clock,
                                          std::chrono::milliseconds interval, quint64 generation,
                                          platform::CancellationToken token);
    static QCoro::Task<void> reconnectAfter(QPointer<AudienceCable> cable, std::shared_ptr<platform::Clock> clock,
                                            std::chrono::milliseconds delay, platform::CancellationToken token);

    const CorvantaConfiguration m_configuration;
    const GraphQLEndpoint m_endpoint;
    const std::optional<QUrl> m_address;
    const std::chrono::milliseconds m_silenceLimit;
    const std::shared_ptr<GraphQLMonitor> m_monitor;
    const CredentialSupplier m_credential;
    const UnauthorizedHandler m_unauthorized;
    const std::shared_ptr<platform::Clock> m_clock;
    const CableSocketOpener m_openSocket;

    std::optional<QString> m_socketToken;
    std::shared_ptr<CableSocket> m_socket;
    quint64 m_generation = 0;
    platform::TaskHandle m_receiveTask;
    platform::TaskHandle m_watchdogTask;
    platform::TaskHandle m_reconnectTask;
    platform::Milliseconds m_lastHeard;
    bool m_welcomed = false;
    int m_attempts = 0;
    // Keyed by the channel identifier text; iteration is in ascending identifier order.
    std::map<QString, Operation> m_operations;
};

} // namespace corvanta
