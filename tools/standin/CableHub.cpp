/*
 * Plays the server side of a websocket cable that carries GraphQL operations. Accepted sockets are
 * kept by integer id with their token, grant and subscriptions. Their text or binary frames go
 * through onText, which records each frame through a hook and then subscribes, executes or
 * unsubscribes. Execution asks an answer hook and replies, at once or after a clock delay, through
 * transmit, which also ends a subscription when no more messages follow. Pings, server pushes,
 * disconnects and drops all work on the same connection table, and every timed step uses the
 * injected clock.
 */
#include "CableHub.h"

#include "platform/Json.h"

#include <QJsonDocument>
#include <QLoggingCategory>
#include <QWebSocket>

// Debug is below the default Info level, so channel refusals logged at debug stay hidden unless
// the category is enabled.
Q_LOGGING_CATEGORY(lcCable, "standin.cable", QtInfoMsg)

namespace standin {

namespace {

// A parse error, or a top-level value other than an object such as an array, gives nullopt.
std::optional<QJsonObject> parseObject(const QByteArray &bytes) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    return document.object();
}

QString text(const QJsonObject &object, const QString &key) {
    // A missing key and any non-string value, including a number, read as an empty string.
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : QString();
}

// A result the cable can carry: a GraphQL response object. A refusal with a REST body becomes one
// GraphQL error with its message.
QJsonObject cableResult(const GraphQLReply &reply) {
    // Only a 200 with a non-raw body passes through. Any other status, or a raw body, becomes a
    // null data field with one error; for example, a 503 body without a message becomes "The
    // server responded with status 503."
    if (reply.status == 200 && !reply.rawBody) {
        return reply.body;
    }
    QString message = text(reply.body, QStringLiteral("message"));
    if (message.isEmpty()) {
        message = QStringLiteral("The server responded with status %1.").arg(reply.status);
    }
    return QJsonObject{{QStringLiteral("data"), QJsonValue::Null},
                       {QStringLiteral("errors"), QJsonArray{QJsonObject{{QStringLiteral("message"), message}}}}};
}

} // namespace

CableHub::CableHub(std::shared_ptr<platform::Clock> clock, QObject *parent) : QObject(parent), m_clock(std::move(clock)) {
    restartPings();
}

CableHub::~CableHub() {
    // Cancelling the lifetime token ends pending delayed answers. Each socket is disconnected from
    // the hub before aborting, so abort cannot run the disconnected handler, which erases from the
    // table being iterated.
    m_lifetime.cancel();
    m_pings.cancel();
    for (auto &connection : m_connections) {
        if (connection.socket) {
            connection.socket->disconnect(this);
            connection.socket->abort();
            delete connection.socket.data();
        }
    }
}

int CableHub::accept(QWebSocket *socket, const QString &token, const Grant &grant) {
    // Ids only increase, so a late signal for a closed connection cannot reach a newer one.
    const int id = m_nextId++;
    // The hub becomes the socket's parent, so the socket lives no longer than the hub.
    socket->setParent(this);
    m_connections.insert(id, Connection{QPointer<QWebSocket>(socket), token, grant, {}});
    connect(socket, &QWebSocket::textMessageReceived, this, [this, id](const QString &message) { onText(id, message); });
    connect(socket, &QWebSocket::binaryMessageReceived, this,
            [this, id](const QByteArray &message) { onText(id, QString::fromUtf8(message)); });
    connect(socket, &QWebSocket::disconnected, this, [this, id]() {
        const auto it = m_connections.find(id);
        if (it != m_connections.end()) {
            if (it->socket) {
                // The socket is deleted later because this code runs inside the socket's own
                // signal.
                it->socket->deleteLater();
            }
            m_connections.erase(it);
            Q_EMIT connectionsChanged();
        }
    });
    // The welcome frame is sent only when m_welcome is set.
    if (m_welcome) {
        sendFrame(socket, QJsonObject{{QStringLiteral("type"), QStringLiteral("welcome")}});
    }
    Q_EMIT connectionsChanged();
    return id;
}

void CableHub::refuse(QWebSocket *socket, const QString &reason) {
    // The socket never enters the connection table. The frame tells the client not to reconnect,
    // and the flush sends it before the close.
    const QJsonObject frame{{QStringLiteral("type"), QStringLiteral("disconnect")},
                            {QStringLiteral("reason"), reason},
                            {QStringLiteral("reconnect"), false}};
    socket->sendTextMessage(QString::fromUtf8(json::write(frame)));
    socket->flush();
    socket->close(QWebSocketProtocol::CloseCodeNormal);
    socket->deleteLater();
}

