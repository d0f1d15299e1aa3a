#pragma once

#include "GraphQLReply.h"
#include "RecordedRequest.h"
#include "TokenRegistry.h"

#include "platform/Cancellation.h"
#include "platform/Clock.h"

#include <QHash>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QWebSocket;

namespace standin {

// One channel a cable client subscribed, and the operation it executes on it.
struct CableSubscription {
    int connection = 0;
    QString identifier; // the identifier text exactly as the client sent it
    QString channel;
    QString audienceId;
    QString endpoint;   // "graphql" when the identifier names none
    QString channelId;
    bool executed = false;
    QString operationType;
    QString operationName;
    QString query;
    QJsonObject variables;
    Grant grant;
};

// The server side of the cable at "/connection": welcome, pings, channel subscriptions confirmed
// or rejected by identifier, "execute" messages, results pushed to subscriptions, and
// "disconnect" with or without reconnect.
class CableHub : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        // The answer to a document executed on a confirmed channel. For a subscription, none means
        // no first result (later ones are pushed); a query or mutation is always answered.
        std::function<std::optional<GraphQLReply>(const GraphQLCall &)> answer;
        // Why a channel is refused, or none to confirm it.
        std::function<std::optional<QString>(const CableSubscription &)> refusal;
        std::function<void(const RecordedCableMessage &)> record;
    };

    explicit CableHub(std::shared_ptr<platform::Clock> clock, QObject *parent = nullptr);
    ~CableHub() override;

    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }

    // Takes a socket whose connection request passed the checks; the hub owns it from now on.
    int accept(QWebSocket *socket, const QString &token, const Grant &grant);
    // Tells the client why its connection is refused ("disconnect", no reconnect) and closes it.
    static void refuse(QWebSocket *socket, const QString &reason);

    // None: no pings. Takes effect at once.
    void setPingInterval(std::optional<std::chrono::milliseconds> interval);
    std::optional<std::chrono::milliseconds> pingInterval() const { return m_pingInterval; }
    // Whether new connections are welcomed (a silent server lets clients' watchdogs be tested).
    void setWelcome(bool welcome) { m_welcome = welcome; }

    // Sends a result to every executed subscription of the operation; returns how many got it.
    // `more` false ends those subscriptions.
    int push(const QString &operationName, const QJsonObject &result, bool more = true);
    // The same for the one subscription with this identifier.
    int pushTo(const QString &identifier, const QJsonObject &result, bool more = true);
    // Ends every executed subscription of the operation with "more": false, with a last result
    // when one is given.
    int end(const QString &operationName, const std::optional<QJsonObject> &finalResult = std::nullopt);

    // Sends "disconnect" (reason and reconnect flag, each left out when not given) to every
    // connection, or to those whose grant matches, and closes them. Returns how many.
    int disconnect(const std::optional<QString> &reason, std::optional<bool> reconnect,
                   const std::function<bool(const QString &token, const Grant &)> &which = {});
    // Closes connections without any frame: a lost connection as a client sees it.
    int drop();

    QList<CableSubscription> subscriptions() const;
    int connectionCount() const { return static_cast<int>(m_connections.size()); }

Q_SIGNALS:
    void subscriptionConfirmed(const standin::CableSubscription &subscription);
    void subscriptionExecuted(const standin::CableSubscription &subscription);
    void connectionsChanged();

private:
    struct Connection {
        QPointer<QWebSocket> socket;
        QString token;
        Grant grant;
        QMap<QString, CableSubscription> subscriptions; // by identifier
    };

    void onText(int id, const QString &text);
    void subscribe(int id, const QString &identifier);
    void execute(int id, const QString &identifier, const QJsonObject &data);
    void answerLater(int id, QString identifier, GraphQLReply reply, bool subscription);
    void transmit(int id, const QString &identifier, const QJsonObject &result, bool more);
    void sendFrame(QWebSocket *socket, const QJsonObject &frame) const;
    void close(int id);
    void restartPings();
    void pingAll();
    static QCoro::Task<void> pingLoop(QPointer<CableHub> self, std::shared_ptr<platform::Clock> clock,
                                      std::chrono::milliseconds interval, platform::CancellationToken token);
    static QCoro::Task<void> delayed(QPointer<CableHub> self, std::shared_ptr<platform::Clock> clock, int id,
                                     QString identifier, GraphQLReply reply, bool subscription,
                                     platform::CancellationToken token);

    std::shared_ptr<platform::Clock> m_clock;
    Hooks m_hooks;
    QHash<int, Connection> m_connections;
    int m_nextId = 1;
    bool m_welcome = true;
    std::optional<std::chrono::milliseconds> m_pingInterval = std::chrono::seconds(3);
    platform::TaskHandle m_pings;
    platform::CancellationSource m_lifetime;
};

} // namespace standin
