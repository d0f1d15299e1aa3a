/*
 * Runs GraphQL operations over HTTP for an audience session, with a response cache in front, and
 * probes the schema for the fields of named types. fetchAny is the hub. It builds a cache key when
 * caching applies and serves CacheFirst hits. Otherwise it runs executeOptional, which builds the
 * body, headers and audience path, sends the request and decodes the answer with readAnswer. It
 * then reports timing to the monitor, stores successful bodies, and on a transient failure falls
 * back to a cached entry within the policy's age limit. Schema field sets live in
 * m_schemaFieldCache, keyed by a scope prefix plus the type name, and schemaFields fills misses
 * with one aliased __type query.
 */
#include "AudienceSession.h"

#include "GraphQLCacheKey.h"
#include "GraphQLMonitor.h"

#include "platform/Outcome.h"

#include <QRegularExpression>

#include <cmath>

namespace corvanta {

namespace {

// The query is always sent. Variables and operationName are added only when set, so absent ones
// are never sent as null. Slashes are written escaped.
QByteArray requestBody(const GraphQLOperation &operation) {
    QJsonObject body{{QStringLiteral("query"), operation.document}};
    if (operation.variables) {
        body.insert(QStringLiteral("variables"), toJson(*operation.variables));
    }
    if (operation.operationName) {
        body.insert(QStringLiteral("operationName"), *operation.operationName);
    }
    return json::write(body, {.escapeSlashes = true});
}

// Errors first: an answer with errors fails even when it carries data.
std::any readAnswer(const QByteArray &bytes, const std::function<std::any(const json::Value &)> &decoder) {
    // root sits outside the first try so the second block can read data from it. A graphQL error
    // thrown in the first block is not a DecodingError, so it passes the catch untouched.
    std::optional<json::Value> root;
    try {
        root = json::Value::parse(bytes);
        const auto errors = GraphQLErrors::fromJson(*root);
        // An errors member holding an empty list counts as no errors.
        if (errors.errors && !errors.errors->empty()) {
            throw CorvantaError::graphQL(*errors.errors);
        }
    } catch (const json::DecodingError &error) {
        throw CorvantaError::decoding(error.description());
    }
    try {
        // A missing data member fails as a decoding error. Decoding errors from decoder are
        // rewrapped the same way, while any other exception from decoder passes through.
        const auto data = root->object().optional(QStringLiteral("data"));
        if (!data) {
            throw CorvantaError::decoding(QStringLiteral("The response had no data."));
        }
        return decoder(*data);
    } catch (const json::DecodingError &error) {
        throw CorvantaError::decoding(error.description());
    }
}

// Turns a captured exception into the text sent to the monitor, trying the more specific types
// first. Anything not caught by a typed clause gets a fixed message.
QString describeFailure(const std::exception_ptr &failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const CorvantaError &error) {
        return error.message();
    } catch (const json::EncodingError &error) {
        return error.detail();
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("The operation failed.");
    }
}

} // namespace

// Decides whether a failure may fall back to cached data. Any embedded error coded undefinedField
// or undefinedType marks a schema mismatch and is never transient, even inside a graphQL error.
bool isTransientFailure(const CorvantaError &error) {
    for (const auto &graphQLError : error.errors()) {
        const auto code = graphQLError.code();
        if (code == QStringLiteral("undefinedField") || code == QStringLiteral("undefinedType")) {
            return false;
        }
    }
    const QString &code = error.code();
    if (code == CorvantaError::Code::network || code == CorvantaError::Code::internal ||
        code == CorvantaError::Code::decoding || code == CorvantaError::Code::graphQL ||
        code == CorvantaError::Code::rateLimited) {
        return true;
    }
    if (code == CorvantaError::Code::http) {
        // A missing status counts as transient, as do 408 and any 5xx. So 503 falls back, while
        // 404 or 401 do not.
        return !error.status() || *error.status() == 408 || *error.status() >= 500;
    }
    return false;
}

