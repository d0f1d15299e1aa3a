#pragma once

#include "CableHub.h"
#include "Fixtures.h"
#include "GraphQLReply.h"
#include "RecordedRequest.h"
#include "TokenRegistry.h"

#include "platform/Cancellation.h"
#include "platform/Clock.h"
#include "platform/HttpServer.h"

#include <QHash>
#include <QHostAddress>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace standin {

class ScenarioPlayer;

// A REST request as a scripted answer sees it.
struct RestCall {
    platform::HttpRequest request;
    std::optional<Grant> grant; // whom the bearer token speaks for, when one was sent
    QJsonObject body;           // the body when it was a JSON object
};

struct RestReply {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json; charset=utf-8";
    std::chrono::milliseconds delay{0};
    platform::HeaderList headers; // besides the content type

    static RestReply json(int status, const QJsonObject &body);
    // The platform's REST error body: {"error", "message"} and any extra members.
    static RestReply error(int status, const QString &error, const QString &message, const QJsonObject &extra = {});
    static RestReply empty(int status = 204);
};

// Either a fixed answer or nothing, for a scripted REST route: none lets the stand-in answer as it
// would without the script.
using RestHandler = std::function<std::optional<RestReply>(const RestCall &)>;

// A local stand-in for the platform's back end on one loopback origin: the REST endpoints under
// /v1, GraphQL over HTTP, the cable websocket at /connection, and static files from the fixtures'
// "public" folder. It checks the platform headers and bearer tokens the way the platform does,
// answers GraphQL operations by name from scripts or fixtures, and records every request.
class StandIn : public QObject {
    Q_OBJECT
public:
    static constexpr const char *apiVersion = "2026-10-11";

    explicit StandIn(std::shared_ptr<platform::Clock> clock = platform::Clock::system(), QObject *parent = nullptr);
    ~StandIn() override;

    // ---- set-up
    // Reads a fixtures folder (throws FixtureError) and takes its settings.
    void loadFixtures(const QString &folder);
    void setFixtures(Fixtures fixtures);
    Fixtures &fixtures() { return m_fixtures; }
    const Fixtures &fixtures() const { return m_fixtures; }

    bool listen(const QHostAddress &address = QHostAddress::LocalHost, quint16 port = 0);
    void close();
    // "http://127.0.0.1:<port>", or the public address when one is set.
    QUrl baseUrl() const;
    QUrl cableUrl() const;
    // The origin clients are told to use (credentials' "endpoint", fixture "{{base}}") when it
    // differs from where the server listens.
    void setPublicBaseUrl(const QUrl &url) { m_publicBaseUrl = url; }

    std::shared_ptr<platform::Clock> clock() const { return m_clock; }
    CableHub &cable() { return *m_cable; }
    // The HTTP server underneath, for its limits (body size, idle and request timeouts).
    platform::HttpServer &server() { return *m_server; }

    // ---- GraphQL scripting. An operation is looked up by "<type> <Name>" first, then by "<Name>":
    // scripts before fixtures, fixtures before the built-in schema probe.
    void answer(const QString &operation, const GraphQLReply &reply);
    void answer(const QString &operation, GraphQLHandler handler);
    void clearAnswer(const QString &operation);
    // Answers the operation with the fixture file `relative` (inside the fixtures folder) from now on.
    void answerWithFile(const QString &operation, const QString &relative);

    // ---- REST scripting, by method and path ("GET", "/v1/status"). Checks of headers and tokens
    // still come first.
    void answerRest(const QByteArray &method, const QString &path, const RestReply &reply);
    void answerRest(const QByteArray &method, const QString &path, RestHandler handler);
    void clearRest(const QByteArray &method, const QString &path);

    // ---- tokens
    QString issueToken(const Grant &grant);
    // A token for a fixture person, as a sign-in would give it.
    QString signIn(const QString &userId);
    std::optional<Grant> grant(const QString &token) const;
    // Revokes a token; cable connections opened with it are told "unauthorized" and closed.
    void revokeToken(const QString &token);
    // Revokes a venue device's tokens (its code was revoked on the platform), likewise.
    void revokeDevice(const QString &deviceId);
    // The login a person linked at another provider ("discord", "instagram"); empty when none.
    QString linkedLogin(const QString &userId, const QString &provider) const;

    // ---- platform state the staff apps change
    bool isDemoVenueStarted() const { return m_demoVenueStarted; }
    int demoVenueResets() const { return m_demoVenueResets; }
    // An invite's state: "pending", "claimed", "awaiting_approval" or "accepted".
    QString inviteStatus(const QString &code) const;

    // ---- cable
    int push(const QString &operationName, const QJsonObject &result, bool more = true) {
        return m_cable->push(operationName, result, more);
    }
    int end(const QString &operationName, const std::optional<QJsonObject> &finalResult = std::nullopt) {
        return m_cable->end(operationName, finalResult);
    }
    int disconnectCable(const std::optional<QString> &reason, std::optional<bool> reconnect) {
        return m_cable->disconnect(reason, reconnect);
    }
    QList<CableSubscription> subscriptions() const { return m_cable->subscriptions(); }
    // Refuses channels for which the filter answers a reason (the client gets "reject_subscription").
    void setSubscriptionFilter(std::function<std::optional<QString>(const CableSubscription &)> filter) {
        m_subscriptionFilter = std::move(filter);
    }
    void setPingInterval(std::optional<std::chrono::milliseconds> interval) { m_cable->setPingInterval(interval); }

