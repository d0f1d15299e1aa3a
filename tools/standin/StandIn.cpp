/*
 * Serves a scripted imitation of the platform's HTTP API and cable, for tests and local runs.
 * handle() sorts each request into the provider authorize pages, the /v1 routes or static files.
 * route() checks the platform headers and the bearer token, then sends the GraphQL endpoints to
 * graphQL() and everything else to scripted REST handlers or rest(). GraphQL answers come from
 * scripted answers, then fixture bodies, then subscription fixtures or the schema probe, and the
 * cable reaches the same answerFor() through its hooks. Every request and cable frame goes into
 * size-limited records, and tokens, device bindings, tickets, invites and joined audiences are the
 * mutable state the endpoints share.
 */
#include "StandIn.h"

#include "ScenarioPlayer.h"

#include "platform/Json.h"
#include "platform/Network.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QUrlQuery>
#include <QWebSocket>

#include <algorithm>

// Enabled from info level up, so the per-request qCDebug line in record() stays silent unless
// debug output is switched on for this category.
Q_LOGGING_CATEGORY(lcHttp, "standin.http", QtInfoMsg)

namespace standin {

namespace {

const QString endpointPattern = QStringLiteral("(graphql|staffql)");

// Returns empty for a missing key or any non-string value, so callers treat both as absent.
QString bodyText(const QJsonObject &object, const QString &key) {
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : QString();
}

// Whether dotted version a is higher than b: parts compare as integers, missing parts count as 0,
// a part that isn't an integer counts as 0.
bool dottedVersionExceeds(const QString &a, const QString &b) {
    // For example, "1.10" against "1.9" compares 10 with 9 and is higher. "2" against "2.0.0" is
    // equal, so it is not higher. In "1.beta" the second part counts as 0.
    const auto parts = [](const QString &text) {
        QList<qint64> out;
        for (const QString &piece : text.split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
            bool ok = false;
            const qint64 value = piece.toLongLong(&ok);
            out.append(ok ? value : 0);
        }
        return out;
    };
    const auto x = parts(a);
    const auto y = parts(b);
    // Walks the longer list, padding the shorter one with zeros; the first part that differs
    // decides.
    for (qsizetype i = 0; i < std::max(x.size(), y.size()); ++i) {
        const qint64 l = i < x.size() ? x[i] : 0;
        const qint64 r = i < y.size() ? y[i] : 0;
        if (l != r) {
            return l > r;
        }
    }
    return false;
}

// A device description is an object under "device" whose "identifier" and "type" members are both
// strings.
bool isDevice(const QJsonObject &body) {
    const QJsonObject device = body.value(QStringLiteral("device")).toObject();
    return device.value(QStringLiteral("identifier")).isString() && device.value(QStringLiteral("type")).isString();
}

// The short audience form used in the sign-in, choice, device, branding, demo and invite answers.
QJsonObject audienceJson(const Audience &audience) {
    return QJsonObject{{QStringLiteral("id"), audience.id},
                       {QStringLiteral("name"), audience.name},
                       {QStringLiteral("subdomain"), audience.subdomain}};
}

QString contentTypeFor(const QString &path) {
    static const QHash<QString, QString> types{
        {QStringLiteral("json"), QStringLiteral("application/json; charset=utf-8")},
        {QStringLiteral("png"), QStringLiteral("image/png")},
        {QStringLiteral("jpg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("jpeg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("gif"), QStringLiteral("image/gif")},
        {QStringLiteral("webp"), QStringLiteral("image/webp")},
        {QStringLiteral("svg"), QStringLiteral("image/svg+xml")},
        {QStringLiteral("txt"), QStringLiteral("text/plain; charset=utf-8")},
        {QStringLiteral("lrc"), QStringLiteral("text/plain; charset=utf-8")},
        {QStringLiteral("html"), QStringLiteral("text/html; charset=utf-8")},
        {QStringLiteral("css"), QStringLiteral("text/css; charset=utf-8")},
    };
    // Chooses by the lower-cased suffix, so "logo.PNG" is image/png. For "a.tar.gz" the suffix is
    // "gz", which isn't listed, so the type is application/octet-stream.
    return types.value(QFileInfo(path).suffix().toLower(), QStringLiteral("application/octet-stream"));
}

// Built once and shared by every 401 answer.
const RestReply &unauthenticated() {
    static const RestReply reply = RestReply::error(401, QStringLiteral("unauthenticated"),
                                                    QStringLiteral("Your session has ended. Sign in again to continue."));
    return reply;
}

} // namespace

// ---- replies

RestReply RestReply::json(int status, const QJsonObject &body) { return RestReply{status, json::write(body)}; }

// The extra members go in first, so an "error" or "message" key in extra is overwritten; an empty
// message leaves "message" out.
RestReply RestReply::error(int status, const QString &error, const QString &message, const QJsonObject &extra) {
    QJsonObject body = extra;
    body.insert(QStringLiteral("error"), error);
    if (!message.isEmpty()) {
        body.insert(QStringLiteral("message"), message);
    }
    return json(status, body);
}

// Has no body, so handle() adds no Content-Type.
RestReply RestReply::empty(int status) { return RestReply{status, {}, {}}; }

// ---- set-up

StandIn::StandIn(std::shared_ptr<platform::Clock> clock, QObject *parent)
    : QObject(parent), m_clock(std::move(clock)), m_server(new platform::HttpServer(m_clock, this)),
      m_cable(new CableHub(m_clock, this)) {
    // The server's request and WebSocket handlers call back into this object; request bodies are
    // capped at 8 MiB.
    m_server->setHandler([this](const platform::HttpRequest &request, platform::HttpResponder responder) {
        handle(request, std::move(responder));
    });
    m_server->setWebSocketHandler([this](QWebSocket *socket, const platform::HttpRequest &request) {
        handleWebSocket(socket, request);
    });
    m_server->setMaximumBodySize(8 * 1024 * 1024);
    // The cable has no routing of its own. It asks answerFor for operation results, asks
    // channelRefusal before opening a subscription, and passes each frame to recordCable.
    m_cable->setHooks(CableHub::Hooks{
        [this](const GraphQLCall &call) { return answerFor(call); },
        [this](const CableSubscription &subscription) { return channelRefusal(subscription); },
        [this](const RecordedCableMessage &message) { recordCable(message); },
    });
    // Taken here from the default fixtures, and again from every later setFixtures.
    m_cable->setPingInterval(m_fixtures.pingInterval);
}

StandIn::~StandIn() {
    // Cancelling the lifetime token first ends every pending sendLater; the scenario player is
    // destroyed next, which cancels its task.
    m_lifetime.cancel();
    m_scenario.reset();
}

void StandIn::loadFixtures(const QString &folder) { setFixtures(Fixtures::load(folder)); }

void StandIn::setFixtures(Fixtures fixtures) {
    // Replaces everything, the scenario included, without restarting a running scenario; only the
    // ping interval is passed on to the cable.
    m_fixtures = std::move(fixtures);
    m_cable->setPingInterval(m_fixtures.pingInterval);
}

bool StandIn::listen(const QHostAddress &address, quint16 port) { return m_server->listen(address, port); }

void StandIn::close() {
    // Stops taking new connections, then drops the open cable sockets.
    m_server->close();
    m_cable->drop();
}

// When a public base URL is set, clients are told that URL instead of the server's own address.
QUrl StandIn::baseUrl() const { return m_publicBaseUrl.isValid() ? m_publicBaseUrl : m_server->baseUrl(); }

QUrl StandIn::cableUrl() const {
    QUrl url = baseUrl();
    url.setScheme(url.scheme() == QLatin1String("https") ? QStringLiteral("wss") : QStringLiteral("ws"));
    url.setPath(QStringLiteral("/connection"));
    return url;
}

TemplateContext StandIn::templateContext(const QJsonObject &variables) const {
    TemplateContext context;
    // The base has no trailing slash, so "{{base}}/v1/..." gives a single slash. seq stays 0 here;
    // only the scenario player sets it.
    context.base = baseUrl().toString(QUrl::StripTrailingSlash);
    context.now = m_clock->now();
    context.zone = m_fixtures.zone;
    context.variables = variables;
    return context;
}

// ---- scripting

void StandIn::answer(const QString &operation, const GraphQLReply &reply) { m_answers.insert(operation, Answer{reply, {}}); }

// A scripted answer, fixed or computed per call, is looked up before the fixture bodies and
// replaces any earlier answer under the same key.
void StandIn::answer(const QString &operation, GraphQLHandler handler) {
    m_answers.insert(operation, Answer{std::nullopt, std::move(handler)});
}

void StandIn::clearAnswer(const QString &operation) { m_answers.remove(operation); }

// Throws FixtureError, changing nothing, when the file is outside the folder, missing or not a
// JSON object.
void StandIn::answerWithFile(const QString &operation, const QString &relative) {
    const auto bytes = m_fixtures.readFile(relative);
    if (!bytes) {
        throw FixtureError(QStringLiteral("%1 isn't a file inside the fixtures folder").arg(relative));
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
    if (!document.isObject()) {
        throw FixtureError(QStringLiteral("%1 isn't a JSON object: %2").arg(relative, error.errorString()));
    }
    // The scripted answer is removed because it would otherwise shadow the file's body. The body
    // is stored unexpanded and is expanded on each request.
    m_answers.remove(operation);
    m_fixtures.graphql.insert(operation, document.object());
}

void StandIn::answerRest(const QByteArray &method, const QString &path, const RestReply &reply) {
    // The fixed reply is wrapped in a handler that always answers, so it never falls through to
    // the built-in endpoint.
    answerRest(method, path, [reply](const RestCall &) { return std::optional<RestReply>(reply); });
}

void StandIn::answerRest(const QByteArray &method, const QString &path, RestHandler handler) {
    // Keys take the form "METHOD path", e.g. "POST /v1/token"; the path must match exactly and the
    // query plays no part.
    m_rest.insert(QString::fromLatin1(method) + QLatin1Char(' ') + path, std::move(handler));
}

void StandIn::clearRest(const QByteArray &method, const QString &path) {
    m_rest.remove(QString::fromLatin1(method) + QLatin1Char(' ') + path);
}

// ---- tokens

QString StandIn::issueToken(const Grant &grant) { return m_tokens.issue(grant); }

QString StandIn::signIn(const QString &userId) {
    // Throws for an unknown person. The token is scoped to the person's own audience, or to none
    // for a platform sign-in.
    const User *user = m_fixtures.user(userId);
    if (!user) {
        throw FixtureError(QStringLiteral("no person %1 in the fixtures").arg(userId));
    }
    return m_tokens.issue(userGrant(*user, user->audienceId));
}

std::optional<Grant> StandIn::grant(const QString &token) const { return m_tokens.find(token, m_clock->now()); }

void StandIn::revokeToken(const QString &token) {
    // Besides the token itself, every cable connection opened with it is closed with reason
    // "unauthorized" and no reconnect.
    m_tokens.revoke(token);
    m_cable->disconnect(QStringLiteral("unauthorized"), false,
                        [token](const QString &used, const Grant &) { return used == token; });
}

void StandIn::revokeDevice(const QString &deviceId) {
    // Every token of the device goes, and so does its binding, so the device code can be redeemed
    // again on any device.
    const auto matches = [deviceId](const Grant &grant) { return grant.venueDeviceId == deviceId; };
    m_tokens.revokeWhere(matches);
    m_deviceBindings.remove(deviceId);
    m_cable->disconnect(QStringLiteral("unauthorized"), false,
                        [matches](const QString &, const Grant &grant) { return matches(grant); });
}

Grant StandIn::userGrant(const User &user, const std::optional<QString> &audienceId) const {
    return Grant{user.id, user.role, audienceId, std::nullopt,
                 m_clock->now().addSecs(std::chrono::duration_cast<std::chrono::seconds>(m_fixtures.tokenLifetime).count())};
}

QJsonObject StandIn::credential(const Grant &grant) {
    // Issues a fresh token for the grant on every call and wraps it, with the base URL, into the
    // credential body.
    return TokenRegistry::credentialJson(m_tokens.issue(grant), grant, baseUrl());
}

// ---- records

QList<RecordedRequest> StandIn::requests(const QString &path) const {
    QList<RecordedRequest> out;
    for (const auto &request : m_requests) {
        // Matches the exact path only; the query is ignored.
        if (request.path == path) {
            out.append(request);
        }
    }
    return out;
}

QList<RecordedRequest> StandIn::graphQLRequests(const QString &operationName) const {
    QList<RecordedRequest> out;
    for (const auto &request : m_requests) {
        // An empty name returns every GraphQL request; requests that aren't GraphQL are never
        // included.
        if (request.isGraphQL() && (operationName.isEmpty() || request.operationName == operationName)) {
            out.append(request);
        }
    }
    return out;
}

void StandIn::clearRecords() {
    m_requests.clear();
    m_cableMessages.clear();
    // The byte counters restart along with the lists, so later trimming counts only new records.
    m_requestBytes = 0;
    m_cableBytes = 0;
}

void StandIn::setRecordSizeLimits(qsizetype perBody, qsizetype total) {
    // Negative limits become 0.
    m_recordBodyLimit = std::max<qsizetype>(0, perBody);
    m_recordTotalLimit = std::max<qsizetype>(0, total);
}

namespace {

// About what a record holds in memory; parsed copies of a body count once more.
qsizetype footprint(const RecordedRequest &request) {
    // QString text counts two bytes per character.
    qsizetype bytes = request.body.size() + request.path.size() * 2 + request.document.size() * 2;
    for (const auto &[name, value] : request.headers) {
        bytes += name.size() + value.size();
    }
    // Parsed variables count as a second copy of the body.
    return request.hasVariables ? bytes + request.body.size() : bytes;
}

qsizetype footprint(const RecordedCableMessage &message) {
    // The frame and its "data" are parsed from the text.
    return message.truncated ? message.text.size() : 3 * message.text.size() + message.identifier.size() * 2;
}

// Keeps the newest records within the count and byte limits.
template<typename Record>
void trim(QList<Record> &records, qsizetype &bytes, qsizetype countLimit, qsizetype byteLimit) {
    // Drops the oldest records first until both limits hold. A count limit of 0 or less means no
    // count limit, while the byte limit always applies. Because the loop runs until the list is
    // empty, a single record larger than the byte limit is dropped too, the new one included.
    while (!records.isEmpty() && ((countLimit > 0 && records.size() > countLimit) || bytes > byteLimit)) {
        bytes -= footprint(records.first());
        records.removeFirst();
    }
}

} // namespace

void StandIn::record(RecordedRequest request) {
    // One line per request for whoever runs the program: method, path and status only, never the
    // query, the headers or the body.
    qCDebug(lcHttp).noquote() << request.method << request.path << request.status;
    // The size as it arrived, kept before any cut.
    request.bodySize = request.body.size();
    // For example, a 5000-byte body with a 1024-byte limit keeps 1024 bytes and clears the
    // document and variables, which were parsed from the whole body.
    if (request.body.size() > m_recordBodyLimit) {
        request.body.truncate(m_recordBodyLimit);
        request.body.squeeze();
        request.bodyTruncated = true;
        request.document.clear();
        request.variables = {};
    }
    m_requestBytes += footprint(request);
    m_requests.append(request);
    // Trims after appending, so the limits count the new record too; the signal then carries the
    // copy that was kept.
    trim(m_requests, m_requestBytes, m_recordLimit, m_recordTotalLimit);
    Q_EMIT requestRecorded(request);
}

void StandIn::recordCable(const RecordedCableMessage &message) {
    // The same cut as for requests; the parsed frame and data are cleared because they were read
    // from the full text.
    RecordedCableMessage kept = message;
    if (kept.text.size() > m_recordBodyLimit) {
        kept.text.truncate(m_recordBodyLimit);
        kept.text.squeeze();
        kept.truncated = true;
        kept.frame = {};
        kept.data = {};
    }
    m_cableBytes += footprint(kept);
    m_cableMessages.append(kept);
    trim(m_cableMessages, m_cableBytes, m_recordLimit, m_recordTotalLimit);
    Q_EMIT cableMessageRecorded(kept);
}

// ---- scenario

void StandIn::startScenario() {
    // Any running player is destroyed first, so calling this again restarts from the first step;
    // without a scenario nothing plays.
    m_scenario.reset();
    if (!m_fixtures.scenario) {
        return;
    }
    // The player gets its own copy of the scenario, so later fixture changes don't alter the steps
    // already playing.
    m_scenario = std::make_unique<ScenarioPlayer>(this, *m_fixtures.scenario);
    m_scenario->start();
}

void StandIn::stopScenario() { m_scenario.reset(); }

// False when no player exists, or when its task has finished or been stopped.
bool StandIn::isScenarioRunning() const { return m_scenario && m_scenario->isRunning(); }

// ---- requests

void StandIn::handle(const platform::HttpRequest &request, platform::HttpResponder responder) {
    // The entry collects what route fills in, such as the GraphQL details, and is recorded with
    // the final status before the reply is sent.
    RecordedRequest entry;
    entry.method = request.method;
    entry.path = request.path;
    entry.query = request.query;
    entry.headers = request.headers;
    entry.body = request.body;

    // Authorize pages are matched before the /v1 branch because their paths also start with /v1/
    // but need no platform headers.
    static const QRegularExpression authorize(QStringLiteral("^/v1/token/(discord|instagram)/authorize$"));
    RestReply reply;
    if (authorize.match(request.path).hasMatch()) {
        reply = authorizePage(request);
    } else if (request.path == QLatin1String("/v1") || request.path.startsWith(QLatin1String("/v1/"))) {
        // Everything else under /v1 goes through the header, token and route checks.
        reply = route(request, entry);
    } else {
        // Any other path is a file from the public folder.
        reply = staticFile(request);
    }
    entry.status = reply.status;
    record(std::move(entry));

    platform::HttpReply out{reply.status, reply.headers, reply.body};
    // A Content-Type header goes out only with a body, so 204 and 302 answers carry none.
    if (!reply.body.isEmpty()) {
        out.headers.append({"Content-Type", reply.contentType});
    }
    if (reply.delay.count() > 0) {
        // Closed responders are pruned on each delayed reply so the list doesn't keep growing; the
        // list is read only by openDelayedReplies.
        m_delayed.removeIf([](const platform::HttpResponder &held) { return !held.isOpen(); });
        m_delayed.append(responder);
        sendLater(m_clock, std::move(responder), std::move(out), reply.delay, m_lifetime.token());
    } else {
        responder.send(out);
    }
}

int StandIn::openDelayedReplies() const {
    return static_cast<int>(std::count_if(m_delayed.begin(), m_delayed.end(),
                                          [](const platform::HttpResponder &held) { return held.isOpen(); }));
}

QCoro::Task<void> StandIn::sendLater(std::shared_ptr<platform::Clock> clock, platform::HttpResponder responder,
                                     platform::HttpReply reply, std::chrono::milliseconds delay,
                                     platform::CancellationToken token) {
    try {
        co_await clock->sleep(delay, token);
    } catch (const platform::CancellationError &) {
        co_return; // the stand-in is going away; the dropped responder closes the connection
    }
    responder.send(reply);
}

std::optional<RestReply> StandIn::checkPlatformHeaders(const platform::HttpRequest &request) const {
    // The API version header must equal apiVersion exactly; the refusal lists the one supported
    // version.
    if (request.header("X-Corvanta-API-Version") != apiVersion) {
        return RestReply::error(400, QStringLiteral("unsupported_api_version"), {},
                                QJsonObject{{QStringLiteral("supported"), QJsonArray{QString::fromLatin1(apiVersion)}}});
    }
    const QString client = QString::fromUtf8(request.header("X-Corvanta-Client")).trimmed();
    // The client header reads "name/version" and is split at the last slash, so "app/1.4.2" gives
    // version "1.4.2". "/1.4", "app/" and a value with no slash are all refused.
    const qsizetype slash = client.lastIndexOf(QLatin1Char('/'));
    if (slash <= 0 || slash == client.size() - 1) {
        return RestReply::error(400, QStringLiteral("invalid_client"),
                                QStringLiteral("The request doesn't name its client and version."));
    }
    // A missing header means production.
    const QString environment = request.hasHeader("X-Corvanta-Environment")
                                    ? QString::fromUtf8(request.header("X-Corvanta-Environment"))
                                    : QStringLiteral("production");
    if (environment == QLatin1String("production") && request.hasHeader("X-Corvanta-Environment")) {
        // Production is the default; naming it is a client fault the platform refuses.
        return RestReply::error(400, QStringLiteral("invalid_environment"),
                                QStringLiteral("Production requests don't name an environment."));
    }
    // Answers 426 only when the minimum is strictly higher. A minimum of "2.3" refuses "2.2.9" but
    // lets "2.3.0" through.
    if (m_fixtures.minimumSdkVersion && dottedVersionExceeds(*m_fixtures.minimumSdkVersion, client.mid(slash + 1))) {
        return RestReply::error(426, QStringLiteral("update_required"), {},
                                QJsonObject{{QStringLiteral("minimum_sdk_version"), *m_fixtures.minimumSdkVersion}});
    }
    return std::nullopt;
}

std::optional<RestReply> StandIn::checkBearer(const platform::HttpRequest &request, std::optional<Grant> &grant) const {
    // A missing Authorization header is not a refusal: the grant stays empty, and each endpoint
    // decides whether it needs one.
    if (!request.hasHeader("Authorization")) {
        return std::nullopt;
    }
    const QByteArray value = request.header("Authorization");
    // A header that is present but isn't a Bearer token, or that names a token the registry
    // doesn't accept now, is refused even on endpoints that need no sign-in.
    if (!value.startsWith("Bearer ")) {
        return unauthenticated();
    }
    // mid(7) skips "Bearer ".
    grant = m_tokens.find(QString::fromUtf8(value.mid(7)), m_clock->now());
    if (!grant) {
        return unauthenticated();
    }
    return std::nullopt;
}

std::optional<QString> StandIn::audienceRefusal(const Grant &grant, const QString &audienceId) const {
    if (!m_fixtures.audience(audienceId)) {
        return QStringLiteral("There's no audience %1.").arg(audienceId);
    }
    // A grant with no audience (a platform sign-in) may use every audience; a scoped grant may use
    // only its own.
    if (grant.audienceId && *grant.audienceId != audienceId) {
        return QStringLiteral("This sign-in belongs to another audience.");
    }
    return std::nullopt;
}

RestReply StandIn::route(const platform::HttpRequest &request, RecordedRequest &entry) {
    // Header checks come before the token check, so a request with bad platform headers gets 400
    // even when its token is valid.
    if (auto refusal = checkPlatformHeaders(request)) {
        return *refusal;
    }
    std::optional<Grant> grant;
    if (auto refusal = checkBearer(request, grant)) {
        return *refusal;
    }
    // Scoped paths are tried first: "/v1/audience/a1/graphql" gives audience "a1" and endpoint
    // "graphql", while "/v1/staffql" gives endpoint "staffql" and no audience. An audience segment
    // can't hold "/".
    static const QRegularExpression audienceless(QStringLiteral("^/v1/") + endpointPattern + QStringLiteral("$"));
    static const QRegularExpression scoped(QStringLiteral("^/v1/audience/([^/]+)/") + endpointPattern + QStringLiteral("$"));
    std::optional<QString> audienceId;
    QString endpoint;
    if (const auto m = scoped.match(request.path); m.hasMatch()) {
        audienceId = m.captured(1);
        endpoint = m.captured(2);
    } else if (const auto a = audienceless.match(request.path); a.hasMatch()) {
        endpoint = a.captured(1);
    }
    if (!endpoint.isEmpty()) {
        // Set before any refusal, so even refused GraphQL requests are recorded as GraphQL.
        entry.endpoint = endpoint;
        entry.audienceId = audienceId;
        // Refusals come in this order: a wrong method gets 405, no sign-in 401, an unknown
        // audience 404, and another sign-in's audience 403.
        if (request.method != "POST") {
            return RestReply::error(405, QStringLiteral("method_not_allowed"), QStringLiteral("GraphQL takes POST."));
        }
        if (!grant) {
            return unauthenticated();
        }
        if (audienceId) {
            if (!m_fixtures.audience(*audienceId)) {
                return RestReply::error(404, QStringLiteral("not_found"), QStringLiteral("There's no such audience."));
            }
            if (auto refusal = audienceRefusal(*grant, *audienceId)) {
                return RestReply::error(403, QStringLiteral("forbidden"), *refusal);
            }
        }
        return graphQL(request, *grant, endpoint, audienceId, entry);
    }

    QJsonObject body;
    // An empty body stays an empty object; a non-empty body must be declared as JSON and must be a
    // JSON object.
    if (!request.body.isEmpty()) {
        if (!request.header("Content-Type").startsWith("application/json")) {
            return RestReply::error(400, QStringLiteral("invalid_request"), QStringLiteral("Send the body as application/json."));
        }
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(request.body, &error);
        if (!document.isObject()) {
            return RestReply::error(400, QStringLiteral("invalid_request"), QStringLiteral("The body isn't a JSON object."));
        }
        body = document.object();
    }
    const QString key = QString::fromLatin1(request.method) + QLatin1Char(' ') + request.path;
    // A scripted REST handler may return none to leave the request to the built-in endpoints
    // below.
    if (const auto scripted = m_rest.constFind(key); scripted != m_rest.constEnd()) {
        if (auto reply = (*scripted)(RestCall{request, grant, body})) {
            return *reply;
        }
    }
    return rest(request, grant, body);
}

RestReply StandIn::graphQL(const platform::HttpRequest &request, const Grant &grant, const QString &endpoint,
                           const std::optional<QString> &audienceId, RecordedRequest &entry) {
    // GraphQL needs a JSON body. A body that isn't an object leaves every member undefined and is
    // refused below with the shape message.
    if (!request.header("Content-Type").startsWith("application/json")) {
        return RestReply::error(400, QStringLiteral("invalid_request"), QStringLiteral("Send the body as application/json."));
    }
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(request.body, &parseError);
    const QJsonObject body = document.object();
    const QJsonValue query = body.value(QStringLiteral("query"));
    const QJsonValue variables = body.value(QStringLiteral("variables"));
    const QJsonValue operationName = body.value(QStringLiteral("operationName"));
    // variables and operationName may be missing or null, but any other wrong type is refused,
    // e.g. "variables": [].
    if (!document.isObject() || !query.isString() || !(variables.isUndefined() || variables.isNull() || variables.isObject()) ||
        !(operationName.isUndefined() || operationName.isNull() || operationName.isString())) {
        return RestReply::error(400, QStringLiteral("invalid_request"),
                                QStringLiteral("The body must be {query, variables, operationName}."));
    }
    GraphQLCall call;
    call.endpoint = endpoint;
    call.audienceId = audienceId;
    call.query = query.toString();
    const ParsedOperation parsed = parseOperation(call.query);
    call.operationType = parsed.type;
    // An operationName in the body wins over the document's own name, even when the two differ.
    call.nameFromBody = operationName.isString();
    call.operationName = call.nameFromBody ? operationName.toString() : parsed.name;
    call.hasVariables = variables.isObject();
    call.variables = variables.toObject();
    call.grant = grant;

    // Filled before the header checks, so refused operations still show their name, variables and
    // document in the records.
    entry.operationType = call.operationType;
    entry.operationName = call.operationName;
    entry.variables = call.variables;
    entry.hasVariables = call.hasVariables;
    entry.document = call.query;

    // The operation headers are how the platform tells a real client's request from a forged one.
    if (request.header("X-APOLLO-OPERATION-TYPE") != call.operationType.toUtf8()) {
        return RestReply::error(400, QStringLiteral("invalid_request"),
                                QStringLiteral("X-APOLLO-OPERATION-TYPE must name the operation's type."));
    }
    // The name header must be present exactly when the operation has a name, and must match it
    // byte for byte. An anonymous "{ me }" sends no name header and type "query"; "query Night"
    // sends "Night".
    const bool hasNameHeader = request.hasHeader("X-APOLLO-OPERATION-NAME");
    if (hasNameHeader != !call.operationName.isEmpty() ||
        (hasNameHeader && request.header("X-APOLLO-OPERATION-NAME") != call.operationName.toUtf8())) {
        return RestReply::error(400, QStringLiteral("invalid_request"),
                                QStringLiteral("X-APOLLO-OPERATION-NAME must name the operation."));
    }

    std::optional<GraphQLReply> reply = answerFor(call);
    if (!reply) {
        // An unscripted operation still gets HTTP 200, carrying a GraphQL error with code
        // STANDIN_UNSCRIPTED that names the operation, or its type when it is anonymous.
        reply = GraphQLReply::error(QStringLiteral("The stand-in has no answer for %1.")
                                        .arg(call.operationName.isEmpty() ? call.operationType : call.operationName),
                                    QStringLiteral("STANDIN_UNSCRIPTED"));
    }
    // Status, bytes and delay carry over; handle() honours the delay later.
    RestReply out{reply->status, reply->bytes()};
    out.delay = reply->delay;
    return out;
}

std::optional<GraphQLReply> StandIn::answerFor(const GraphQLCall &call) const {
    // Keys are tried in order, "<type> <Name>" then "<Name>" (e.g. "query Night", then "Night"),
    // and every scripted answer is searched before any fixture body.
    QStringList keys{call.operationType + QLatin1Char(' ') + call.operationName, call.operationName};
    for (const QString &key : keys) {
        if (const auto it = m_answers.constFind(key); it != m_answers.constEnd()) {
            // A handler is called for each call; a fixed reply is returned as stored.
            return it->handler ? it->handler(call) : *it->fixed;
        }
    }
    for (const QString &key : keys) {
        if (const auto it = m_fixtures.graphql.constFind(key); it != m_fixtures.graphql.constEnd()) {
            // Fixture bodies are expanded per call with that call's variables, so "{{now}}" is the
            // request's time and "{{variables.id}}" is its argument.
            return GraphQLReply::withBody(expandTemplates(*it, templateContext(call.variables)).toObject());
        }
    }
    // Subscription fixtures serve only cable subscriptions, looked up by name alone; such a call
    // never reaches the schema probe.
    if (call.transport == GraphQLCall::Transport::Cable && call.operationType == QLatin1String("subscription")) {
        if (const auto it = m_fixtures.subscriptions.constFind(call.operationName); it != m_fixtures.subscriptions.constEnd()) {
            return GraphQLReply::withBody(expandTemplates(*it, templateContext(call.variables)).toObject());
        }
        return std::nullopt;
    }
    // As a last resort, a document that asks for __type is answered from the fixture schema.
    if (auto probe = answerSchemaProbe(call.query, m_fixtures.schema)) {
        return GraphQLReply::data(*probe);
    }
    return std::nullopt;
}

std::optional<QString> StandIn::channelRefusal(const CableSubscription &subscription) const {
    // Refusals come in this order: an unknown endpoint, then an unknown or foreign audience, then
    // the test's own filter when one is set.
    if (subscription.endpoint != QLatin1String("graphql") && subscription.endpoint != QLatin1String("staffql")) {
        return QStringLiteral("unknown endpoint");
    }
    if (auto refusal = audienceRefusal(subscription.grant, subscription.audienceId)) {
        return refusal;
    }
    return m_subscriptionFilter ? m_subscriptionFilter(subscription) : std::nullopt;
}

void StandIn::handleWebSocket(QWebSocket *socket, const platform::HttpRequest &upgrade) {
    // The headers bound to this very socket: with several upgrades under way at once, the server's
    // list of pending upgrade requests need not line up with the sockets it hands over.
    platform::HttpRequest request = upgrade;
    // Each part is replaced only when the socket carries it, so an empty header list on the socket
    // keeps the upgrade request's headers.
    const QNetworkRequest own = socket->request();
    if (socket->requestUrl().isValid()) {
        request.path = socket->requestUrl().path();
        request.query = QUrlQuery(socket->requestUrl());
    }
    if (!own.rawHeaderList().isEmpty()) {
        request.headers.clear();
        for (const QByteArray &name : own.rawHeaderList()) {
            request.headers.append({name, own.rawHeader(name)});
        }
    }
    RecordedRequest entry;
    entry.method = request.method;
    entry.path = request.path;
    entry.query = request.query;
    entry.headers = request.headers;
    entry.webSocket = true;

    std::optional<QString> refusal;
    std::optional<Grant> grant;
    // Checks run in this order: a wrong path gets 404, bad platform headers get their own status,
    // and a missing or bad token gets 401.
    if (request.path != QLatin1String("/connection")) {
        entry.status = 404;
        refusal = QStringLiteral("not_found");
    } else if (auto bad = checkPlatformHeaders(request)) {
        entry.status = bad->status;
        // The refusal reason is the REST error code, such as "unsupported_api_version" or
        // "update_required".
        refusal = bodyText(QJsonDocument::fromJson(bad->body).object(), QStringLiteral("error"));
    } else if (checkBearer(request, grant) || !grant) {
        entry.status = 401;
        refusal = QStringLiteral("unauthorized"); // the reason that ends the client's session
    } else {
        entry.status = 101;
    }
    // Recorded before the socket is refused or accepted, with status 101 for an accepted
    // connection.
    record(entry);
    if (refusal) {
        CableHub::refuse(socket, *refusal);
        return;
    }
    // A grant exists only when the header starts with "Bearer ", so mid(7) is exactly the token
    // the cable keeps for later revocation.
    const QByteArray authorization = request.header("Authorization");
    m_cable->accept(socket, QString::fromUtf8(authorization.mid(7)), *grant);
}

RestReply StandIn::staticFile(const platform::HttpRequest &request) const {
    // Only reads are served; HEAD is handled the same way as GET here.
    if (request.method != "GET" && request.method != "HEAD") {
        return RestReply::error(405, QStringLiteral("method_not_allowed"), QStringLiteral("Files can only be read."));
    }
    QString relative = request.path;
    if (relative.startsWith(QLatin1Char('/'))) {
        relative.remove(0, 1);
    }
    // resolveInside refuses paths that leave the public folder, so "/../standin.json" gets the
    // same 404 as a missing file.
    const auto path = resolveInside(m_fixtures.publicFolder(), relative);
    if (!path) {
        return RestReply::error(404, QStringLiteral("not_found"), QStringLiteral("There's no such file."));
    }
    QFile file(*path);
    // A file that resolves but can't be opened is also answered 404.
    if (!file.open(QIODevice::ReadOnly)) {
        return RestReply::error(404, QStringLiteral("not_found"), QStringLiteral("There's no such file."));
    }
    RestReply reply{200, file.readAll()};
    // The content type follows the resolved file's suffix.
    reply.contentType = contentTypeFor(*path).toUtf8();
    return reply;
}

// ---- the REST endpoints

RestReply StandIn::rest(const platform::HttpRequest &request, const std::optional<Grant> &grant, const QJsonObject &body) {
    const QByteArray &method = request.method;
    const QString &path = request.path;
    const auto invalid = [](const QString &message) { return RestReply::error(400, QStringLiteral("invalid_request"), message); };
    const auto requireGrant = [&]() -> std::optional<RestReply> {
        if (!grant) {
            return unauthenticated();
        }
        return std::nullopt;
    };
    // Query values are fully percent-decoded before use.
    const auto query = [&](const QString &name) { return request.query.queryItemValue(name, QUrl::FullyDecoded); };

    // Maps each path to the methods it takes: an unlisted path gets 404, and a listed path with
    // another method gets 405.
    static const QHash<QString, QList<QByteArray>> known{
        {QStringLiteral("/v1/token"), {"POST", "DELETE"}},
        {QStringLiteral("/v1/token/refresh"), {"POST"}},
        {QStringLiteral("/v1/token/review"), {"GET", "POST"}},
        {QStringLiteral("/v1/admin/review_login"), {"GET", "POST"}},
        {QStringLiteral("/v1/admin/choices"), {"GET", "POST"}},
        {QStringLiteral("/v1/status"), {"GET"}},
        {QStringLiteral("/v1/venue-devices/status"), {"GET"}},
        {QStringLiteral("/v1/venue-devices/redeem"), {"POST"}},
        {QStringLiteral("/v1/venue-devices/session"), {"GET"}},
        {QStringLiteral("/v1/branding"), {"GET"}},
        {QStringLiteral("/v1/app_release"), {"GET"}},
        {QStringLiteral("/v1/token/apple"), {"POST"}},
        {QStringLiteral("/v1/token/discord"), {"POST"}},
        {QStringLiteral("/v1/token/instagram"), {"POST"}},
        {QStringLiteral("/v1/admin/demo"), {"GET", "POST", "DELETE"}},
    };
    // Invitation paths carry a code, so they are routed before the exact-path table.
    if (path.startsWith(QLatin1String("/v1/onboarding/"))) {
        return onboarding(request, grant, body);
    }
    const auto route = known.constFind(path);
    if (route == known.constEnd()) {
        return RestReply::error(404, QStringLiteral("not_found"), QStringLiteral("There's no such endpoint."));
    }
    if (!route->contains(method)) {
        return RestReply::error(405, QStringLiteral("method_not_allowed"), QStringLiteral("That method isn't served here."));
    }

    const auto signInWith = [&](const User *user, const std::optional<QString> &audienceId) {
        return RestReply::json(200, credential(userGrant(*user, audienceId)));
    };

    // The provider sign-ins and the demo venue each have their own function.
    if (path == QLatin1String("/v1/token/apple") || path == QLatin1String("/v1/token/discord") ||
        path == QLatin1String("/v1/token/instagram")) {
        return signInRoutes(request, grant, body);
    }
    // The demo venue needs a sign-in for every method.
    if (path == QLatin1String("/v1/admin/demo")) {
        if (auto refusal = requireGrant()) {
            return *refusal;
        }
        return demoVenue(request, *grant, body);
    }
    // Signs in the first fixture person, in file order, whose Facebook tokens include
    // facebook_token or whose codes include code; either field will do.
    if (path == QLatin1String("/v1/token") && method == "POST") {
        if (!isDevice(body)) {
            return invalid(QStringLiteral("The device description is missing."));
        }
        // Connecting requires a sign-in; without "connect", a bearer token plays no part here.
        if (body.value(QStringLiteral("connect")).toBool()) {
            if (auto refusal = requireGrant()) {
                return *refusal;
            }
        }
        const QString facebookToken = bodyText(body, QStringLiteral("facebook_token"));
        const QString code = bodyText(body, QStringLiteral("code"));
        if (facebookToken.isEmpty() && code.isEmpty()) {
            return invalid(QStringLiteral("Sign in with a Facebook token or a code."));
        }
        const User *found = nullptr;
        for (const User &user : m_fixtures.users) {
            if ((!facebookToken.isEmpty() && user.facebookTokens.contains(facebookToken)) ||
                (!code.isEmpty() && user.codes.contains(code))) {
                found = &user;
                break;
            }
        }
        if (!found) {
            return RestReply::error(401, QStringLiteral("invalid_login"), QStringLiteral("That login isn't valid for this app."));
        }
        if (grant && body.value(QStringLiteral("connect")).toBool()) {
            // Connecting links the login to the signed-in account: the credential stays that account's.
            const User *current = m_fixtures.user(grant->userId);
            if (!current) {
                return RestReply::error(403, QStringLiteral("forbidden"), QStringLiteral("This sign-in can't connect logins."));
            }
            return signInWith(current, grant->audienceId);
        }
        // A plain sign-in is scoped to the person's own audience.
        return signInWith(found, found->audienceId);
    }
    if (path == QLatin1String("/v1/token") && method == "DELETE") {
        if (auto refusal = requireGrant()) {
            return *refusal;
        }
        // A grant implies a "Bearer " header, so mid(7) is the token being signed out; its cable
        // connections close as well.
        revokeToken(QString::fromUtf8(request.header("Authorization").mid(7)));
        return RestReply::empty(204);
    }
    if (path == QLatin1String("/v1/token/refresh")) {
        if (auto refusal = requireGrant()) {
            return *refusal;
        }
        Grant renewed = *grant;
        // A venue device keeps the expiry fixed when its code was redeemed, while other sign-ins
        // get a full tokenLifetime from now. Either way a new token is issued.
        renewed.expiresAt = renewed.venueDeviceId
                                ? renewed.expiresAt
                                : m_clock->now().addSecs(std::chrono::duration_cast<std::chrono::seconds>(m_fixtures.tokenLifetime).count());
        return RestReply::json(200, credential(renewed));
    }
    if (path == QLatin1String("/v1/token/review") || path == QLatin1String("/v1/admin/review_login")) {
        const bool staff = path == QLatin1String("/v1/admin/review_login");
        const bool enabled = staff ? m_fixtures.staffReviewEnabled : m_fixtures.reviewCodesEnabled;
        // GET only reports whether this kind of review code is accepted.
        if (method == "GET") {
            return RestReply::json(200, QJsonObject{{QStringLiteral("enabled"), enabled}});
        }
        // The request's shape is checked before the switch, so a malformed request gets 400 even
        // while review codes are off.
        if (!isDevice(body) || !body.value(QStringLiteral("code")).isString()) {
            return invalid(QStringLiteral("Send the review code and the device description."));
        }
        if (!enabled) {
            return RestReply::error(403, QStringLiteral("review_codes_disabled"), QStringLiteral("Review codes aren't accepted here."));
        }
        const QString code = bodyText(body, QStringLiteral("code"));
        // A code whose person is missing from the fixtures is skipped, so it ends in the same 401
        // as a wrong code.
        for (const ReviewCode &review : staff ? m_fixtures.staffReviewCodes : m_fixtures.reviewCodes) {
            if (review.code == code) {
                if (const User *user = m_fixtures.user(review.userId)) {
                    return signInWith(user, user->audienceId);
                }
            }
        }
        return RestReply::error(401, QStringLiteral("invalid_review_code"), QStringLiteral("That review code isn't valid."));
    }
    if (path == QLatin1String("/v1/admin/choices")) {
        if (auto refusal = requireGrant()) {
            return *refusal;
        }
        const User *user = m_fixtures.user(grant->userId);
        // The allowed audiences are the person's own, their listed ones, and those joined through
        // invites or the demo venue.
        const QStringList allowed = allowedAudiences(*grant);
        // GET lists only the allowed audiences that exist in the fixtures.
        if (method == "GET") {
            QJsonArray choices;
            for (const QString &id : allowed) {
                if (const Audience *audience = m_fixtures.audience(id)) {
                    choices.append(QJsonObject{{QStringLiteral("kind"), QStringLiteral("audience")},
                                               {QStringLiteral("allowed"), true},
                                               {QStringLiteral("audience"), audienceJson(*audience)}});
                }
            }
            return RestReply::json(200, QJsonObject{{QStringLiteral("choices"), choices}});
        }
        const QString audienceId = bodyText(body, QStringLiteral("audience_id"));
        if (audienceId.isEmpty()) {
            return invalid(QStringLiteral("Name the audience to choose."));
        }
        // POST signs the person in again, scoped to the chosen audience; a grant whose person
        // isn't in the fixtures is refused.
        if (!user || !allowed.contains(audienceId) || !m_fixtures.audience(audienceId)) {
            return RestReply::error(403, QStringLiteral("forbidden"), QStringLiteral("You can't manage that audience."));
        }
        return signInWith(user, audienceId);
    }
    if (path == QLatin1String("/v1/status")) {
        // The status fixture is answered as it stands, without template expansion.
        return RestReply::json(200, m_fixtures.status);
    }
    if (path == QLatin1String("/v1/venue-devices/status")) {
        return RestReply::json(200, QJsonObject{{QStringLiteral("enabled"), m_fixtures.venueDevicesEnabled}});
    }
    // Returns none when the device's audience is missing from the fixtures; callers then answer
    // 500.
    const auto sessionJson = [&](const DeviceCode &device) -> std::optional<QJsonObject> {
        const Audience *audience = m_fixtures.audience(device.audienceId);
        if (!audience) {
            return std::nullopt;
        }
        return QJsonObject{
            {QStringLiteral("id"), device.deviceId},
            {QStringLiteral("venue_id"), device.venueId},
            {QStringLiteral("venue_name"), device.venueName ? QJsonValue(*device.venueName) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("permissions"), QJsonArray::fromStringList(device.permissions)},
            {QStringLiteral("expires_at"), device.expiresAt},
            {QStringLiteral("audience"), audienceJson(*audience)},
        };
    };
    const auto brokenFixture = []() {
        return RestReply::error(500, QStringLiteral("internal"), QStringLiteral("The device's audience is missing from the fixtures."));
    };
    if (path == QLatin1String("/v1/venue-devices/redeem")) {
        // The code is trimmed and compared without regard to case, so " abc-123 " matches a
        // fixture "ABC-123"; an empty code matches nothing and gets invalid_code.
        const QString code = bodyText(body, QStringLiteral("code")).trimmed();
        const QString identifier = bodyText(body, QStringLiteral("identifier"));
        // The shape check uses the raw "code" member, so a code made only of blanks passes here
        // and then fails as invalid_code.
        if (!body.value(QStringLiteral("code")).isString() || identifier.isEmpty()) {
            return invalid(QStringLiteral("Send the device code and this device's identifier."));
        }
        if (!m_fixtures.venueDevicesEnabled) {
            return RestReply::error(403, QStringLiteral("venue_devices_disabled"), QStringLiteral("Device sign-in is turned off."));
        }
        const DeviceCode *device = nullptr;
        for (const DeviceCode &candidate : m_fixtures.devices) {
            if (!code.isEmpty() && candidate.code.compare(code, Qt::CaseInsensitive) == 0) {
                device = &candidate;
                break;
            }
        }
        if (!device) {
            return RestReply::error(400, QStringLiteral("invalid_code"), QStringLiteral("That device code isn't valid. Check it and try again."));
        }
        // An expiry that doesn't parse means the code never expires here, and the token gets a
        // full tokenLifetime.
        const QDateTime expires = QDateTime::fromString(device->expiresAt, Qt::ISODateWithMs);
        if (expires.isValid() && expires <= m_clock->now()) {
            return RestReply::error(400, QStringLiteral("expired_code"), QStringLiteral("That device code has expired. Ask a venue manager for a new one."));
        }
        // The first redeem binds the device to the identifier. The same identifier may redeem
        // again, and any other gets 409 until revokeDevice clears the binding.
        const QString bound = m_deviceBindings.value(device->deviceId);
        if (!bound.isEmpty() && bound != identifier) {
            return RestReply::error(409, QStringLiteral("code_in_use"), QStringLiteral("That device code is already in use on another device."));
        }
        const auto session = sessionJson(*device);
        if (!session) {
            return brokenFixture();
        }
        // The binding is stored only after the session check, so a broken fixture binds nothing.
        m_deviceBindings.insert(device->deviceId, identifier);
        // The device sign-in uses user id "venue-device:<deviceId>", role venue_device, and the
        // code's audience and device, and it expires with the code.
        const Grant deviceGrant{QStringLiteral("venue-device:") + device->deviceId, QStringLiteral("venue_device"),
                                device->audienceId, device->deviceId,
                                expires.isValid() ? expires.toUTC() : m_clock->now().addSecs(std::chrono::duration_cast<std::chrono::seconds>(m_fixtures.tokenLifetime).count())};
        QJsonObject answer = credential(deviceGrant);
        // The credential gains the session under "venue_device".
        answer.insert(QStringLiteral("venue_device"), *session);
        return RestReply::json(200, answer);
    }
    if (path == QLatin1String("/v1/venue-devices/session")) {
        if (auto refusal = requireGrant()) {
            return *refusal;
        }
        // Only device sign-ins have a session; the first fixture device with the grant's device id
        // answers.
        if (!grant->venueDeviceId) {
            return RestReply::error(403, QStringLiteral("not_a_venue_device"), QStringLiteral("This sign-in isn't a venue device."));
        }
        for (const DeviceCode &device : m_fixtures.devices) {
            if (device.deviceId == *grant->venueDeviceId) {
                const auto session = sessionJson(device);
                return session ? RestReply::json(200, *session) : brokenFixture();
            }
        }
        // Reached when the grant's device is no longer in the fixtures, for example after the
        // fixtures are replaced.
        return RestReply::error(404, QStringLiteral("not_found"), QStringLiteral("This device no longer exists."));
    }
    if (path == QLatin1String("/v1/branding")) {
        // Branding is found by the audience's host; the answer is the template-expanded branding
        // extras plus the audience.
        const QString host = query(QStringLiteral("host"));
        if (host.isEmpty()) {
            return invalid(QStringLiteral("Name the host."));
        }
        const Audience *audience = m_fixtures.audienceForHost(host);
        if (!audience) {
            return RestReply::error(404, QStringLiteral("not_found"), QStringLiteral("No audience has that host."));
        }
        QJsonObject branding = expandTemplates(audience->branding, templateContext()).toObject();
        // The audience member always comes from the fixture audience and replaces any "audience"
        // in the extras.
        branding.insert(QStringLiteral("audience"), audienceJson(*audience));
        // A theme that is missing or isn't an object is replaced by the default preset with empty
        // light and dark parts.
        if (!branding.value(QStringLiteral("theme")).isObject()) {
            branding.insert(QStringLiteral("theme"), QJsonObject{{QStringLiteral("preset"), QStringLiteral("default")},
                                                                 {QStringLiteral("light"), QJsonObject()},
                                                                 {QStringLiteral("dark"), QJsonObject()}});
        }
        const QString app = query(QStringLiteral("app"));
        // When the app is known, its release is attached as stored, whereas /v1/app_release
        // expands it.
        if (!app.isEmpty() && m_fixtures.appReleases.contains(app)) {
            branding.insert(QStringLiteral("app_release"), m_fixtures.appReleases.value(app));
        }
        return RestReply::json(200, branding);
    }
    if (path == QLatin1String("/v1/app_release")) {
        const QString app = query(QStringLiteral("app"));
        if (app.isEmpty()) {
            return invalid(QStringLiteral("Name the app."));
        }
        if (!m_fixtures.appReleases.contains(app)) {
            return RestReply::error(404, QStringLiteral("not_found"), QStringLiteral("No release is known for that app."));
        }
        return RestReply::json(200, expandTemplates(m_fixtures.appReleases.value(app), templateContext()).toObject());
    }
    return RestReply::error(404, QStringLiteral("not_found"), QStringLiteral("There's no such endpoint."));
}

// ---- sign-ins with other providers

namespace {

// Authorize-page tickets last ten minutes and are good for one exchange.
constexpr std::chrono::minutes ticketLifetime{10};
// At most 1024 tickets are held at once.
constexpr qsizetype maximumTickets = 1024;

QString providerOf(const QString &path) {
    // Splitting "/v1/token/discord/authorize" at "/" gives "", "v1", "token", "discord", ..., so
    // segment 3 is "discord".
    return path.section(QLatin1Char('/'), 3, 3); // "/v1/token/<provider>[/authorize]"
}

QString providerName(const QString &provider) {
    // Anything but "discord" is named Instagram; only those two providers reach here.
    return provider == QLatin1String("discord") ? QStringLiteral("Discord") : QStringLiteral("Instagram");
}

bool isChallenge(const QString &text) {
    // Requires 64 lowercase hex digits, the length of a SHA-256 digest in hex; upper case is
    // refused.
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    return hex.match(text).hasMatch();
}

QString sha256Hex(const QString &text) {
    // Lowercase hex of the SHA-256 of the UTF-8 text, compared with the stored challenge.
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

} // namespace

QString StandIn::linkedLogin(const QString &userId, const QString &provider) const {
    // Empty when the person has connected no login with that provider.
    return m_linkedLogins.value(userId).value(provider);
}

QCoro::Task<QUrl> StandIn::callbackFrom(QNetworkAccessManager &network, QUrl page) {
    QNetworkRequest request(page);
    // Redirects aren't followed, so the 302's Location, the provider callback, can be read; any
    // other status gives an empty URL.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    const platform::HttpResponse answer = co_await platform::send(network, request, "GET");
    co_return answer.status == 302 ? QUrl::fromEncoded(answer.header("Location")) : QUrl();
}

// A person missing from the fixtures gets only the audiences they joined.
QStringList StandIn::allowedAudiences(const Grant &grant) const {
    const User *user = m_fixtures.user(grant.userId);
    QStringList allowed = user ? user->audiences : QStringList();
    // The person's own audience leads the list when it isn't in it already; joined audiences are
    // appended without duplicates.
    if (user && user->audienceId && !allowed.contains(*user->audienceId)) {
        allowed.prepend(*user->audienceId);
    }
    for (const QString &joined : m_joinedAudiences.value(grant.userId)) {
        if (!allowed.contains(joined)) {
            allowed.append(joined);
        }
    }
    return allowed;
}

// Always gives a new full lifetime, even to a grant that had a shorter one.
QJsonObject StandIn::renewedCredential(const Grant &grant) {
    Grant renewed = grant;
    renewed.expiresAt = m_clock->now().addSecs(std::chrono::duration_cast<std::chrono::seconds>(m_fixtures.tokenLifetime).count());
    return credential(renewed);
}

RestReply StandIn::authorizePage(const platform::HttpRequest &request) {
    if (request.method != "GET") {
        return RestReply::error(405, QStringLiteral("method_not_allowed"), QStringLiteral("The sign-in page can only be read."));
    }
    const QString provider = providerOf(request.path);
    const auto query = [&](const QString &name) { return request.query.queryItemValue(name, QUrl::FullyDecoded); };
    const QString challenge = query(QStringLiteral("challenge"));
    // The challenge must be a SHA-256 hex digest; platform and app need only be present.
    if (query(QStringLiteral("platform")).isEmpty() || query(QStringLiteral("app")).isEmpty() || !isChallenge(challenge)) {
        return RestReply::error(400, QStringLiteral("invalid_request"),
                                QStringLiteral("The sign-in page needs the platform, the app and a SHA-256 challenge."));
    }
    // The browser's part is over at once: the first fixture person with a login there approves.
    QUrlQuery callback;
    // The first fixture person with a non-empty login for this provider approves; when there is
    // none, the callback carries error=access_denied.
    const User *approver = nullptr;
    for (const User &user : m_fixtures.users) {
        if (!(provider == QLatin1String("discord") ? user.discord : user.instagram).isEmpty()) {
            approver = &user;
            break;
        }
    }
    if (approver) {
        const QDateTime now = m_clock->now();
        // Expired tickets are purged whenever a new ticket is issued.
        for (auto it = m_tickets.begin(); it != m_tickets.end();) {
            it = it->expiresAt <= now ? m_tickets.erase(it) : std::next(it);
        }
        // A page opened over and over must not grow the stand-in: the oldest ticket makes room.
        if (m_tickets.size() >= maximumTickets) {
            // Evicts the ticket nearest its expiry, which is the oldest one, since every ticket
            // gets the same lifetime.
            m_tickets.erase(std::min_element(m_tickets.begin(), m_tickets.end(),
                                             [](const Ticket &a, const Ticket &b) { return a.expiresAt < b.expiresAt; }));
        }
        // The random ticket maps to the provider, the challenge, the approver and an expiry ten
        // minutes ahead.
        const QString ticket = TokenRegistry::randomText();
        m_tickets.insert(ticket, Ticket{provider, challenge, approver->id, now.addSecs(std::chrono::duration_cast<std::chrono::seconds>(ticketLifetime).count())});
        callback.addQueryItem(QStringLiteral("ticket"), ticket);
    } else {
        callback.addQueryItem(QStringLiteral("error"), QStringLiteral("access_denied"));
    }
    QUrl location;
    // The redirect goes to a custom scheme ending in the provider's name, with host "callback" and
    // the ticket or error as its query.
    location.setScheme(QStringLiteral("corvanta-") + provider);
    location.setHost(QStringLiteral("callback"));
    location.setQuery(callback);
    RestReply reply = RestReply::empty(302);
    reply.headers.append({"Location", location.toEncoded()});
    return reply;
}

RestReply StandIn::signInRoutes(const platform::HttpRequest &request, const std::optional<Grant> &grant, const QJsonObject &body) {
    const auto invalid = [](const QString &message) { return RestReply::error(400, QStringLiteral("invalid_request"), message); };
    // Every provider sign-in needs the device description before anything else.
    if (!isDevice(body)) {
        return invalid(QStringLiteral("The device description is missing."));
    }
    const QString provider = providerOf(request.path);
    // Signs in the first fixture person whose Apple tokens include identity_token. first_name,
    // last_name and host are optional, must be strings when present, and aren't used otherwise.
    if (provider == QLatin1String("apple")) {
        const QString identityToken = bodyText(body, QStringLiteral("identity_token"));
        if (identityToken.isEmpty()) {
            return invalid(QStringLiteral("Sign in with an Apple identity token."));
        }
        for (const QString &key : {QStringLiteral("first_name"), QStringLiteral("last_name"), QStringLiteral("host")}) {
            if (body.contains(key) && !body.value(key).isString()) {
                return invalid(QStringLiteral("%1 must be text.").arg(key));
            }
        }
        for (const User &user : m_fixtures.users) {
            if (user.appleTokens.contains(identityToken)) {
                return RestReply::json(200, credential(userGrant(user, user.audienceId)));
            }
        }
        return RestReply::error(401, QStringLiteral("invalid_login"), QStringLiteral("That Apple sign-in isn't valid for this app."));
    }

    // Discord and Instagram: a ticket from the authorize page and the verifier behind its challenge.
    const QString ticketText = bodyText(body, QStringLiteral("ticket"));
    const QString verifier = bodyText(body, QStringLiteral("verifier"));
    const QJsonValue connectValue = body.value(QStringLiteral("connect"));
    // Discord and Instagram need a ticket, a verifier and a boolean "connect"; a missing or string
    // "connect" is refused.
    if (ticketText.isEmpty() || verifier.isEmpty() || !connectValue.isBool()) {
        return invalid(QStringLiteral("Send the ticket, its verifier and whether to connect."));
    }
    const bool connect = connectValue.toBool();
    // Discord can only connect to an existing account, while Instagram may also sign a person in
    // on its own.
    if (provider == QLatin1String("discord") && !connect) {
        return invalid(QStringLiteral("Discord connects to a signed-in account."));
    }
    if (connect && !grant) {
        return unauthenticated();
    }
    // A device sign-in can't link provider logins.
    if (connect && grant->venueDeviceId) {
        return RestReply::error(403, QStringLiteral("forbidden"), QStringLiteral("A venue device can't connect logins."));
    }
    // A ticket is refused when it is unknown, was issued for the other provider, has expired, or
    // when the SHA-256 of the verifier isn't its challenge. A refused ticket stays, so it can
    // still be used later with the right verifier.
    const auto found = m_tickets.constFind(ticketText);
    if (found == m_tickets.constEnd() || found->provider != provider || found->expiresAt <= m_clock->now() ||
        sha256Hex(verifier) != found->challenge) {
        return RestReply::error(400, QStringLiteral("invalid_ticket"),
                                QStringLiteral("That %1 sign-in didn't finish. Try again.").arg(providerName(provider)));
    }
    const Ticket ticket = *found;
    m_tickets.remove(ticketText); // a ticket is good for one exchange
    // The ticket's person was in the fixtures when the page was opened; the lookup fails only if
    // the fixtures have changed since.
    const User *owner = m_fixtures.user(ticket.userId);
    if (!owner) {
        return RestReply::error(500, QStringLiteral("internal"), QStringLiteral("The ticket's person is missing from the fixtures."));
    }
    const QString login = provider == QLatin1String("discord") ? owner->discord : owner->instagram;
    if (connect) {
        // Connecting records the approver's login under the signed-in person, not the approver,
        // and renews the signed-in credential.
        m_linkedLogins[grant->userId].insert(provider, login);
        return RestReply::json(200, renewedCredential(*grant));
    }
    // Otherwise the ticket's person signs in, scoped to their own audience.
    return RestReply::json(200, credential(userGrant(*owner, owner->audienceId)));
}

// ---- the demo venue

RestReply StandIn::demoVenue(const platform::HttpRequest &request, const Grant &grant, const QJsonObject &body) {
    // Device sign-ins are refused before anything else.
    if (grant.venueDeviceId) {
        return RestReply::error(403, QStringLiteral("forbidden"), QStringLiteral("A venue device has no demo venue."));
    }
    // Needs both a demo venue fixture and its audience in the fixtures.
    const Audience *audience = m_fixtures.demoVenue ? m_fixtures.audience(m_fixtures.demoVenue->audienceId) : nullptr;
    if (!audience) {
        return RestReply::error(404, QStringLiteral("not_found"), QStringLiteral("There's no demo venue here."));
    }
    const QJsonObject document{{QStringLiteral("audience"), audienceJson(*audience)},
                               {QStringLiteral("venue"), m_fixtures.demoVenue->venue}};
    // GET answers 404 until a POST has started the venue.
    if (request.method == "GET") {
        if (!m_demoVenueStarted) {
            return RestReply::error(404, QStringLiteral("not_found"), QStringLiteral("The demo venue hasn't been started."));
        }
        return RestReply::json(200, document);
    }
    if (request.method == "DELETE") {
        // Stopping also removes the demo audience from every person's joined list, including
        // anyone who joined it through an invitation.
        m_demoVenueStarted = false;
        for (QStringList &joined : m_joinedAudiences) {
            joined.removeAll(audience->id);
        }
        return RestReply::empty(204);
    }
    // POST needs "reset" as a boolean. Starting a venue that is already started with reset true
    // counts one reset, and the first start counts none.
    if (!body.value(QStringLiteral("reset")).isBool()) {
        return RestReply::error(400, QStringLiteral("invalid_request"), QStringLiteral("Say whether to reset the demo venue."));
    }
    if (m_demoVenueStarted && body.value(QStringLiteral("reset")).toBool()) {
        ++m_demoVenueResets;
    }
    m_demoVenueStarted = true;
    // Whoever started it may now manage the demo audience.
    QStringList &joined = m_joinedAudiences[grant.userId];
    // Adds the demo audience once to the starter's joined list, which allowedAudiences reads.
    if (!joined.contains(audience->id)) {
        joined.append(audience->id);
    }
    return RestReply::json(200, document);
}

// ---- staff invitations

QString StandIn::inviteStatus(const QString &code) const {
    // Empty for a code the fixtures lack; otherwise the status of the stored state, which is
    // created on first touch.
    return m_fixtures.invite(code) ? m_invites.value(code).status : QString();
}

RestReply StandIn::onboarding(const platform::HttpRequest &request, const std::optional<Grant> &grant, const QJsonObject &body) {
    const auto notFound = []() {
        return RestReply::error(404, QStringLiteral("not_found"), QStringLiteral("That invite code isn't valid."));
    };
    // Segments are read from the target as sent, so that a code holding an escaped "/" stays one code.
    const QByteArray rawPath = request.target.left(request.target.indexOf('?') < 0 ? request.target.size() : request.target.indexOf('?'));
    // "/v1/onboarding/ab%2Fcd/claim" splits into "", "v1", "onboarding", "ab%2Fcd" and "claim",
    // and the code decodes to "ab/cd".
    const QList<QByteArray> segments = rawPath.split('/'); // "", "v1", "onboarding", code, [action]
    // Only the code alone, or the code plus one action, is served; an empty code is not found.
    if (segments.size() < 4 || segments.size() > 5 || segments[3].isEmpty()) {
        return notFound();
    }
    const QString code = QUrl::fromPercentEncoding(segments[3]);
    const QString action = segments.size() == 5 ? QString::fromUtf8(segments[4]) : QString();
    // Each action takes one method: no action is the preview (GET), claim and accept take POST,
    // and matches takes GET.
    static const QHash<QString, QByteArray> methods{{QString(), "GET"},
                                                    {QStringLiteral("claim"), "POST"},
                                                    {QStringLiteral("accept"), "POST"},
                                                    {QStringLiteral("matches"), "GET"}};
    if (!methods.contains(action)) {
        return RestReply::error(404, QStringLiteral("not_found"), QStringLiteral("There's no such endpoint."));
    }
    if (request.method != methods.value(action)) {
        return RestReply::error(405, QStringLiteral("method_not_allowed"), QStringLiteral("That method isn't served here."));
    }
    // An invite whose audience isn't in the fixtures counts as not found.
    const Invite *invite = m_fixtures.invite(code);
    const Audience *audience = invite ? m_fixtures.audience(invite->audienceId) : nullptr;
    if (!audience) {
        return notFound();
    }
    // The state is created the first time a known code is touched, so every later action sees the
    // same status and claimer.
    InviteState &state = m_invites[code];
    const auto preview = [&]() {
        QJsonObject out = expandTemplates(invite->preview, templateContext()).toObject();
        out.insert(QStringLiteral("audience"), audienceJson(*audience));
        out.insert(QStringLiteral("status"), state.status);
        return out;
    };
    // Expiry is read from the expanded preview, so a fixture with "expires_at": "{{now-2h}}" is
    // already expired.
    const QDateTime expires =
        QDateTime::fromString(preview().value(QStringLiteral("expires_at")).toString(), Qt::ISODateWithMs);
    // An accepted invite stays readable after it expires; every other status gets 410.
    if (expires.isValid() && expires <= m_clock->now() && state.status != QLatin1String("accepted")) {
        return RestReply::error(410, QStringLiteral("invite_expired"), QStringLiteral("This invite has expired. Ask for a new one."));
    }
    if (action.isEmpty()) {
        return RestReply::json(200, preview()); // anyone holding the code may look
    }

    // Every action beyond the preview needs a person's sign-in.
    if (!grant) {
        return unauthenticated();
    }
    if (grant->venueDeviceId) {
        return RestReply::error(403, QStringLiteral("forbidden"), QStringLiteral("A venue device can't accept invites."));
    }
    // Once the invite is claimed, only the claimer may claim it, search its matches or accept it.
    if (!state.claimedBy.isEmpty() && state.claimedBy != grant->userId) {
        return RestReply::error(409, QStringLiteral("invite_claimed"), QStringLiteral("Someone else has claimed this invite."));
    }
    if (action == QLatin1String("claim")) {
        // Only a pending invite becomes claimed; claiming again keeps an awaiting_approval status.
        if (state.status == QLatin1String("pending")) {
            state.status = QStringLiteral("claimed");
        }
        state.claimedBy = grant->userId;
        return RestReply::json(200, preview());
    }
    if (action == QLatin1String("matches")) {
        // q must be present but may be empty, and an empty q keeps every match.
        if (!request.query.hasQueryItem(QStringLiteral("q"))) {
            return RestReply::error(400, QStringLiteral("invalid_request"), QStringLiteral("Send the search text as q."));
        }
        const QString q = request.query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded).trimmed();
        QJsonObject out;
        for (const QString &key : {QStringLiteral("places"), QStringLiteral("venues"), QStringLiteral("people")}) {
            QJsonArray kept;
            for (const QJsonValue &match : invite->matches.value(key).toArray()) {
                // Names match by case-insensitive substring in each of the three lists.
                if (match.toObject().value(QStringLiteral("name")).toString().contains(q, Qt::CaseInsensitive)) {
                    kept.append(match);
                }
            }
            out.insert(key, kept);
        }
        return RestReply::json(200, expandTemplates(out, templateContext()).toObject());
    }

    // Accepting.
    if (state.status == QLatin1String("accepted")) {
        return RestReply::error(409, QStringLiteral("invite_used"), QStringLiteral("This invite has been used."));
    }
    // On accepting, the subject starts as the preview's, and a request body may replace it.
    const QJsonObject shown = preview();
    const bool newListing = shown.value(QStringLiteral("kind")).toString() == QLatin1String("new_listing");
    QJsonObject subject = shown.value(QStringLiteral("subject")).toObject();
    if (!request.body.isEmpty()) {
        const QJsonValue matchId = body.value(QStringLiteral("match_id"));
        const QJsonObject listing = body.value(QStringLiteral("listing")).toObject();
        const QString subjectType = subject.value(QStringLiteral("type")).toString(QStringLiteral("Venue"));
        // A non-empty match_id wins over listing.name. The subject's type is the preview
        // subject's, or "Venue" when there is none. Its name comes from any listed match with that
        // id: "venue_id" for places, "id" for venues and people.
        if (matchId.isString() && !matchId.toString().isEmpty()) {
            subject = QJsonObject{{QStringLiteral("type"), subjectType}, {QStringLiteral("id"), matchId.toString()}};
            for (const QString &key : {QStringLiteral("venues"), QStringLiteral("people"), QStringLiteral("places")}) {
                for (const QJsonValue &match : invite->matches.value(key).toArray()) {
                    const QJsonObject m = match.toObject();
                    const QString id = key == QLatin1String("places") ? m.value(QStringLiteral("venue_id")).toString()
                                                                      : m.value(QStringLiteral("id")).toString();
                    if (id == matchId.toString() && m.value(QStringLiteral("name")).isString()) {
                        subject.insert(QStringLiteral("name"), m.value(QStringLiteral("name")));
                    }
                }
            }
        } else if (listing.value(QStringLiteral("name")).isString() && !listing.value(QStringLiteral("name")).toString().isEmpty()) {
            // A described listing gets a fresh id, "listing-new-1", "listing-new-2" and so on,
            // counted across all invites.
            subject = QJsonObject{{QStringLiteral("type"), subjectType},
                                  {QStringLiteral("id"), QStringLiteral("listing-new-%1").arg(++m_newListings)},
                                  {QStringLiteral("name"), listing.value(QStringLiteral("name"))}};
        } else {
            return RestReply::error(400, QStringLiteral("invalid_request"),
                                    QStringLiteral("Name an existing listing (match_id) or describe one (listing.name)."));
        }
    } else if (newListing) {
        // A new_listing invite needs a body that names or describes the listing.
        return RestReply::error(400, QStringLiteral("invalid_request"), QStringLiteral("Choose or describe the listing first."));
    }
    // Accepting claims the invite even while approval is still needed.
    state.claimedBy = grant->userId;
    // Awaiting approval neither joins the audience nor issues a credential; a later accept runs
    // the whole path again.
    if (invite->needsApproval) {
        state.status = QStringLiteral("awaiting_approval");
        return RestReply::json(200, preview());
    }
    if (subject.isEmpty()) {
        return RestReply::error(500, QStringLiteral("internal"), QStringLiteral("The invite's subject is missing from the fixtures."));
    }
    state.status = QStringLiteral("accepted");
    // Joined audiences feed allowedAudiences.
    QStringList &joined = m_joinedAudiences[grant->userId];
    if (!joined.contains(audience->id)) {
        joined.append(audience->id);
    }
    // The role is the invite's own, or else the preview's "access".
    const QString role = invite->role.isEmpty() ? shown.value(QStringLiteral("access")).toString() : invite->role;
    // The new credential keeps the person but is scoped to the invite's audience with that role,
    // and it gets a full new lifetime.
    Grant member = *grant;
    member.audienceId = audience->id;
    member.role = role;
    QJsonObject answer = renewedCredential(member);
    answer.insert(QStringLiteral("status"), state.status);
    answer.insert(QStringLiteral("tenant"), QJsonObject{{QStringLiteral("audience"), audienceJson(*audience)}});
    answer.insert(QStringLiteral("role"), role);
    answer.insert(QStringLiteral("subject"), subject);
    return RestReply::json(200, answer);
}

} // namespace standin
