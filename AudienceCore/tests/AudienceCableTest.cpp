// The cable against a real websocket peer on loopback, scripted frame by frame; time runs on a fake
// clock, so silence limits and reconnect delays pass without waiting.
#include "AudienceCore/AudienceCable.h"
#include "AudienceCore/CorvantaSDK.h"

#include "ScriptedCableServer.h"

#include "platform/Clock.h"
#include "platform/testsupport/Run.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <ostream>

using namespace corvanta;
using namespace std::chrono_literals;
using Event = AudienceCable::Event;
using testsupport::settle;
using testsupport::spinUntil;

namespace corvanta {
// Google Test finds this printer by argument-dependent lookup because it sits in the same
// namespace as the event, so failed comparisons show readable events. The name table is indexed by
// the kind's integer value, so its order has to follow the order of the Kind enumerators.
static void PrintTo(const AudienceCable::Event &event, std::ostream *out) {
    static const char *kinds[] = {"result", "disconnected", "subscribed", "rejected"};
    *out << kinds[static_cast<int>(event.kind)];
    // Only a result carries a payload worth showing; it is written as compact JSON so the whole
    // event stays on one line of the failure message.
    if (event.kind == AudienceCable::Event::Kind::Result) {
        *out << " " << QJsonDocument(event.result.toObject()).toJson(QJsonDocument::Compact).constData();
    }
    // A disconnect shows its reason, or "-" when the server gave none, and whether the cable will
    // try again.
    if (event.kind == AudienceCable::Event::Kind::Disconnected) {
        *out << " (" << event.reason.value_or(QStringLiteral("-")).toStdString() << ", "
             << (event.reconnects ? "reconnects" : "ends") << ")";
    }
}
} // namespace corvanta

namespace {

// The document names its operation Feed, and the monitor reports that name, yet the payload the
// cable sends carries no operationName for it, because none is passed to subscribe.
const QString feedDocument = QStringLiteral("subscription Feed($url: String) { feed(url: $url) { id } }");
// The slashes in this URL come out as \/ in the frames the tests expect, so any helper that builds
// a feed payload has to keep that escaping.
const GraphQLVariables feedVariables{{QStringLiteral("url"), QStringLiteral("https://example.test/a")}};

// Keeps every operation and socket event in arrival order, so tests can compare whole sequences
// and index into them.
struct CableMonitor : GraphQLMonitor {
    QList<GraphQLOperationEvent> operations;
    QList<CableSocketEvent> sockets;
    void recordOperation(const GraphQLOperationEvent &event) override { operations.append(event); }
    void recordSocketEvent(const CableSocketEvent &event) override { sockets.append(event); }
    // Projects the recorded operation events down to their kinds, for checks where only the order
    // of kinds matters.
    QList<GraphQLOperationEvent::Kind> kinds() const {
        QList<GraphQLOperationEvent::Kind> out;
        for (const auto &e : operations) {
            out.append(e.kind);
        }
        return out;
    }
};

// Counts the messages the cable has taken from its real socket, so that a test knows when a frame
// that changes nothing visible (a ping) has been handled.
class CountingSocket final : public CableSocket {
public:
    // The count is shared through a pointer so that the fixture can read it while each opener call
    // wraps a fresh socket around the same counter.
    CountingSocket(std::shared_ptr<CableSocket> inner, std::shared_ptr<int> count)
        : m_inner(std::move(inner)), m_count(std::move(count)) {}
    void send(const QByteArray &text) override { m_inner->send(text); }
    // Copies both pointers into locals before suspending, so the coroutine keeps the inner socket
    // and the counter alive even if this wrapper is destroyed while a receive is pending.
    QCoro::Task<QByteArray> receive(platform::CancellationToken token) override {
        const auto inner = m_inner;
        const auto count = m_count;
        QByteArray bytes = co_await inner->receive(std::move(token));
        // Incremented only after the inner receive completes, so a receive that throws, for
        // example on cancellation, is not counted.
        ++*count;
        co_return bytes;
    }
    void close() override { m_inner->close(); }

private:
    std::shared_ptr<CableSocket> m_inner;
    std::shared_ptr<int> m_count;
};

// Takes the stream and the shared state by value, so it keeps running after the Consumer that
// started it is moved or copied. An empty next() means the stream ended. A cancellation is
// swallowed, so stopping to read also sets the end flag.
QCoro::Task<void> consume(platform::AsyncStream<Event> stream, std::shared_ptr<QList<Event>> events,
                          std::shared_ptr<bool> ended, platform::CancellationToken token) {
    try {
        while (auto event = co_await stream.next(token)) {
            events->append(*event);
        }
    } catch (const platform::CancellationError &) {
    }
    *ended = true;
}

// Reads one operation's stream in the background.
struct Consumer {
    // The returned task is not kept; reading goes on by itself, and the results land in the shared
    // pointers below.
    explicit Consumer(platform::AsyncStream<Event> stream) {
        consume(std::move(stream), events, ended, stopper->token());
    }
    // Cancelling the token makes the pending next() throw, which the cable sees as the consumer
    // going away.
    void stopReading() { stopper->cancel(); }
    // Runs the event loop until at least `count` events have arrived, and returns spinUntil's
    // verdict so callers can assert on it.
    bool waitForEvents(int count) const { return spinUntil([&] { return events->size() >= count; }); }
    bool waitForEnd() const { return spinUntil([&] { return *ended; }); }
    // Undefined on an empty list, so call it only after waitForEvents has succeeded.
    const Event &last() const { return events->back(); }