void CableHub::setPingInterval(std::optional<std::chrono::milliseconds> interval) {
    // A zero or negative interval is treated the same as no interval: no pings.
    if (interval && interval->count() <= 0) {
        interval.reset();
    }
    m_pingInterval = interval;
    restartPings();
}

void CableHub::restartPings() {
    if (!m_pingInterval) {
        m_pings.cancel();
        return;
    }
    // The loop receives the interval as a value, so a later change takes effect only through
    // another restart.
    m_pings.start([this](platform::CancellationToken token) {
        return pingLoop(QPointer<CableHub>(this), m_clock, *m_pingInterval, std::move(token));
    });
}

// Holds the hub only through a QPointer, so a hub destroyed during the sleep ends the loop instead
// of being used.
QCoro::Task<void> CableHub::pingLoop(QPointer<CableHub> self, std::shared_ptr<platform::Clock> clock,
                                      std::chrono::milliseconds interval, platform::CancellationToken token) {
    while (!token.isCancelled()) {
        co_await clock->sleep(interval, token);
        if (!self || token.isCancelled()) {
            co_return;
        }
        self->pingAll();
    }
}

void CableHub::pingAll() {
    // The ping carries the clock's current time in whole seconds, so a fake clock controls its
    // value.
    const QJsonObject frame{{QStringLiteral("type"), QStringLiteral("ping")},
                            {QStringLiteral("message"), m_clock->now().toSecsSinceEpoch()}};
    for (const auto &connection : std::as_const(m_connections)) {
        if (connection.socket) {
            sendFrame(connection.socket, frame);
        }
    }
}

void CableHub::sendFrame(QWebSocket *socket, const QJsonObject &frame) const {
    socket->sendTextMessage(QString::fromUtf8(json::write(frame)));
}

void CableHub::onText(int id, const QString &message) {
    // Frames can still arrive for an id that has been closed; they are ignored.
    if (!m_connections.contains(id)) {
        return;
    }
    RecordedCableMessage record;
    record.connection = id;
    record.text = message.toUtf8();
    const auto frame = parseObject(record.text);
    if (frame) {
        record.frame = *frame;
        record.command = text(*frame, QStringLiteral("command"));
        record.identifier = text(*frame, QStringLiteral("identifier"));
        // The data field is itself a JSON object encoded in a string. A non-string or unparsable
        // value leaves record.data empty.
        if (auto data = parseObject(text(*frame, QStringLiteral("data")).toUtf8())) {
            record.data = *data;
        }
    }
    // The hook sees every frame, even unparsable ones and those without an identifier, before they
    // are dropped.
    if (m_hooks.record) {
        m_hooks.record(record);
    }
    if (!frame || record.identifier.isEmpty()) {
        return; // not a command the cable knows; a real server drops it too
    }
    if (record.command == QLatin1String("subscribe")) {
        subscribe(id, record.identifier);
    } else if (record.command == QLatin1String("message")) {
        execute(id, record.identifier, record.data);
    } else if (record.command == QLatin1String("unsubscribe")) {
        const auto it = m_connections.find(id);
        if (it != m_connections.end()) {
            // Unsubscribing sends no reply and does nothing for an unknown identifier.
            it->subscriptions.remove(record.identifier);
        }
    }
}

void CableHub::subscribe(int id, const QString &identifier) {
    auto it = m_connections.find(id);
    if (it == m_connections.end() || !it->socket || it->subscriptions.contains(identifier)) {
        return; // a second subscribe for the same channel is ignored, as the platform does
    }
    CableSubscription subscription;
    subscription.connection = id;
    subscription.identifier = identifier;
    subscription.grant = it->grant;
    std::optional<QString> refusal;
    if (const auto parsed = parseObject(identifier.toUtf8())) {
        subscription.channel = text(*parsed, QStringLiteral("channel"));
        subscription.audienceId = text(*parsed, QStringLiteral("audience_id"));
        subscription.channelId = text(*parsed, QStringLiteral("channelId"));
        // A missing endpoint defaults to graphql, while an endpoint that is present but not a
        // string reads as empty.
        subscription.endpoint = parsed->contains(QStringLiteral("endpoint")) ? text(*parsed, QStringLiteral("endpoint"))
                                                                             : QStringLiteral("graphql");
        // Only GraphQLChannel is accepted. The refusal hook is asked only for that channel and may
        // return a reason to reject it.
        if (subscription.channel != QLatin1String("GraphQLChannel")) {
            refusal = QStringLiteral("unknown channel");
        } else if (m_hooks.refusal) {
            refusal = m_hooks.refusal(subscription);
        }
    } else {
        refusal = QStringLiteral("the identifier isn't a JSON object");
    }
    if (refusal) {
        qCDebug(lcCable) << "channel refused:" << *refusal;
        sendFrame(it->socket, QJsonObject{{QStringLiteral("type"), QStringLiteral("reject_subscription")},
                                          {QStringLiteral("identifier"), identifier}});
        return;
    }
    // The subscription is keyed by the identifier string exactly as sent, so the same channel
    // written with other spacing or key order counts as a separate subscription.
    it->subscriptions.insert(identifier, subscription);
    sendFrame(it->socket, QJsonObject{{QStringLiteral("type"), QStringLiteral("confirm_subscription")},
                                      {QStringLiteral("identifier"), identifier}});
    Q_EMIT subscriptionConfirmed(subscription);
}