// Sends one Completed HTTP event whose duration is the monotonic time elapsed since start,
// converted to nanoseconds. error is the failure text, or none on success. Without a monitor
// nothing is sent.
void AudienceSession::report(const QString &type, const std::optional<QString> &name, const GraphQLEndpoint &endpoint,
                             platform::Milliseconds start, const std::optional<QString> &error) {
    if (!m_monitor) {
        return;
    }
    GraphQLOperationEvent event;
    event.kind = GraphQLOperationEvent::Kind::Completed;
    event.name = name;
    event.type = type;
    event.transport = GraphQLOperationEvent::Transport::Http;
    event.endpoint = endpoint;
    event.duration = std::chrono::duration_cast<std::chrono::nanoseconds>(m_clock->monotonic() - start);
    event.error = error;
    m_monitor->recordOperation(event);
}

QCoro::Task<AudienceSession::Attempt> AudienceSession::executeOptional(GraphQLOperation operation, DataDecoder decoder,
                                                                       QString type, std::optional<QString> name,
                                                                       platform::CancellationToken cancel) {
    // The credential picks the base URL. The audience id is awaited only for endpoints that take
    // one.
    const auto credential = loadCredentialOrNone();
    std::optional<QString> audience;
    if (!operation.endpoint.isAudienceless()) {
        audience = co_await audienceID();
    }
    const QByteArray body = requestBody(operation);
    // Operation type and name also travel as headers. The name header is left out when the
    // document has no operation name.
    std::map<QString, QString> headers{{QStringLiteral("X-APOLLO-OPERATION-TYPE"), type}};
    if (name) {
        headers.emplace(QStringLiteral("X-APOLLO-OPERATION-NAME"), *name);
    }
    // The audience id stands as exactly one path segment, whatever it holds.
    const QString path = operation.endpoint.path(audience ? std::optional(encodePathSegment(*audience)) : std::nullopt);
    APIRequest request{QStringLiteral("POST"), path, {}, body, true, std::move(headers)};
    const QUrl base = m_configuration.resolvedBaseURL(credential);
    // The raw bytes are kept in the Attempt so fetchAny can cache the answer verbatim. readAnswer
    // throws on GraphQL errors, so an Attempt exists only for an answer that decoded.
    const QByteArray bytes = co_await requestRefreshing(std::move(request), base, cancel);
    std::any value = readAnswer(bytes, decoder);
    co_return Attempt{std::move(value), bytes};
}

QCoro::Task<AudienceSession::AnyResult> AudienceSession::fetchAny(GraphQLOperation operation, DataDecoder decoder,
                                                                  std::optional<GraphQLCachePolicy> policyArgument,
                                                                  std::optional<QString> customCacheKey,
                                                                  platform::CancellationToken cancel) {
    // parsed supplies the operation type and name used for the cache decision, the headers and the
    // report.
    const auto parsed = GraphQLOperationEvent::parseOperation(operation.document, operation.operationName);
    const GraphQLCachePolicy policy = policyArgument.value_or(m_defaultCachePolicy);

    std::optional<QString> key;
    // A key is built only when there is a cache, the policy is not NetworkOnly, and the operation
    // is a query or the caller gave its own key. A mutation is therefore cached only under a
    // custom key.
    if (m_cache && policy.kind() != GraphQLCachePolicy::Case::NetworkOnly &&
        (parsed.type == QLatin1String("query") || customCacheKey)) {
        try {
            key = co_await cacheKey(operation.document, operation.variables, operation.endpoint, customCacheKey);
        } catch (...) {
            // A key that cannot be built simply disables caching for this call rather than failing
            // it.
            key.reset(); // no cache for this fetch; the attempt meets the same failure if it matters
        }
    }

    // Only CacheFirst answers from cache before the network, and only within freshFor. A miss or a
    // stale entry falls through to the request.
    if (key && policy.kind() == GraphQLCachePolicy::Case::CacheFirst) {
        if (auto cached = decodeCachedAny(*key, decoder, std::nullopt, policy.freshFor())) {
            co_return std::move(*cached);
        }
    }

    const platform::Milliseconds start = m_clock->monotonic();
    // capture holds the failure instead of throwing it, so the report below runs for success and
    // failure alike.
    platform::Outcome<Attempt> outcome =
        co_await platform::capture(executeOptional(operation, decoder, parsed.type, parsed.name, cancel));
    const std::exception_ptr failure = outcome.error();
    report(parsed.type, parsed.name, operation.endpoint, start,
           failure ? std::optional(describeFailure(failure)) : std::nullopt);

    if (!failure) {
        Attempt attempt = outcome.take();
        const QDateTime now = m_clock->now();
        if (key && m_cache) {
            // The answer is stored with the same time that the result carries as its timestamp.
            m_cache->store(GraphQLCacheEntry{*key, attempt.body, now});
        }
        co_return AnyResult{std::move(attempt.value), GraphQLResultSource::Network, now, std::nullopt};
    }

    // Without a key there is nothing to fall back on.
    if (!key) {
        std::rethrow_exception(failure);
    }
    double limit = 0;
    // NetworkFirst and CacheFirst fall back to entries up to maxAge old. NetworkOnly and Refresh
    // never fall back, though Refresh still stored fresh answers above.
    switch (policy.kind()) {
    case GraphQLCachePolicy::Case::NetworkFirst:
    case GraphQLCachePolicy::Case::CacheFirst: limit = policy.maxAge(); break;
    case GraphQLCachePolicy::Case::NetworkOnly:
    case GraphQLCachePolicy::Case::Refresh: std::rethrow_exception(failure);
    }
    std::optional<CorvantaError> error;
    // Only a CorvantaError may fall back. Any other exception type keeps error empty and is
    // rethrown as it was.
    try {
        std::rethrow_exception(failure);
    } catch (const CorvantaError &e) {
        error = e;
    } catch (...) {
    }
    if (!error || !isTransientFailure(*error)) {
        std::rethrow_exception(failure);
    }
    // The fallback carries the error so the caller can tell a cached answer served after a
    // failure. A missing, too old or undecodable entry rethrows the original failure.
    if (auto fallback = decodeCachedAny(*key, decoder, error, limit)) {
        co_return std::move(*fallback);
    }
    std::rethrow_exception(failure);
}