    // ---- records
    QList<RecordedRequest> requests() const { return m_requests; }
    QList<RecordedRequest> requests(const QString &path) const;
    // GraphQL requests over HTTP, of one operation when a name is given.
    QList<RecordedRequest> graphQLRequests(const QString &operationName = {}) const;
    QList<RecordedCableMessage> cableMessages() const { return m_cableMessages; }
    void clearRecords();
    // The oldest records are dropped beyond this many (a long-running demo stays small).
    void setRecordLimit(qsizetype limit) { m_recordLimit = limit; }
    // A recorded body (or cable frame) keeps at most `perBody` bytes (the rest is cut and the
    // record marked), and the records of each kind together keep about `total` bytes: the oldest
    // go first.
    void setRecordSizeLimits(qsizetype perBody, qsizetype total);
    // About how many bytes the records hold now.
    qsizetype recordedBytes() const { return m_requestBytes + m_cableBytes; }
    // Replies held back by a delay whose request's connection is still open: a client that gives
    // up on such a request closes its connection, and its reply leaves this count.
    int openDelayedReplies() const;

    // ---- scenario: plays the fixtures' scenario on the stand-in's clock.
    void startScenario();
    void stopScenario();
    bool isScenarioRunning() const;

    // What a person's browser does with a Discord or Instagram authorize page: the app's callback
    // address it is redirected to; empty when the page answered otherwise.
    static QCoro::Task<QUrl> callbackFrom(QNetworkAccessManager &network, QUrl page);

    // What fixture texts expand "{{base}}", "{{now}}" and the like to, at this moment.
    TemplateContext templateContext(const QJsonObject &variables = {}) const;

Q_SIGNALS:
    void requestRecorded(const standin::RecordedRequest &request);
    void cableMessageRecorded(const standin::RecordedCableMessage &message);

private:
    friend class ScenarioPlayer;
    struct Answer {
        std::optional<GraphQLReply> fixed;
        GraphQLHandler handler;
    };

    void handle(const platform::HttpRequest &request, platform::HttpResponder responder);
    void handleWebSocket(QWebSocket *socket, const platform::HttpRequest &upgrade);
    std::optional<RestReply> checkPlatformHeaders(const platform::HttpRequest &request) const;
    std::optional<RestReply> checkBearer(const platform::HttpRequest &request, std::optional<Grant> &grant) const;
    RestReply route(const platform::HttpRequest &request, RecordedRequest &record);
    RestReply graphQL(const platform::HttpRequest &request, const Grant &grant, const QString &endpoint,
                      const std::optional<QString> &audienceId, RecordedRequest &record);
    RestReply rest(const platform::HttpRequest &request, const std::optional<Grant> &grant, const QJsonObject &body);
    RestReply signInRoutes(const platform::HttpRequest &request, const std::optional<Grant> &grant, const QJsonObject &body);
    RestReply demoVenue(const platform::HttpRequest &request, const Grant &grant, const QJsonObject &body);
    RestReply onboarding(const platform::HttpRequest &request, const std::optional<Grant> &grant, const QJsonObject &body);
    // The Discord and Instagram authorize pages a browser opens: no platform headers, a redirect
    // to the app's callback with a ticket.
    RestReply authorizePage(const platform::HttpRequest &request);
    QStringList allowedAudiences(const Grant &grant) const;
    // A fresh credential for whoever the grant speaks for (a link to another login keeps the account).
    QJsonObject renewedCredential(const Grant &grant);
    RestReply staticFile(const platform::HttpRequest &request) const;
    std::optional<GraphQLReply> answerFor(const GraphQLCall &call) const;
    std::optional<QString> channelRefusal(const CableSubscription &subscription) const;
    std::optional<QString> audienceRefusal(const Grant &grant, const QString &audienceId) const;
    QJsonObject credential(const Grant &grant);
    Grant userGrant(const User &user, const std::optional<QString> &audienceId) const;
    void record(RecordedRequest request);
    void recordCable(const RecordedCableMessage &message);
    static QCoro::Task<void> sendLater(std::shared_ptr<platform::Clock> clock, platform::HttpResponder responder,
                                       platform::HttpReply reply, std::chrono::milliseconds delay,
                                       platform::CancellationToken token);

    std::shared_ptr<platform::Clock> m_clock;
    platform::HttpServer *m_server = nullptr;
    CableHub *m_cable = nullptr;
    Fixtures m_fixtures = Fixtures::defaults();
    TokenRegistry m_tokens;
    QUrl m_publicBaseUrl;
    QHash<QString, Answer> m_answers;
    QHash<QString, RestHandler> m_rest;
    QHash<QString, QString> m_deviceBindings; // device code id -> the identifier that redeemed it
    struct Ticket {
        QString provider;
        QString challenge;
        QString userId;
        QDateTime expiresAt;
    };
    QHash<QString, Ticket> m_tickets;                    // issued at the authorize pages, used once
    QHash<QString, QHash<QString, QString>> m_linkedLogins; // user -> provider -> login
    QHash<QString, QStringList> m_joinedAudiences;       // user -> audiences joined here (invites, demo)
    struct InviteState {
        QString status = QStringLiteral("pending");
        QString claimedBy;
    };
    QHash<QString, InviteState> m_invites;
    bool m_demoVenueStarted = false;
    int m_demoVenueResets = 0;
    int m_newListings = 0;
    std::function<std::optional<QString>(const CableSubscription &)> m_subscriptionFilter;
    QList<RecordedRequest> m_requests;
    QList<RecordedCableMessage> m_cableMessages;
    qsizetype m_recordLimit = 10000;
    qsizetype m_recordBodyLimit = 1024 * 1024;
    qsizetype m_recordTotalLimit = 64 * 1024 * 1024;
    qsizetype m_requestBytes = 0;
    qsizetype m_cableBytes = 0;
    std::unique_ptr<ScenarioPlayer> m_scenario;
    QList<platform::HttpResponder> m_delayed;
    platform::CancellationSource m_lifetime;
};

} // namespace standin