    // All state is held in shared pointers, so copies of a Consumer, such as those stored in a
    // std::map, see the same events and end flag as the running coroutine.
    std::shared_ptr<QList<Event>> events = std::make_shared<QList<Event>>();
    std::shared_ptr<bool> ended = std::make_shared<bool>(false);
    std::shared_ptr<platform::CancellationSource> stopper = std::make_shared<platform::CancellationSource>();
};

// In a raw frame the identifier is a JSON string nested inside JSON, so its quotes appear as
// backslash-quote; the pattern matches those literally and captures the 36 characters of a
// hyphenated UUID. If nothing matches, it returns an empty string.
QString uuidIn(const QByteArray &frame) {
    static const QRegularExpression pattern(QStringLiteral(R"(channelId\\":\\"([0-9a-f-]{36})\\")"));
    return pattern.match(QString::fromUtf8(frame)).captured(1);
}

// The identifier in its plain form, as the server puts it in frames addressed to a channel. Its
// key order has to match the one the cable writes, or server-side matching in the tests fails.
QString identifier(const QString &audience, const QString &uuid) {
    return QStringLiteral(R"({"audience_id":"%1","channel":"GraphQLChannel","channelId":"%2"})").arg(audience, uuid);
}

// The expected subscribe frame, compared byte for byte, so its key order and escaping have to
// mirror the cable's output exactly.
QByteArray subscribeFrame(const QString &audience, const QString &uuid) {
    return QStringLiteral(R"({"command":"subscribe","identifier":"{\"audience_id\":\"%1\",\"channel\":\"GraphQLChannel\",\"channelId\":\"%2\"}"})")
        .arg(audience, uuid)
        .toUtf8();
}

// Same shape as the subscribe frame, with only the command changed.
QByteArray unsubscribeFrame(const QString &audience, const QString &uuid) {
    return QStringLiteral(R"({"command":"unsubscribe","identifier":"{\"audience_id\":\"%1\",\"channel\":\"GraphQLChannel\",\"channelId\":\"%2\"}"})")
        .arg(audience, uuid)
        .toUtf8();
}

// The document of the feed, sent without an operation name: only a name the caller gives goes into
// the payload. The slashes of the payload are escaped once more by the frame around it.
QByteArray feedMessageFrame(const QString &audience, const QString &uuid) {
    // The expected "message" frame with action "execute", compared byte for byte against what the
    // cable sends after a confirmation.
    return QStringLiteral(R"({"command":"message","data":"{\"action\":\"execute\",\"query\":\"subscription Feed($url: String) { feed(url: $url) { id } }\",\"variables\":{\"url\":\"https:\/\/example.test\/a\"}}","identifier":"{\"audience_id\":\"%1\",\"channel\":\"GraphQLChannel\",\"channelId\":\"%2\"}"})")
        .arg(audience, uuid)
        .toUtf8();
}

class AudienceCableTest : public ::testing::Test {
protected:
    // Staging sends the X-Corvanta-Environment header and production does not. A given address is
    // used as it stands; without one, the cable builds the address from the credential's endpoint.
    std::unique_ptr<AudienceCable> makeCable(std::chrono::milliseconds silenceLimit = 12s,
                                             std::optional<QUrl> address = std::nullopt,
                                             CorvantaEnvironment environment = CorvantaEnvironment::staging()) {
        // A configured origin where nothing listens: the cable must follow the credential's origin.
        CorvantaConfiguration configuration = CorvantaConfiguration::withBaseURL(QUrl("http://127.0.0.1:1"));
        // Moved in after the base URL is set, so the environment is the only field the tests vary.
        configuration.environment = std::move(environment);
        // Every connection attempt calls the credential provider, which reads signedIn and
        // currentToken at that moment, so a test can change them between connects and see the next
        // upgrade request change with them.
        return std::make_unique<AudienceCable>(
            configuration, GraphQLEndpoint::graphql(), std::move(address), silenceLimit, monitor,
            [this]() -> std::optional<Credential> {
                if (!signedIn) {
                    return std::nullopt;
                }
                // A credential issued by the loopback origin: the cable follows it there.
                Credential credential;
                credential.token = currentToken;
                credential.userId = QStringLiteral("u1");
                credential.role = QStringLiteral("guest");
                // Points at the loopback server, so the upgrade reaches it even though the
                // configured origin at port 1 has nothing listening.
                credential.endpoint = server.baseUrl().resolved(QUrl("/v1"));
                return credential;
            },
            [this](const std::optional<QString> &token) { unauthorizedCalls.append(token); }, clock,
            [count = received](const QNetworkRequest &request) {
                return std::make_shared<CountingSocket>(WebSocketCableSocket::open(request), count);
            });
    }

    // Counts messages taken from the socket, not events seen by consumers, so it also confirms
    // that frames with no visible effect were handled.
    bool waitForReceived(int count) { return spinUntil([&] { return *received >= count; }); }

    // Subscribes the feed for `audience`, and returns the channel id the cable chose once the server
    // has seen the "subscribe" frame (the cable must already be welcomed, or `welcome` says so).
    QString subscribeFeed(AudienceCable &cable, std::optional<Consumer> &consumer, const QString &audience, bool welcome) {
        // Frames accumulate on a connection, so the new subscribe frame is the first one past this
        // count, or the first frame at all when no connection exists yet.
        const int before = server.connections.empty() ? 0 : static_cast<int>(server.latest().frames.size());
        consumer.emplace(cable.subscribe(feedDocument, feedVariables, std::nullopt, audience));
        // These are EXPECT rather than ASSERT checks because Google Test's ASSERT macros can only
        // be used in functions that return void.
        EXPECT_TRUE(server.waitForConnections(1));
        if (welcome) {
            server.welcome();
        }
        EXPECT_TRUE(server.waitForFrames(before + 1));
        // The newest frame is the subscribe frame the cable just sent, and the channel id it
        // carries is the one the tests use to address this operation.
        return uuidIn(server.latest().frames.last());
    }

    // The cable sleeps on this fake clock, so silence checks and reconnect waits fire only when a
    // test advances it.
    std::shared_ptr<platform::FakeClock> clock = std::make_shared<platform::FakeClock>();
    testsupport::ScriptedCableServer server;
    std::shared_ptr<CableMonitor> monitor = std::make_shared<CableMonitor>();
    std::shared_ptr<int> received = std::make_shared<int>(0);
    QString currentToken = QStringLiteral("tok-1");
    bool signedIn = true;
    QList<std::optional<QString>> unauthorizedCalls;
};

} // namespace

// Subscribing starts the connection at once, and isConnected already reports true while the socket
// is still opening, before the server has accepted it.
TEST_F(AudienceCableTest, OpensWithThePlatformHeadersAndSubscribesOnlyAfterTheWelcome) {
    auto cable = makeCable();
    EXPECT_FALSE(cable->isConnected());
    Consumer feed(cable->subscribe(feedDocument, feedVariables, std::nullopt, "42"));
    EXPECT_TRUE(cable->isConnected());
    ASSERT_TRUE(server.waitForConnections(1));

    const auto &upgrade = server.latest().upgrade;
    EXPECT_EQ(upgrade.path, QStringLiteral("/connection"));
    EXPECT_EQ(upgrade.header("X-Corvanta-Client"), CorvantaSDK::clientHeaderValue().toUtf8());
    EXPECT_EQ(upgrade.header("X-Corvanta-API-Version"), QByteArray("2026-10-11"));
    EXPECT_EQ(upgrade.header("X-Corvanta-Environment"), QByteArray("staging"));
    EXPECT_EQ(upgrade.header("Authorization"), QByteArray("Bearer tok-1"));

    // Opening, not welcomed: connected, and nothing is sent yet.
    settle();
    // Before the welcome, the cable sends nothing, not even for an operation that is already
    // waiting.
    EXPECT_TRUE(server.latest().frames.isEmpty());
    EXPECT_TRUE(cable->isConnected());

    server.welcome();
    ASSERT_TRUE(server.waitForFrames(1));
    const QString uuid = uuidIn(server.latest().frames[0]);
    // The length of a UUID in its hyphenated text form.
    ASSERT_EQ(uuid.size(), 36);
    EXPECT_EQ(server.latest().frames[0], subscribeFrame("42", uuid));
    ASSERT_EQ(monitor->sockets.size(), 1);
    EXPECT_EQ(monitor->sockets[0], (CableSocketEvent{CableSocketEvent::Kind::Connected, GraphQLEndpoint::graphql(), 1,
                                                     std::nullopt, std::nullopt}));

    // Once welcomed, a new operation is subscribed at once; its given name goes into the payload.
    Consumer other(cable->subscribe("subscription($id: ID!) { room(id: $id) { a } }", {{"id", "r/1"}},
                                    QStringLiteral("Room"), "7"));
    ASSERT_TRUE(server.waitForFrames(2));
    const QString otherUuid = uuidIn(server.latest().frames[1]);
    EXPECT_EQ(server.latest().frames[1], subscribeFrame("7", otherUuid));
    EXPECT_NE(otherUuid, uuid);

    // Only the confirmation of this channel releases its document; the first channel stays
    // unconfirmed and sends nothing more.
    server.confirm(identifier("7", otherUuid));
    ASSERT_TRUE(server.waitForFrames(3));
    EXPECT_EQ(server.latest().frames[2],
              QStringLiteral(R"({"command":"message","data":"{\"action\":\"execute\",\"operationName\":\"Room\",\"query\":\"subscription($id: ID!) { room(id: $id) { a } }\",\"variables\":{\"id\":\"r\/1\"}}","identifier":"{\"audience_id\":\"7\",\"channel\":\"GraphQLChannel\",\"channelId\":\"%1\"}"})")
                  .arg(otherUuid)
                  .toUtf8());
    ASSERT_TRUE(other.waitForEvents(1));
    EXPECT_EQ(other.last(), Event::subscribed());
    // Both operations stay open: neither has been confirmed into ending or rejected.
    EXPECT_EQ(cable->operationCount(), 2);
}

TEST_F(AudienceCableTest, AConfirmationSendsTheDocumentOnceAndMessagesBeforeItAreIgnored) {
    auto cable = makeCable();
    std::optional<Consumer> feed;
    const QString uuid = subscribeFeed(*cable, feed, "42", true);
    const QString id = identifier("42", uuid);

    // A result for a channel that has not been confirmed yet; the consumer should never see it.
    server.result(id, QJsonObject{{"data", QJsonObject{{"early", true}}}});
    server.confirm(id);
    ASSERT_TRUE(server.waitForFrames(2));
    EXPECT_EQ(server.latest().frames[1], feedMessageFrame("42", uuid));
    ASSERT_TRUE(feed->waitForEvents(1));

    // The same confirmation again, and a confirmation of a channel the cable does not hold.
    server.confirm(id);
    server.confirm(identifier("42", "00000000-0000-0000-0000-000000000000"));
    server.ping();
    // Six messages reach the socket: welcome, early result, confirm, repeated confirm, foreign
    // confirm and ping. Waiting for the ping proves that the two confirmations, which change
    // nothing visible, were handled.
    ASSERT_TRUE(waitForReceived(6));
    settle();
    // Still just the subscribe frame and one message frame: a repeated confirmation does not send
    // the document again.
    EXPECT_EQ(server.latest().frames.size(), 2);
    EXPECT_EQ(*feed->events, (QList<Event>{Event::subscribed()}));
    ASSERT_EQ(monitor->operations.size(), 1);
    // The operation name comes from the document itself, "Feed", even though no name went into the
    // payload.
    EXPECT_EQ(monitor->operations[0],
              (GraphQLOperationEvent{GraphQLOperationEvent::Kind::Subscribed, QStringLiteral("Feed"), "subscription",
                                     GraphQLOperationEvent::Transport::Cable, GraphQLEndpoint::graphql(), std::nullopt,
                                     std::nullopt}));
}

TEST_F(AudienceCableTest, ResultsReachTheConsumerAndMoreFalseEndsTheOperation) {
    auto cable = makeCable();
    std::optional<Consumer> feed;
    const QString uuid = subscribeFeed(*cable, feed, "42", true);
    const QString id = identifier("42", uuid);
    server.confirm(id);
    ASSERT_TRUE(feed->waitForEvents(1));

    // The document went out at the confirmation, so the first result, 250 ms later, is reported
    // with a duration of 250 ms.
    clock->advance(250ms);
    // A binary message reads like the same text.
    server.sendBinary(json::write(QJsonObject{{"identifier", id},
                                              {"message", QJsonObject{{"result", QJsonObject{{"data", QJsonObject{{"id", 1}}}}},
                                                                      {"more", true}}}}));
    // The later results are not timed, so this extra time shows up in no reported duration.
    clock->advance(100ms);
    server.result(id, QJsonObject{{"data", QJsonObject{{"id", 2}}}, {"errors", QJsonArray{}}});
    // The third argument sets "more" to false, which ends the operation after this result has been
    // delivered.
    server.result(id, QJsonObject{{"data", QJsonValue::Null}, {"errors", QJsonArray{QJsonObject{{"message", "Boom"}}}}}, false);
    ASSERT_TRUE(feed->waitForEnd());
    const auto result = [](const char *text) { return Event::makeResult(QJsonDocument::fromJson(text).object()); };
    EXPECT_EQ(*feed->events, (QList<Event>{Event::subscribed(), result(R"({"data":{"id":1}})"),
                                           result(R"({"data":{"id":2},"errors":[]})"),
                                           result(R"({"data":null,"errors":[{"message":"Boom"}]})")}));

    using Kind = GraphQLOperationEvent::Kind;
    // Three results, then Ended for the operation whose last result carried "more": false.
    ASSERT_EQ(monitor->kinds(), (QList<Kind>{Kind::Subscribed, Kind::Result, Kind::Result, Kind::Result, Kind::Ended}));
    // Only the first result after the document was sent carries the time it took.
    EXPECT_EQ(monitor->operations[1].duration, std::chrono::nanoseconds(250ms));
    EXPECT_FALSE(monitor->operations[1].error);
    EXPECT_FALSE(monitor->operations[2].duration);
    EXPECT_FALSE(monitor->operations[2].error);
    // The reported error is taken from the message of the result's first error; an empty errors
    // array reports none.
    EXPECT_EQ(monitor->operations[3].error, QStringLiteral("Boom"));
    EXPECT_EQ(monitor->operations[4].type, QStringLiteral("subscription"));

    // The last operation ended: "unsubscribe", then the socket closes as going away.
    ASSERT_TRUE(server.waitForClose());
    ASSERT_EQ(server.latest().frames.size(), 3);
    EXPECT_EQ(server.latest().frames[2], unsubscribeFrame("42", uuid));
    // 1001 is the WebSocket "going away" close code.
    EXPECT_EQ(server.latest().closeCode, 1001);
    EXPECT_FALSE(cable->isConnected());
    // No silence timer or reconnect wait remains once the last operation has ended.
    EXPECT_EQ(clock->pendingSleepers(), 0);
}

TEST_F(AudienceCableTest, ARejectedChannelEndsItsStreamAndClosesWithoutReconnecting) {
    auto cable = makeCable();
    std::optional<Consumer> feed;
    const QString uuid = subscribeFeed(*cable, feed, "42", true);
    // Rejecting the only channel leaves the cable with nothing open, so it closes the socket.
    server.reject(identifier("42", uuid));
    ASSERT_TRUE(feed->waitForEnd());
    EXPECT_EQ(*feed->events, (QList<Event>{Event::rejected()}));
    EXPECT_EQ(monitor->kinds(), (QList<GraphQLOperationEvent::Kind>{GraphQLOperationEvent::Kind::Rejected}));
    ASSERT_TRUE(server.waitForClose());
    EXPECT_EQ(server.latest().closeCode, 1001);
    // A rejected channel gets no unsubscribe frame; the subscribe frame is the only one sent.
    EXPECT_EQ(server.latest().frames.size(), 1);
    EXPECT_FALSE(cable->isConnected());
    EXPECT_EQ(cable->operationCount(), 0);
    // A minute of fake time passes and no new connection appears, so a rejection is final.
    clock->advance(60s);
    settle();
    EXPECT_EQ(server.connections.size(), 1u);
}

TEST_F(AudienceCableTest, PingsKeepTheConnectionAliveAndSilencePastTheLimitDropsIt) {
    // The silence limit is 12 s; the checks observed here fall every 3 s, and a drop needs silence
    // longer than the limit.
    auto cable = makeCable(12s);
    std::optional<Consumer> feed;
    const QString uuid = subscribeFeed(*cable, feed, "42", true);
    // The welcome is the first message received, at time zero.
    ASSERT_TRUE(waitForReceived(1));
    // Ten pings 3 s apart put the last message at 30 s, each well within the limit.
    for (int i = 1; i <= 10; ++i) {
        clock->advance(3s);
        server.ping();
        ASSERT_TRUE(waitForReceived(1 + i));
    }
    EXPECT_TRUE(cable->isConnected());

    // Last heard at 30 s: the check at 42 s finds exactly 12 s of silence, the one at 45 s more.
    clock->advance(12s);
    clock->advance(2999ms);
    EXPECT_TRUE(cable->isConnected());
    EXPECT_TRUE(feed->events->isEmpty());
    clock->advance(1ms);
    // At 45 s the silence is 15 s, past the 12 s limit, so the cable drops the connection.
    EXPECT_FALSE(cable->isConnected());
    ASSERT_TRUE(feed->waitForEvents(1));
    // A drop for silence still reconnects, so the stream stays open and only reports the
    // disconnect.
    EXPECT_EQ(feed->last(), Event::disconnected(QStringLiteral("The connection went quiet"), true));
    EXPECT_EQ(monitor->sockets.last(), (CableSocketEvent{CableSocketEvent::Kind::Disconnected, GraphQLEndpoint::graphql(),
                                                         1, QStringLiteral("The connection went quiet"), true}));
    ASSERT_TRUE(server.waitForClose());
    EXPECT_EQ(server.latest().closeCode, 1001);

    // The operation survives and is subscribed again on the next connection.
    EXPECT_EQ(clock->nextWakeIn(), 1s);
    clock->advance(1s);
    ASSERT_TRUE(server.waitForConnections(2));
    server.welcome();
    ASSERT_TRUE(server.waitForFrames(1));
    // The same channel id is used again, so server-side state tied to it carries over to the new
    // connection.
    EXPECT_EQ(server.latest().frames[0], subscribeFrame("42", uuid));
}

TEST_F(AudienceCableTest, SilenceCountsFromTheLastFrameOfAnyKind) {
    // droppedAt is the fake time, counted from the connection's start, at which the cable gives
    // up. With no frame at all, 15 s is the first check past 12 s of silence. With a frame at 10
    // s, the check at 21 s finds 11 s and the one at 24 s finds 14 s.
    struct Case { const char *name; std::optional<QByteArray> frameAt10s; std::chrono::milliseconds droppedAt; };
    const std::vector<Case> cases = {
        {"nothing ever arrives", std::nullopt, 15s},
        {"a frame that is not JSON", QByteArray("not json at all"), 24s},
        {"a frame that is not an object", QByteArray("[1,2]"), 24s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        *received = 0;
        auto cable = makeCable(12s);
        const size_t connectionsBefore = server.connections.size();
        // No welcome is ever sent here, so a socket that is only opening is also subject to the
        // silence limit.
        Consumer feed(cable->subscribe(feedDocument, feedVariables, std::nullopt, "42"));
        ASSERT_TRUE(server.waitForConnections(connectionsBefore + 1));
        const auto start = clock->monotonic();
        if (c.frameAt10s) {
            clock->advance(10s);
            server.send(*c.frameAt10s);
            ASSERT_TRUE(waitForReceived(1));
        }
        // Moves time to 1 ms before droppedAt. For the frame cases: 24 s minus the 10 s already
        // passed minus 1 ms, which is 13.999 s.
        clock->advance(c.droppedAt - (clock->monotonic() - start) - 1ms);
        EXPECT_TRUE(cable->isConnected());
        clock->advance(1ms);
        EXPECT_FALSE(cable->isConnected());
        ASSERT_TRUE(feed.waitForEvents(1));
        EXPECT_EQ(feed.last(), Event::disconnected(QStringLiteral("The connection went quiet"), true));
        // Closes this case's connection and streams before the next case reuses the same server
        // and clock.
        cable->stop();
    }
}

TEST_F(AudienceCableTest, AbruptDropsReconnectWithGrowingDelaysUntilAWelcome) {
    auto cable = makeCable();
    // The server closes each new connection at once, so no welcome ever arrives.
    server.dropOnConnect = true;
    Consumer feed(cable->subscribe(feedDocument, feedVariables, std::nullopt, "42"));
    ASSERT_TRUE(server.waitForConnections(1));
    ASSERT_TRUE(spinUntil([&] { return !cable->isConnected(); }));
    ASSERT_TRUE(feed.waitForEvents(1));
    EXPECT_EQ(feed.last(), Event::disconnected(QStringLiteral("The network connection was lost."), true));

    // The wait doubles from 1 s after each failed attempt and stops growing at 30 s.
    const std::vector<std::chrono::milliseconds> waits{1s, 2s, 4s, 8s, 16s, 30s, 30s};
    for (size_t i = 0; i < waits.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(clock->nextWakeIn(), waits[i]);
        // 1 ms short of the wait, no new connection has been made yet.
        clock->advance(waits[i] - 1ms);
        settle();
        EXPECT_FALSE(cable->isConnected());
        EXPECT_EQ(server.connections.size(), i + 1);
        if (i + 1 == waits.size()) {
            // Turned off before the eighth connection, so that one stays open.
            server.dropOnConnect = false;
        }
        clock->advance(1ms);
        ASSERT_TRUE(server.waitForConnections(i + 2));
        if (server.dropOnConnect) {
            ASSERT_TRUE(spinUntil([&] { return !cable->isConnected(); }));
        }
    }
    // Connected while the socket is open and not yet welcomed, as in the opening test.
    EXPECT_TRUE(cable->isConnected());
    // The first drop and six failed reconnects.
    EXPECT_EQ(feed.events->size(), 7);

    // A welcome resets the wait: the next drop waits one second again.
    server.welcome();
    ASSERT_TRUE(server.waitForFrames(1));
    server.drop();
    ASSERT_TRUE(spinUntil([&] { return !cable->isConnected(); }));
    // The drop after a welcome starts again from a 1 s wait, not from the 30 s reached before.
    EXPECT_EQ(clock->nextWakeIn(), 1s);
    EXPECT_EQ(monitor->sockets.last().reconnects, true);
    EXPECT_EQ(monitor->sockets.last().reason, QStringLiteral("The network connection was lost."));
}

TEST_F(AudienceCableTest, ServerDisconnects) {
    struct Case {
        const char *name;
        QJsonObject frame;
        bool reconnects;
        bool callsHandler;
    };
    // A disconnect without a "reconnect" field reconnects. "unauthorized" never reconnects,
    // whatever the field says, and is the only reason that calls the handler.
    const std::vector<Case> cases = {
        {"another reason, reconnect true", {{"type", "disconnect"}, {"reason", "server_restart"}, {"reconnect", true}}, true, false},
        {"no reason, no reconnect", {{"type", "disconnect"}}, true, false},
        {"another reason, reconnect false", {{"type", "disconnect"}, {"reason", "going_away"}, {"reconnect", false}}, false, false},
        {"unauthorized, reconnect true", {{"type", "disconnect"}, {"reason", "unauthorized"}, {"reconnect", true}}, false, true},
        {"unauthorized, reconnect absent", {{"type", "disconnect"}, {"reason", "unauthorized"}}, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The token and the handler's record are reset for each case, since an earlier case
        // changes both.
        currentToken = QStringLiteral("tok-1");
        unauthorizedCalls.clear();
        auto cable = makeCable();
        const size_t connectionsBefore = server.connections.size();
        std::optional<Consumer> feed;
        feed.emplace(cable->subscribe(feedDocument, feedVariables, std::nullopt, "42"));
        ASSERT_TRUE(server.waitForConnections(connectionsBefore + 1));
        // Kept as a pointer because a reconnect adds a connection, after which latest() no longer
        // refers to this one.
        auto *connection = &server.latest();
        server.welcome();
        ASSERT_TRUE(server.waitForFrames(1));
        const QString uuid = uuidIn(connection->frames[0]);
        server.confirm(identifier("42", uuid));
        ASSERT_TRUE(feed->waitForEvents(1));

        // The stored credential changed since the socket opened: the handler gets the socket's token.
        currentToken = QStringLiteral("tok-2");
        // The expected event carries the server's reason only when the frame has one.
        const std::optional<QString> reason = c.frame.contains("reason")
                                                  ? std::optional<QString>(c.frame.value("reason").toString())
                                                  : std::nullopt;
        server.send(c.frame);
        ASSERT_TRUE(feed->waitForEvents(2));
        EXPECT_EQ(feed->last(), Event::disconnected(reason, c.reconnects));
        EXPECT_EQ(monitor->sockets.last(), (CableSocketEvent{CableSocketEvent::Kind::Disconnected,
                                                             GraphQLEndpoint::graphql(), 1, reason, c.reconnects}));
        ASSERT_TRUE(server.waitForClose(connection));
        EXPECT_EQ(connection->closeCode, 1001);
        EXPECT_FALSE(cable->isConnected());
        // The handler gets "tok-1", the token the socket was opened with, not the "tok-2" stored
        // since.
        EXPECT_EQ(unauthorizedCalls, c.callsHandler ? QList<std::optional<QString>>{QStringLiteral("tok-1")}
                                                    : QList<std::optional<QString>>{});
        // A reconnecting disconnect keeps the stream open and resubscribes the same channel id; a
        // final one ends the stream and drops the operation.
        if (c.reconnects) {
            EXPECT_FALSE(*feed->ended);
            EXPECT_EQ(clock->nextWakeIn(), 1s);
            clock->advance(1s);
            ASSERT_TRUE(server.waitForConnections(connectionsBefore + 2));
            // Every connect asks for the current credential.
            EXPECT_EQ(server.latest().upgrade.header("Authorization"), QByteArray("Bearer tok-2"));
            server.welcome();
            ASSERT_TRUE(server.waitForFrames(1));
            server.confirm(identifier("42", uuid));
            ASSERT_TRUE(feed->waitForEvents(3));
            EXPECT_EQ(feed->last(), Event::subscribed());
        } else {
            ASSERT_TRUE(feed->waitForEnd());
            EXPECT_EQ(feed->events->size(), 2);
            EXPECT_EQ(cable->operationCount(), 0);
            EXPECT_EQ(clock->pendingSleepers(), 0);
        }
        // Settling after stop lets the close finish before the next case counts connections.
        cable->stop();
        settle();
    }
}

TEST_F(AudienceCableTest, EveryOpenOperationIsSubscribedAgainInAscendingOrderAfterTheNextWelcome) {
    auto cable = makeCable();
    std::map<QString, Consumer> feeds;
    // Subscribed out of order so that the resubscription order after a drop is decided by the
    // cable, not by call order.
    for (const QString audience : {"3", "1", "2"}) {
        // The Consumer copy stored in the map shares its event list with the running reader.
        feeds.emplace(audience, Consumer(cable->subscribe(feedDocument, feedVariables, std::nullopt, audience)));
    }
    ASSERT_TRUE(server.waitForConnections(1));
    server.welcome();
    ASSERT_TRUE(server.waitForFrames(3));
    std::map<QString, QString> uuids;
    QStringList identifiers;
    for (const auto &frame : server.latest().frames) {
        identifiers.append(testsupport::ScriptedCableServer::identifierOf(frame));
        // Maps each audience to the channel id the cable chose for it, read from the identifier
        // inside the frame.
        uuids[QJsonDocument::fromJson(identifiers.last().toUtf8()).object().value("audience_id").toString()] = uuidIn(frame);
    }
    // Each identifier string begins with its audience id, so the frames come out sorted by
    // audience.
    EXPECT_TRUE(std::is_sorted(identifiers.begin(), identifiers.end()));
    ASSERT_EQ(uuids.size(), 3u);
    for (const auto &[audience, uuid] : uuids) {
        server.confirm(identifier(audience, uuid));
    }
    ASSERT_TRUE(server.waitForFrames(6));
    for (auto &[audience, feed] : feeds) {
        ASSERT_TRUE(feed.waitForEvents(1));
    }

    server.drop();
    for (auto &[audience, feed] : feeds) {
        ASSERT_TRUE(feed.waitForEvents(2));
        EXPECT_EQ(feed.last(), Event::disconnected(QStringLiteral("The network connection was lost."), true));
    }
    clock->advance(1s);
    ASSERT_TRUE(server.waitForConnections(2));
    settle();
    // After a reconnect, nothing is resubscribed until the new welcome arrives.
    EXPECT_TRUE(server.latest().frames.isEmpty());
    server.welcome();
    ASSERT_TRUE(server.waitForFrames(3));
    // Sorted by audience and sent with the same channel ids as before the drop.
    EXPECT_EQ(server.latest().frames,
              (QList<QByteArray>{subscribeFrame("1", uuids["1"]), subscribeFrame("2", uuids["2"]), subscribeFrame("3", uuids["3"])}));

    // Confirmed again: the same document goes out again, and the next first result is timed again.
    server.confirm(identifier("2", uuids["2"]));
    ASSERT_TRUE(server.waitForFrames(4));
    // The document is sent again for each confirmation on a new connection.
    EXPECT_EQ(server.latest().frames[3], feedMessageFrame("2", uuids["2"]));
    ASSERT_TRUE(feeds.at("2").waitForEvents(3));
    EXPECT_EQ(feeds.at("2").last(), Event::subscribed());
    clock->advance(100ms);
    server.result(identifier("2", uuids["2"]), QJsonObject{{"data", QJsonObject{}}});
    ASSERT_TRUE(feeds.at("2").waitForEvents(4));
    EXPECT_EQ(monitor->operations.last().kind, GraphQLOperationEvent::Kind::Result);
    // Timing restarts from the new send: 100 ms, not the time since the first confirmation.
    EXPECT_EQ(monitor->operations.last().duration, std::chrono::nanoseconds(100ms));
    // Audience "1" was not confirmed again, so it holds only its subscribed and disconnected
    // events.
    EXPECT_EQ(feeds.at("1").events->size(), 2);
}

TEST_F(AudienceCableTest, AConsumerThatStopsReadingIsUnsubscribed) {
    auto cable = makeCable();
    std::optional<Consumer> first;
    const QString firstUuid = subscribeFeed(*cable, first, "1", true);
    // The second consumer drops its stream without ever reading it.
    std::optional<platform::AsyncStream<Event>> second(cable->subscribe(feedDocument, feedVariables, std::nullopt, "2"));
    ASSERT_TRUE(server.waitForFrames(2));
    const QString secondUuid = uuidIn(server.latest().frames[1]);

    first->stopReading();
    ASSERT_TRUE(server.waitForFrames(3));
    // An operation is unsubscribed as soon as its reader cancels.
    EXPECT_EQ(server.latest().frames[2], unsubscribeFrame("1", firstUuid));
    EXPECT_TRUE(cable->isConnected());
    // One operation is still open, so the socket stays up.
    EXPECT_EQ(cable->operationCount(), 1);
    // The first channel was never confirmed, so Ended is the only event reported for it.
    EXPECT_EQ(monitor->kinds(), (QList<GraphQLOperationEvent::Kind>{GraphQLOperationEvent::Kind::Ended}));

    second.reset();
    ASSERT_TRUE(server.waitForClose());
    // Destroying the last unread stream unsubscribes it, and the cable then closes the socket.
    EXPECT_EQ(server.latest().frames.last(), unsubscribeFrame("2", secondUuid));
    EXPECT_EQ(server.latest().closeCode, 1001);
    EXPECT_FALSE(cable->isConnected());
}

TEST_F(AudienceCableTest, StoppingToReadWhileWaitingToReconnectCancelsTheReconnect) {
    auto cable = makeCable();
    std::optional<Consumer> feed;
    subscribeFeed(*cable, feed, "42", true);
    server.drop();
    ASSERT_TRUE(feed->waitForEvents(1));
    EXPECT_EQ(clock->nextWakeIn(), 1s);
    // The reader cancels during the 1 s reconnect wait.
    feed->stopReading();
    ASSERT_TRUE(spinUntil([&] { return cable->operationCount() == 0; }));
    // The reconnect wait is cancelled along with the last operation.
    EXPECT_EQ(clock->pendingSleepers(), 0);
    clock->advance(60s);
    settle();
    EXPECT_EQ(server.connections.size(), 1u);
    EXPECT_FALSE(cable->isConnected());
    // Not welcomed at that moment: no frame could go out.
    EXPECT_EQ(server.latest().frames.size(), 1);
}

TEST_F(AudienceCableTest, StopEndsEveryStreamQuietlyAndTheCableCanBeUsedAgain) {
    auto cable = makeCable();
    std::optional<Consumer> first;
    std::optional<Consumer> second;
    subscribeFeed(*cable, first, "1", true);
    // The connection is already welcomed, so the second subscribe frame goes out without another
    // welcome.
    subscribeFeed(*cable, second, "2", false);
    const auto reported = monitor->operations.size();
    cable->stop();
    ASSERT_TRUE(first->waitForEnd());
    ASSERT_TRUE(second->waitForEnd());
    // Stop ends each stream without a disconnect event.
    EXPECT_TRUE(first->events->isEmpty());
    EXPECT_TRUE(second->events->isEmpty());
    ASSERT_TRUE(server.waitForClose());
    EXPECT_EQ(server.latest().closeCode, 1001);
    // Stop sends no unsubscribe frames; the two frames are the subscribe frames.
    EXPECT_EQ(server.latest().frames.size(), 2);
    // Stop reports nothing to the monitor.
    EXPECT_EQ(monitor->operations.size(), reported);
    EXPECT_EQ(clock->pendingSleepers(), 0);

    // After a stop, a new subscription opens a fresh connection.
    Consumer again(cable->subscribe(feedDocument, feedVariables, std::nullopt, "1"));
    ASSERT_TRUE(server.waitForConnections(2));
    server.welcome();
    ASSERT_TRUE(server.waitForFrames(1));
}

TEST_F(AudienceCableTest, AFixedAddressWithoutACredentialOpensWithoutABearerToken) {
    signedIn = false;
    QUrl address = server.baseUrl();
    address.setScheme(QStringLiteral("ws"));
    address.setPath(QStringLiteral("/connection"));
    // With no credential, the fixed address is the only way to reach the server.
    auto cable = makeCable(12s, address, CorvantaEnvironment::production());
    Consumer feed(cable->subscribe(feedDocument, feedVariables, std::nullopt, "42"));
    ASSERT_TRUE(server.waitForConnections(1));
    const auto &upgrade = server.latest().upgrade;
    EXPECT_EQ(upgrade.path, QStringLiteral("/connection"));
    // Without a credential the upgrade has no bearer token, and production sends no environment
    // header.
    EXPECT_FALSE(upgrade.hasHeader("Authorization"));
    EXPECT_FALSE(upgrade.hasHeader("X-Corvanta-Environment"));
    EXPECT_EQ(upgrade.header("X-Corvanta-API-Version"), QByteArray("2026-10-11"));
    server.send(QJsonObject{{"type", "disconnect"}, {"reason", "unauthorized"}});
    ASSERT_TRUE(feed.waitForEnd());
    // The handler is still called, with no token, because the socket was opened without one.
    EXPECT_EQ(unauthorizedCalls, (QList<std::optional<QString>>{std::nullopt}));
}

TEST_F(AudienceCableTest, DestroyingTheCableEndsItsStreamsAndClosesTheSocket) {
    auto cable = makeCable();
    std::optional<Consumer> feed;
    subscribeFeed(*cable, feed, "42", true);
    // Destroying the cable ends the consumer's stream and closes the socket with 1001.
    cable.reset();
    ASSERT_TRUE(feed->waitForEnd());
    ASSERT_TRUE(server.waitForClose());
    EXPECT_EQ(server.latest().closeCode, 1001);
    clock->advance(60s);
    settle();
    // No reconnect follows after destruction, even with a minute of fake time.
    EXPECT_EQ(server.connections.size(), 1u);
}

TEST_F(AudienceCableTest, AnOpenerThatGivesNoSocketCountsAsALostConnection) {
    int opened = 0;
    CorvantaConfiguration configuration = CorvantaConfiguration::withBaseURL(QUrl("http://127.0.0.1:1"));
    // Empty credential and unauthorized callbacks: the address is derived from the configured base
    // URL.
    AudienceCable cable(configuration, GraphQLEndpoint(QStringLiteral("staffql"), true), std::nullopt, 12s, monitor,
                        {}, {}, clock, [&](const QNetworkRequest &request) -> std::shared_ptr<CableSocket> {
                            ++opened;
                            // Derived from the configured base URL: http becomes ws, and
                            // /connection is appended.
                            EXPECT_EQ(request.url(), QUrl("ws://127.0.0.1:1/connection"));
                            // Returning no socket is treated like a lost connection and goes
                            // through the usual reconnect waits.
                            return nullptr;
                        });
    Consumer feed(cable.subscribe(feedDocument, feedVariables, std::nullopt, "42"));
    ASSERT_TRUE(feed.waitForEvents(1));
    EXPECT_EQ(feed.last(), Event::disconnected(QStringLiteral("The connection couldn't be opened."), true));
    EXPECT_FALSE(cable.isConnected());
    EXPECT_EQ(clock->nextWakeIn(), 1s);
    clock->advance(1s);
    // After 1 s, the opener has been called twice: the first attempt and one retry.
    EXPECT_EQ(opened, 2);
    // The second failure doubles the wait to 2 s.
    EXPECT_EQ(clock->nextWakeIn(), 2s);
    // The socket events name the endpoint the cable was given, here "staffql".
    EXPECT_EQ(monitor->sockets.last().endpoint.rawValue(), QStringLiteral("staffql"));
}