QCoro::Task<QString> AudienceSession::cacheKey(QString document, std::optional<GraphQLVariables> variables,
                                               GraphQLEndpoint endpoint, std::optional<QString> customKey) {
    // The key is made from the resolved base URL, the audience, the credential's user id, the
    // encoded path, the document, the variables and the custom key. It mirrors what
    // executeOptional would send.
    const auto credential = loadCredentialOrNone();
    std::optional<QString> audience;
    if (!endpoint.isAudienceless()) {
        audience = co_await audienceID();
    }
    const QUrl base = m_configuration.resolvedBaseURL(credential);
    const QString path = endpoint.path(audience ? std::optional(encodePathSegment(*audience)) : std::nullopt);
    const std::optional<QString> user = credential ? std::optional(credential->userId) : std::nullopt;
    co_return GraphQLCacheKey::make(base, audience, user, path, document, variables, customKey);
}

std::optional<AudienceSession::AnyResult> AudienceSession::decodeCachedAny(const QString &key, const DataDecoder &decoder,
                                                                          const std::optional<CorvantaError> &error,
                                                                          double maxAge) const {
    if (!m_cache) {
        return std::nullopt;
    }
    const auto entry = m_cache->entry(key);
    if (!entry) {
        return std::nullopt;
    }
    // Age is in seconds from storedAt to now, so an entry stored 30.5 s ago has age 30.5.
    const double age = static_cast<double>(entry->storedAt.msecsTo(m_clock->now())) / 1000.0;
    // The negated comparison rejects a NaN age as well. With maxAge 60, an entry exactly 60 s old
    // still serves, but one 60.001 s old does not.
    if (std::isnan(maxAge) || !(maxAge >= age)) {
        return std::nullopt;
    }
    // Any failure reading or decoding the stored body means no cached result rather than an error.
    try {
        const auto data = json::Value::parse(entry->body).object().optional(QStringLiteral("data"));
        if (!data) {
            return std::nullopt;
        }
        return AnyResult{decoder(*data), GraphQLResultSource::Cache, entry->storedAt, error};
    } catch (...) {
        return std::nullopt;
    }
}

// ---- schema probing ----

QCoro::Task<QString> AudienceSession::schemaScope(GraphQLEndpoint endpoint) {
    // Audience-bound endpoints are prefixed with the audience id, and audienceless ones with "-".
    // For example, audience A1 gives "A1|" followed by the endpoint's raw value and "|", so
    // schemas of different audiences and endpoints never share entries.
    QString scope = QStringLiteral("-");
    if (!endpoint.isAudienceless()) {
        scope = co_await audienceID();
    }
    co_return scope + QLatin1Char('|') + endpoint.rawValue() + QLatin1Char('|');
}