void CableHub::execute(int id, const QString &identifier, const QJsonObject &data) {
    auto it = m_connections.find(id);
    if (it == m_connections.end()) {
        return;
    }
    auto sub = it->subscriptions.find(identifier);
    // Besides a subscribed identifier, the data must carry the action "execute"; anything else is
    // dropped without a reply.
    if (sub == it->subscriptions.end() || text(data, QStringLiteral("action")) != QLatin1String("execute")) {
        return; // messages for channels that aren't subscribed are dropped
    }
    GraphQLCall call;
    call.transport = GraphQLCall::Transport::Cable;
    call.endpoint = sub->endpoint;
    call.audienceId = sub->audienceId;
    call.query = text(data, QStringLiteral("query"));
    const ParsedOperation parsed = parseOperation(call.query);
    call.operationType = parsed.type;
    call.nameFromBody = data.value(QStringLiteral("operationName")).isString();
    // A string operationName in the body wins over the name parsed from the query.
    call.operationName = call.nameFromBody ? text(data, QStringLiteral("operationName")) : parsed.name;
    call.hasVariables = data.value(QStringLiteral("variables")).isObject();
    call.variables = data.value(QStringLiteral("variables")).toObject();
    call.grant = it->grant;

    // Each execute overwrites the subscription's last operation, which push later matches by
    // operation name.
    sub->executed = true;
    sub->operationType = call.operationType;
    sub->operationName = call.operationName;
    sub->query = call.query;
    sub->variables = call.variables;
    // Listeners get a copy that is independent of the table entry, which a slot could remove.
    const CableSubscription snapshot = *sub;
    Q_EMIT subscriptionExecuted(snapshot);

    const bool isSubscription = call.operationType == QLatin1String("subscription");
    std::optional<GraphQLReply> reply = m_hooks.answer ? m_hooks.answer(call) : std::nullopt;
    // Without an answer, a query or mutation gets an error reply, while a subscription stays open
    // for later pushes.
    if (!reply) {
        if (!isSubscription) {
            reply = GraphQLReply::error(QStringLiteral("No answer for this operation."));
        } else {
            return;
        }
    }
    answerLater(id, identifier, std::move(*reply), isSubscription);
}

void CableHub::answerLater(int id, QString identifier, GraphQLReply reply, bool subscription) {
    // A positive delay defers the answer on the clock, tied to the hub's lifetime token.
    if (reply.delay.count() > 0) {
        delayed(QPointer<CableHub>(this), m_clock, id, std::move(identifier), std::move(reply), subscription,
                m_lifetime.token());
        return;
    }
    // A query or mutation on the cable is answered once and ends; a subscription stays open
    // unless its answer says otherwise.
    transmit(id, identifier, cableResult(reply), subscription && reply.more.value_or(true));
}

QCoro::Task<void> CableHub::delayed(QPointer<CableHub> self, std::shared_ptr<platform::Clock> clock, int id,
                                    QString identifier, GraphQLReply reply, bool subscription,
                                    platform::CancellationToken token) {
    // Cancellation comes from the hub's destructor and drops the answer.
    try {
        co_await clock->sleep(reply.delay, token);
    } catch (const platform::CancellationError &) {
        co_return;
    }
    if (self) {
        // The delay is cleared before the retry, so answerLater sends the answer instead of
        // waiting again.
        reply.delay = std::chrono::milliseconds(0);
        self->answerLater(id, identifier, std::move(reply), subscription);
    }
}