// Only types cached with at least one field are returned. A type the probe found absent, stored as
// an empty set, is left out of the map rather than mapped to nothing.
SchemaFieldMap AudienceSession::knownFields(const QString &prefix, const QStringList &typeNames) const {
    SchemaFieldMap out;
    for (const QString &name : typeNames) {
        const auto it = m_schemaFieldCache.find(prefix + name);
        if (it != m_schemaFieldCache.end() && !it->second.isEmpty()) {
            out[name] = it->second;
        }
    }
    return out;
}

namespace {
// Reads the probe's data, one member per alias. A null or missing __type, or one without fields,
// is recorded as none; otherwise each field's name goes into the set.
struct ProbeAnswer {
    std::map<QString, std::optional<QSet<QString>>> types; // alias → field names, none when absent
    static ProbeAnswer fromJson(const json::Value &value) {
        ProbeAnswer answer;
        const auto object = value.object();
        for (const QString &alias : object.keys()) {
            const auto type = object.optional(alias);
            if (!type) {
                answer.types[alias] = std::nullopt;
                continue;
            }
            const auto fields = type->object().optional(QStringLiteral("fields"));
            if (!fields) {
                answer.types[alias] = std::nullopt;
                continue;
            }
            QSet<QString> names;
            const auto list = fields->array();
            for (qsizetype i = 0; i < list.size(); ++i) {
                names.insert(list.at(i).object().get<QString>(QStringLiteral("name")));
            }
            answer.types[alias] = names;
        }
        return answer;
    }
};

bool isGraphQLName(const QString &name) {
    // Anchored, so the whole name must match: "User" and "_x1" pass, while "1User", "User!" or
    // text with quotes or spaces fail.
    static const QRegularExpression pattern(QStringLiteral("^[_A-Za-z][_0-9A-Za-z]*$"));
    return pattern.match(name).hasMatch();
}
} // namespace

QCoro::Task<SchemaFieldMap> AudienceSession::schemaFields(QStringList typeNames, GraphQLEndpoint endpoint) {
    // Names are written into the probe's text: anything but a plain GraphQL name is refused before
    // a request is built, so a caller's text can never change what the document asks.
    for (const QString &name : typeNames) {
        if (!isGraphQLName(name)) {
            throw CorvantaError(CorvantaError::Code::invalid,
                                QStringLiteral("\"%1\" isn't a GraphQL type name.").arg(name));
        }
    }
    // Only names not yet cached in this scope are probed, each once even if repeated. Sorting
    // makes the alias numbering, and so the document, the same for the same names in any order.
    const QString prefix = co_await schemaScope(endpoint);
    QStringList missing;
    for (const QString &name : typeNames) {
        if (m_schemaFieldCache.find(prefix + name) == m_schemaFieldCache.end() && !missing.contains(name)) {
            missing.append(name);
        }
    }
    std::sort(missing.begin(), missing.end());
    if (missing.isEmpty()) {
        co_return knownFields(prefix, typeNames);
    }
    QStringList selections;
    for (qsizetype i = 0; i < missing.size(); ++i) {
        // Each missing type gets alias tN by its index, so answers map back by index. For missing
        // [Post, User], t0 asks for Post and t1 for User.
        selections.append(QStringLiteral("t%1: __type(name: \"%2\") { fields(includeDeprecated: true) { name } }")
                              .arg(i)
                              .arg(missing[i]));
    }
    GraphQLOperation probe{QStringLiteral("query SchemaFields { ") + selections.join(QLatin1Char(' ')) + QStringLiteral(" }"),
                           std::nullopt, QStringLiteral("SchemaFields"), endpoint};
    // A failed probe propagates and caches nothing.
    const GraphQLResult<ProbeAnswer> answer = co_await fetch<ProbeAnswer>(std::move(probe));
    for (qsizetype i = 0; i < missing.size(); ++i) {
        const auto it = answer.value.types.find(QStringLiteral("t%1").arg(i));
        const bool found = it != answer.value.types.end() && it->second;
        // A type the server lacks is cached as an empty set. It is then never probed again, but
        // knownFields leaves it out.
        m_schemaFieldCache[prefix + missing[i]] = found ? *it->second : QSet<QString>();
    }
    co_return knownFields(prefix, typeNames);
}