void CableHub::transmit(int id, const QString &identifier, const QJsonObject &result, bool more) {
    auto it = m_connections.find(id);
    // The subscription must still exist, so an answer that arrives after an unsubscribe, a
    // disconnect or an earlier final message is dropped.
    if (it == m_connections.end() || !it->socket || !it->subscriptions.contains(identifier)) {
        return;
    }
    QJsonObject message{{QStringLiteral("more"), more}};
    // An empty result is left out, so a bare end sends only "more": false.
    if (!result.isEmpty()) {
        message.insert(QStringLiteral("result"), result);
    }
    sendFrame(it->socket, QJsonObject{{QStringLiteral("identifier"), identifier}, {QStringLiteral("message"), message}});
    if (!more) {
        it->subscriptions.remove(identifier);
    }
}

int CableHub::push(const QString &operationName, const QJsonObject &result, bool more) {
    // Targets are gathered first because transmit removes subscriptions when more is false, which
    // would disturb the iteration.
    QList<std::pair<int, QString>> targets;
    for (auto it = m_connections.cbegin(); it != m_connections.cend(); ++it) {
        for (const auto &sub : it->subscriptions) {
            // Only subscriptions that have executed can match, since their operation name is set
            // only by execute.
            if (sub.executed && sub.operationName == operationName) {
                targets.append({it.key(), sub.identifier});
            }
        }
    }
    for (const auto &[id, identifier] : targets) {
        transmit(id, identifier, result, more);
    }
    return static_cast<int>(targets.size());
}

int CableHub::pushTo(const QString &identifier, const QJsonObject &result, bool more) {
    // Stops at the first connection that holds the identifier and returns 1, or returns 0 when
    // none does. Unlike push, it does not require an executed operation.
    for (auto it = m_connections.cbegin(); it != m_connections.cend(); ++it) {
        const auto sub = it->subscriptions.constFind(identifier);
        if (sub != it->subscriptions.cend()) {
            transmit(it.key(), identifier, result, more);
            return 1;
        }
    }
    return 0;
}

int CableHub::end(const QString &operationName, const std::optional<QJsonObject> &finalResult) {
    // Without a final result an empty object is pushed, which transmit then leaves out of the
    // message.
    return push(operationName, finalResult.value_or(QJsonObject()), false);
}

int CableHub::disconnect(const std::optional<QString> &reason, std::optional<bool> reconnect,
                         const std::function<bool(const QString &, const Grant &)> &which) {
    QJsonObject frame{{QStringLiteral("type"), QStringLiteral("disconnect")}};
    if (reason) {
        frame.insert(QStringLiteral("reason"), *reason);
    }
    if (reconnect) {
        frame.insert(QStringLiteral("reconnect"), *reconnect);
    }
    QList<int> closing;
    for (auto it = m_connections.cbegin(); it != m_connections.cend(); ++it) {
        // A null filter selects every connection.
        if (!which || which(it->token, it->grant)) {
            closing.append(it.key());
        }
    }
    // Closing erases entries from the table, so the ids are collected before any close.
    for (int id : closing) {
        if (const auto &socket = m_connections.value(id).socket) {
            sendFrame(socket, frame);
            // The socket is flushed so the disconnect frame is written before it closes.
            socket->flush();
        }
        close(id);
    }
    return static_cast<int>(closing.size());
}

int CableHub::drop() {
    const QList<int> ids = m_connections.keys();
    for (int id : ids) {
        if (const auto &socket = m_connections.value(id).socket) {
            // Aborting sends no frame and closes without a handshake. The returned count covers
            // every connection, with or without a socket.
            socket->abort();
        }
        close(id);
    }
    return static_cast<int>(ids.size());
}

void CableHub::close(int id) {
    const auto it = m_connections.find(id);
    if (it == m_connections.end()) {
        return;
    }
    QPointer<QWebSocket> socket = it->socket;
    // The socket pointer is copied before the entry is erased. Disconnecting the socket from the
    // hub keeps its disconnected handler from erasing or signalling a second time.
    m_connections.erase(it);
    if (socket) {
        socket->disconnect(this);
        socket->close(QWebSocketProtocol::CloseCodeNormal);
        socket->deleteLater();
    }
    Q_EMIT connectionsChanged();
}

QList<CableSubscription> CableHub::subscriptions() const {
    // Flattens the subscriptions of every connection into one list of copies.
    QList<CableSubscription> out;
    for (const auto &connection : m_connections) {
        for (const auto &sub : connection.subscriptions) {
            out.append(sub);
        }
    }
    return out;
}

} // namespace standin