// Answers from the cache only and never sends a request. It returns none as soon as any name has
// never been probed in this scope.
QCoro::Task<std::optional<SchemaFieldMap>> AudienceSession::knownSchemaFields(QStringList typeNames,
                                                                              GraphQLEndpoint endpoint) {
    const QString prefix = co_await schemaScope(endpoint);
    for (const QString &name : typeNames) {
        if (m_schemaFieldCache.find(prefix + name) == m_schemaFieldCache.end()) {
            co_return std::nullopt;
        }
    }
    co_return knownFields(prefix, typeNames);
}

// ---- account ----

namespace {
// A missing deleteAccount payload leaves deleted unset, which deleteAccount reads as false.
struct DeleteAccountData {
    std::optional<bool> deleted;
    static DeleteAccountData fromJson(const json::Value &value) {
        const auto payload = value.object().optional(QStringLiteral("deleteAccount"));
        if (!payload) {
            return {};
        }
        return DeleteAccountData{payload->object().get<bool>(QStringLiteral("deleted"))};
    }
};

struct ConnectedDiscordData {
    std::optional<bool> signedInWithDiscord;
    std::optional<QString> discordUsername;
    // hasSelf tells a missing me or self apart from a self whose two fields are both absent.
    bool hasSelf = false;
    static ConnectedDiscordData fromJson(const json::Value &value) {
        ConnectedDiscordData out;
        const auto me = value.object().optional(QStringLiteral("me"));
        if (!me) {
            return out;
        }
        const auto self = me->object().optional(QStringLiteral("self"));
        if (!self) {
            return out;
        }
        const auto o = self->object();
        out.hasSelf = true;
        out.signedInWithDiscord = o.getOptional<bool>(QStringLiteral("signedInWithDiscord"));
        out.discordUsername = o.getOptional<QString>(QStringLiteral("discordUsername"));
        return out;
    }
};
} // namespace

QCoro::Task<bool> AudienceSession::deleteAccount() {
    GraphQLOperation mutation{
        QStringLiteral("mutation DeleteAccount($confirm: Boolean!) { deleteAccount(input: { confirm: $confirm }) { deleted } }"),
        GraphQLVariables{{QStringLiteral("confirm"), true}}, QStringLiteral("DeleteAccount"), GraphQLEndpoint::graphql()};
    const GraphQLResult<DeleteAccountData> result = co_await fetch<DeleteAccountData>(std::move(mutation));
    const bool deleted = result.value.deleted.value_or(false);
    // The session is torn down only when the server confirms deletion. A false or missing answer
    // leaves the user signed in, and a failed request throws before this point.
    if (deleted) {
        // A failure removing the stored credential is ignored, so the signed-in state and cache
        // are still cleared and SignedOut is still sent.
        try {
            m_credentialStore->remove();
        } catch (const std::exception &) {
        }
        clearSignedInState();
        clearCache();
        m_events->yield(SessionEvent::SignedOut);
    }
    co_return deleted;
}

QCoro::Task<std::optional<ConnectedDiscord>> AudienceSession::connectedDiscord() {
    GraphQLOperation query{QStringLiteral("query ConnectedDiscord { me { self { signedInWithDiscord discordUsername } } }"),
                           std::nullopt, QStringLiteral("ConnectedDiscord"), GraphQLEndpoint::graphql()};
    try {
        const GraphQLResult<ConnectedDiscordData> result = co_await fetch<ConnectedDiscordData>(std::move(query));
        // No self, or a self not signed in with Discord, reads as not connected. A connected
        // account may still have no username.
        if (!result.value.hasSelf || result.value.signedInWithDiscord != true) {
            co_return std::nullopt;
        }
        co_return ConnectedDiscord{result.value.discordUsername};
    } catch (const CorvantaError &error) {
        // A server that answers with an undefinedField or a GraphQL error reads as not connected.
        // Network and other failures are rethrown.
        if (error.code() == QStringLiteral("undefinedField") || error.code() == CorvantaError::Code::graphQL) {
            co_return std::nullopt;
        }
        throw;
    }
}

} // namespace corvanta
