/*
 * Sends the session's REST requests, signs people in and out, and runs the Discord and review-code
 * sign-ins. makeRequest builds a QNetworkRequest, send transmits it and rejects answers that are
 * not HTTP, and requestRefreshing adds the signed-in rules on top: it uses the stored token,
 * refreshes it when it is near expiry, and ends the session on a 401. Each sign-in path serializes
 * a body, passes it through signInWithBody and signIn, and hands the returned credential to
 * storeCredential. The signed-in state is whatever the credential store holds. Beside it, the
 * session keeps three derived fields: the resolved audience id, the schema field cache and the
 * time of the last refresh attempt. For Discord, discordConnection pairs a fresh verifier with an
 * authorize URL that carries its SHA-256 challenge, and connectDiscord later sends that verifier
 * together with the ticket parsed from the callback.
 */
#include "AudienceSession.h"

#include "CorvantaSDK.h"
#include "ISO8601.h"
#include "OptionalURL.h"
#include "PlatformHeaders.h"

#include <QCryptographicHash>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QRandomGenerator>
#include <QUrlQuery>

Q_LOGGING_CATEGORY(lcSession, "audiencecore.session")

namespace corvanta {

namespace {

constexpr qint64 refreshWindowSeconds = 2592000; // 30 days
// The minimum gap between two refresh attempts, measured from m_refreshAttemptedAt. An hour, in
// seconds.
constexpr qint64 refreshRetrySeconds = 3600;
// requestRefreshing compares a request's path with this one, so the refresh request itself never
// starts another refresh.
const QString refreshPath = QStringLiteral("/v1/token/refresh");

// Prefers a KeychainError's own text over what(); the result becomes the message of a STORAGE
// error.
QString describe(const std::exception &error) {
    if (const auto *keychain = dynamic_cast<const KeychainError *>(&error)) {
        return keychain->text();
    }
    return QString::fromUtf8(error.what());
}

// Inclusive 2xx range: 204 passes, while 199 and 300 do not.
bool isSuccess(int status) { return status >= 200 && status <= 299; }

} // namespace

// ---- bodies ----

QJsonObject SignInRequest::toJson() const {
    // Only the optionals that hold a value become keys. "device" is written in every case.
    QJsonObject o;
    if (facebookToken) o.insert(QStringLiteral("facebook_token"), *facebookToken);
    if (code) o.insert(QStringLiteral("code"), *code);
    if (redirectURI) o.insert(QStringLiteral("redirect_uri"), *redirectURI);
    if (host) o.insert(QStringLiteral("host"), *host);
    if (facebookAppID) o.insert(QStringLiteral("facebook_app_id"), *facebookAppID);
    o.insert(QStringLiteral("device"), device.toJson());
    if (connect) o.insert(QStringLiteral("connect"), *connect);
    return o;
}

// Unlike SignInRequest, identity_token is a plain string and is written in every case.
QJsonObject AppleSignInRequest::toJson() const {
    QJsonObject o{{QStringLiteral("identity_token"), identityToken}};
    if (firstName) o.insert(QStringLiteral("first_name"), *firstName);
    if (lastName) o.insert(QStringLiteral("last_name"), *lastName);
    if (host) o.insert(QStringLiteral("host"), *host);
    o.insert(QStringLiteral("device"), device.toJson());
    return o;
}

// ---- construction ----

AudienceSession::AudienceSession(CorvantaConfiguration configuration, std::shared_ptr<CredentialStore> credentialStore,
                                 std::shared_ptr<QNetworkAccessManager> network, std::shared_ptr<GraphQLMonitor> monitor,
                                 std::shared_ptr<GraphQLCache> cache, GraphQLCachePolicy defaultCachePolicy,
                                 std::shared_ptr<platform::Clock> clock, QObject *parent)
    : QObject(parent), m_configuration(std::move(configuration)), m_events(SessionEventBroadcaster::make()),
      m_credentialStore(std::move(credentialStore)),
      m_network(network ? std::move(network) : std::make_shared<QNetworkAccessManager>()),
      m_monitor(std::move(monitor)), m_cache(std::move(cache)),
      m_defaultCachePolicy(m_cache ? defaultCachePolicy : GraphQLCachePolicy::networkOnly()),
      m_clock(clock ? std::move(clock) : platform::Clock::system()) {
    // Runs in the body, after every member is initialized, because pruning reads the cache and the
    // default policy. Without a cache, that policy was forced to network-only above.
    pruneCache();
}

// Finishing the broadcaster ends the streams handed out by events(), so their readers stop instead
// of waiting forever.
AudienceSession::~AudienceSession() { m_events->finish(); }

// ---- state ----

platform::AsyncStream<SessionEvent> AudienceSession::events() { return m_events->stream(); }

// Only std::exception is swallowed. Anything else thrown by the store still propagates.
std::optional<Credential> AudienceSession::loadCredentialOrNone() const {
    try {
        return m_credentialStore->load();
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// A store whose load fails counts as signed out.
bool AudienceSession::isSignedIn() const { return loadCredentialOrNone().has_value(); }

std::optional<Credential> AudienceSession::credential() const { return m_credentialStore->load(); }

// Unlike isSignedIn, a failing load throws here instead of reading as no token.
std::optional<QString> AudienceSession::accessToken() const {
    const auto stored = m_credentialStore->load();
    if (!stored) {
        return std::nullopt;
    }
    return stored->token;
}

// The save comes first. If it throws, the derived state, the log line and the SignedIn event are
// all skipped. A CorvantaError passes through unchanged; any other std::exception is wrapped as
// STORAGE.
void AudienceSession::storeCredential(const Credential &credential, const char *method) {
    try {
        m_credentialStore->save(credential);
    } catch (const CorvantaError &) {
        throw;
    } catch (const std::exception &error) {
        throw CorvantaError::storage(describe(error));
    }
    // These values were derived while a different credential, or none, was stored, so they must be
    // worked out again.
    m_resolvedAudienceID.reset();
    m_schemaFieldCache.clear();
    qCInfo(lcSession) << "signed in with" << method;
    m_events->yield(SessionEvent::SignedIn);
}

// Touches neither the store nor the events; signOut handles those itself.
void AudienceSession::clearSignedInState() {
    m_resolvedAudienceID.reset();
    m_schemaFieldCache.clear();
}

// ---- REST ----

AudienceSession::BuiltRequest AudienceSession::makeRequest(const APIRequest &request, const std::optional<QString> &token,
                                                           const QUrl &baseURL) const {
    // The base URL must be absolute, because the request path is appended to its path.
    if (!baseURL.isValid() || baseURL.isEmpty() || baseURL.isRelative()) {
        throw CorvantaError::missingConfiguration(QStringLiteral("the base URL is invalid"));
    }
    QString prefix = baseURL.path(QUrl::FullyEncoded);
    if (prefix.endsWith(QLatin1Char('/'))) {
        prefix.chop(1);
    }
    QString path = request.path;
    if (!path.startsWith(QLatin1Char('/'))) {
        path.prepend(QLatin1Char('/'));
    }
    QUrl url = baseURL;
    // Any fragment the base URL carried is dropped.
    url.setFragment(QString());
    // Tolerant: characters a path cannot hold are escaped, escapes already made stay as they are.
    url.setPath(prefix + path, QUrl::TolerantMode);
    // With no items, the query is removed entirely, including any the base URL had.
    if (request.queryItems.isEmpty()) {
        url.setQuery(nullptr);
    } else {
        QUrlQuery query;
        for (const auto &[name, value] : request.queryItems) {
            if (value) {
                // An empty value still goes out as "name=": a null text would drop the "=".
                QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(*value));
                if (encoded.isNull()) {
                    encoded = QLatin1String("");
                }
                query.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(name)), encoded);
            } else {
                // A value that is absent sends the name alone, without "=".
                query.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(name)), QString());
            }
        }
        // StrictMode applies because the text is already fully encoded.
        url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    }
    if (!url.isValid()) {
        throw CorvantaError::missingConfiguration(QStringLiteral("couldn't build a URL for ") + request.path);
    }
    QNetworkRequest out(url);
    // The timeout is in milliseconds; a value of one minute becomes 60000.
    out.setTransferTimeout(static_cast<int>(m_transferTimeout.count()));
    out.setRawHeader("Accept", "application/json");
    std::optional<QString> bearer;
    // A bearer is sent only on authenticated requests. An explicit token wins over the stored one,
    // and a failing store load sends no bearer at all.
    if (request.authenticated) {
        if (token) {
            bearer = token;
        } else if (const auto stored = loadCredentialOrNone()) {
            bearer = stored->token;
        }
    }
    applyPlatformHeaders(m_configuration.environment, bearer, out);
    // Set after the platform headers, so a caller's header replaces one of the same name.
    for (const auto &[name, value] : request.headers) {
        out.setRawHeader(name.toUtf8(), value.toUtf8());
    }
    // Set last, so a request with a body always goes out as JSON, whatever Content-Type the caller
    // gave.
    if (request.body) {
        out.setRawHeader("Content-Type", "application/json");
    }
    // A request without a body sends an empty byte array.
    return BuiltRequest{out, request.method.toUtf8(), request.body.value_or(QByteArray())};
}

QCoro::Task<platform::HttpResponse> AudienceSession::send(APIRequest request, std::optional<QString> token,
                                                          std::optional<QUrl> baseURL, platform::CancellationToken cancel) {
    const QUrl base = baseURL.value_or(m_configuration.baseURL);
    const BuiltRequest built = makeRequest(request, token, base);
    platform::HttpResponse response;
    try {
        // Only transport failures become NETWORK errors; other exceptions pass through unchanged.
        response = co_await platform::send(*m_network, built.request, built.method, built.body, cancel);
    } catch (const platform::UrlError &error) {
        throw CorvantaError::network(error);
    }
    // A status of 0 means no HTTP status line came back.
    if (response.status == 0) {
        throw CorvantaError::decoding(QStringLiteral("The response wasn't HTTP."));
    }
    co_return response;
}

QCoro::Task<QByteArray> AudienceSession::requestRefreshing(APIRequest request, QUrl baseURL,
                                                           platform::CancellationToken cancel) {
    // Unauthenticated requests keep the token empty, so a 401 on them never ends the session.
    std::optional<QString> token;
    if (request.authenticated) {
        const auto stored = loadCredentialOrNone();
        if (!stored) {
            throw CorvantaError::notSignedIn();
        }
        token = stored->token;
        if (request.path != refreshPath) {
            const QDateTime now = m_clock->now();
            // A refresh is due when the credential has an expiry, is not a venue device's, and has
            // fewer than 30 days left. This includes credentials already expired, where secsTo is
            // negative. An expiry 10 days away gives 864000 < 2592000, so a refresh is due.
            const bool due = stored->expiresAt && !stored->venueDeviceId &&
                             now.secsTo(*stored->expiresAt) < refreshWindowSeconds;
            // An attempt 20 minutes ago gives 1200 < 3600, so no second attempt is made until an
            // hour has passed.
            const bool triedRecently = m_refreshAttemptedAt && m_refreshAttemptedAt->secsTo(now) < refreshRetrySeconds;
            if (due && !triedRecently) {
                // Recorded before the wait, so a request that starts meanwhile does not refresh again.
                m_refreshAttemptedAt = m_clock->now();
                try {
                    const Credential refreshed = co_await refreshToken(cancel);
                    token = refreshed.token;
                } catch (...) {
                    // A failed refresh leaves no trace: the request goes ahead with the old token.
                }
            }
        }
    }
    // The token is passed explicitly, so the refreshed one is used without reading the store
    // again.
    const platform::HttpResponse response = co_await send(request, token, baseURL, cancel);
    if (isSuccess(response.status)) {
        co_return response.body;
    }
    // The session ends only if the rejected token is still the stored one; endSessionIfCurrent
    // compares them.
    if (response.status == 401 && token) {
        endSessionIfCurrent(token);
        throw CorvantaError::unauthenticated();
    }
    throw CorvantaError::fromStatus(response.status, response.body);
}

QCoro::Task<QByteArray> AudienceSession::request(APIRequest request, platform::CancellationToken cancel) {
    // Uses the configured base URL. refreshToken uses the one resolved from the credential.
    co_return co_await requestRefreshing(std::move(request), m_configuration.baseURL, cancel);
}

QCoro::Task<Credential> AudienceSession::refreshToken(platform::CancellationToken cancel) {
    const auto stored = loadCredentialOrNone();
    if (!stored) {
        throw CorvantaError::notSignedIn();
    }
    // The base URL is resolved for the stored credential, and the refresh is posted there.
    const QUrl base = m_configuration.resolvedBaseURL(stored);
    // Requests are named before they are awaited: GCC 12 destroys a braced temporary in a
    // co_await expression twice.
    APIRequest refresh{QStringLiteral("POST"), refreshPath, {}, std::nullopt, true, {}};
    // This goes through requestRefreshing with the refresh path, so there is no nested refresh. A
    // 401 here still ends the session.
    const QByteArray body = co_await requestRefreshing(std::move(refresh), base, cancel);
    const Credential refreshed = decode<Credential>(body);
    // Unlike storeCredential, this keeps the derived state and yields no event; a save failure
    // becomes STORAGE.
    try {
        m_credentialStore->save(refreshed);
    } catch (const std::exception &error) {
        throw CorvantaError::storage(describe(error));
    }
    qCInfo(lcSession) << "token refreshed";
    co_return refreshed;
}

// Returns true only when the given token matched the stored one and the session was ended.
bool AudienceSession::endSessionIfCurrent(const std::optional<QString> &token, const char *why) {
    if (!token) {
        return false;
    }
    const auto stored = loadCredentialOrNone();
    if (!stored || stored->token != *token) {
        return false;
    }
    try {
        // A failed removal is ignored. The local state is still cleared and the event still
        // yielded.
        m_credentialStore->remove();
    } catch (const std::exception &) {
    }
    m_resolvedAudienceID.reset();
    qCInfo(lcSession) << "session ended:" << why;
    m_events->yield(SessionEvent::SessionEnded);
    return true;
}

std::optional<QUrl> AudienceSession::url(const std::optional<QString> &text) const {
    const auto reference = optionalURL(text);
    if (!reference) {
        return std::nullopt;
    }
    // A relative reference is resolved against the configured base URL; an absolute one stands as
    // it is.
    return m_configuration.baseURL.resolved(*reference);
}

// ---- sign-in ----

QCoro::Task<SignInResult> AudienceSession::signIn(QString path, QByteArray body, bool connect, const char *method) {
    // Connecting an account adds it to the signed-in person, so only that request carries the token.
    APIRequest request{QStringLiteral("POST"), path, {}, body, connect, {}};
    // Uses send, not requestRefreshing, so no refresh runs and a 401 maps to signInRejected
    // instead of ending a session.
    const platform::HttpResponse response = co_await send(std::move(request));
    if (isSuccess(response.status)) {
        const Credential credential = decode<Credential>(response.body);
        storeCredential(credential, method);
        co_return SignInResult{credential};
    }
    // An undecodable 400 body becomes signInFailed without a message. Only unsupported_api_version
    // takes the generic status path.
    if (response.status == 400) {
        std::optional<RESTErrorBody> error;
        try {
            error = json::decode<RESTErrorBody>(response.body);
        } catch (const json::DecodingError &) {
        }
        if (error && error->error == QStringLiteral("unsupported_api_version")) {
            throw CorvantaError::fromStatus(response.status, response.body);
        }
        throw CorvantaError::signInFailed(error ? error->detailMessage() : std::nullopt);
    }
    if (response.status == 401) {
        throw CorvantaError::signInRejected();
    }
    throw CorvantaError::fromStatus(response.status, response.body);
}

QCoro::Task<SignInResult> AudienceSession::signInWithBody(QString path, QJsonObject body, bool connect,
                                                          const char *method) {
    co_return co_await signIn(path, json::write(body), connect, method);
}

QCoro::Task<SignInResult> AudienceSession::signInWithFacebook(QString facebookToken, DeviceDescription device) {
    // Positional in SignInRequest's field order: facebookToken, code, redirectURI, host,
    // facebookAppID, device, connect.
    SignInRequest body{facebookToken, std::nullopt, std::nullopt, m_configuration.host, m_configuration.facebookAppID,
                       device, std::nullopt};
    co_return co_await signInWithBody(QStringLiteral("/v1/token"), body.toJson(), false, "Facebook");
}

QCoro::Task<SignInResult> AudienceSession::signInWithCode(QString code, QString redirectURI, DeviceDescription device) {
    SignInRequest body{std::nullopt, code, redirectURI, m_configuration.host, m_configuration.facebookAppID, device,
                       std::nullopt};
    co_return co_await signInWithBody(QStringLiteral("/v1/token"), body.toJson(), false, "an authorization code");
}

QCoro::Task<SignInResult> AudienceSession::connectWithCode(QString code, QString redirectURI, DeviceDescription device) {
    // connect is set both in the body and as the request's authenticated flag, so the current
    // token goes along.
    SignInRequest body{std::nullopt, code, redirectURI, m_configuration.host, m_configuration.facebookAppID, device, true};
    co_return co_await signInWithBody(QStringLiteral("/v1/token"), body.toJson(), true, "an authorization code (connect)");
}

QCoro::Task<SignInResult> AudienceSession::signInWithApple(QString identityToken, std::optional<QString> firstName,
                                                           std::optional<QString> lastName, DeviceDescription device) {
    AppleSignInRequest body{identityToken, firstName, lastName, m_configuration.host, device};
    co_return co_await signInWithBody(QStringLiteral("/v1/token/apple"), body.toJson(), false, "Apple");
}

// Goes through requestRefreshing, so it needs a stored credential. The returned credential
// replaces it through storeCredential.
QCoro::Task<Credential> AudienceSession::chooseAdminAudience(QString audienceId) {
    const QByteArray body = json::write(QJsonObject{{QStringLiteral("audience_id"), audienceId}});
    APIRequest request{QStringLiteral("POST"), QStringLiteral("/v1/admin/choices"), {}, body, true, {}};
    const QByteArray response = co_await requestRefreshing(std::move(request), m_configuration.baseURL);
    const Credential credential = decode<Credential>(response);
    storeCredential(credential, "the admin audience choice");
    co_return credential;
}

QCoro::Task<void> AudienceSession::signOut() {
    // Everything local is cleared before the first wait: whatever runs during the request already
    // sees the signed-out state, and a failure never leaves the session signed in.
    const auto stored = loadCredentialOrNone();
    try {
        m_credentialStore->remove();
    } catch (const std::exception &) {
    }
    clearSignedInState();
    clearCache();
    qCInfo(lcSession) << "signed out";
    m_events->yield(SessionEvent::SignedOut);
    // The server is asked only when there was a credential. Its token is passed explicitly because
    // the store is already empty.
    if (!stored) {
        co_return;
    }
    APIRequest request{QStringLiteral("DELETE"), QStringLiteral("/v1/token"), {}, std::nullopt, true, {}};
    const platform::HttpResponse response = co_await send(std::move(request), stored->token);
    // A 401 or 404 means the server no longer has the token, which counts as success.
    if (isSuccess(response.status) || response.status == 401 || response.status == 404) {
        co_return;
    }
    throw CorvantaError::fromStatus(response.status, response.body);
}

QCoro::Task<Branding> AudienceSession::branding(std::optional<QString> host, std::optional<QString> app) {
    // An explicit host wins over the configured one.
    const std::optional<QString> chosen = host ? host : m_configuration.host;
    if (!chosen) {
        throw CorvantaError::missingConfiguration(QStringLiteral("branding needs a host"));
    }
    APIRequest request{QStringLiteral("GET"), QStringLiteral("/v1/branding"), {{QStringLiteral("host"), *chosen}},
                       std::nullopt, false, {}};
    // An empty app is left out of the query.
    if (app && !app->isEmpty()) {
        request.queryItems.append({QStringLiteral("app"), *app});
    }
    const platform::HttpResponse response = co_await send(request);
    if (!isSuccess(response.status)) {
        throw CorvantaError::fromStatus(response.status, response.body);
    }
    co_return decode<Branding>(response.body);
}

// Order: the credential's audience, the configured id, the remembered one, then a branding lookup
// by host.
QCoro::Task<QString> AudienceSession::audienceID() {
    if (const auto stored = loadCredentialOrNone(); stored && stored->audienceId) {
        co_return *stored->audienceId;
    }
    if (m_configuration.audienceID) {
        co_return *m_configuration.audienceID;
    }
    if (m_resolvedAudienceID) {
        co_return *m_resolvedAudienceID;
    }
    if (m_configuration.host) {
        const Branding fetched = co_await branding();
        // Remembered until storeCredential, clearSignedInState or endSessionIfCurrent reset it.
        m_resolvedAudienceID = fetched.audience.id;
        co_return fetched.audience.id;
    }
    throw CorvantaError::missingConfiguration(QStringLiteral("set an audienceID or a host"));
}

// ---- Discord ----

QString sha256Hex(const QString &text) { return QString::fromLatin1(sha256Digest(text).toHex()); }

QByteArray sha256Digest(const QString &text) {
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
}

QString DiscordConnection::makeVerifier() {
    QByteArray bytes(32, Qt::Uninitialized);
    // 32 bytes / 4 = 8 words, which fill the whole buffer.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    return QString::fromLatin1(bytes.toHex());
}

DiscordConnection DiscordConnection::make(const QUrl &baseURL, const QString &app, const QString &platform,
                                          const QString &verifier) {
    QUrl url = baseURL;
    QString path = url.path(QUrl::FullyEncoded);
    // Unlike makeRequest, the slash is ensured on the base path and the suffix has none. For
    // example, "/api" becomes "/api/v1/token/discord/authorize".
    if (!path.endsWith(QLatin1Char('/'))) {
        path += QLatin1Char('/');
    }
    url.setPath(path + QStringLiteral("v1/token/discord/authorize"), QUrl::TolerantMode);
    QUrlQuery query;
    auto encoded = [](const QString &value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); };
    query.addQueryItem(QStringLiteral("platform"), encoded(platform));
    query.addQueryItem(QStringLiteral("app"), encoded(app));
    // Only the hash leaves the app here. The verifier itself goes out later with the ticket, in
    // connectDiscord.
    query.addQueryItem(QStringLiteral("challenge"), sha256Hex(verifier));
    url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return DiscordConnection{url, verifier};
}

std::optional<DiscordConnection::Answer> DiscordConnection::Answer::parse(const QUrl &callback) {
    // The scheme is compared case-insensitively; a callback without a query is no answer.
    if (callback.scheme().toLower() != callbackScheme() || !callback.hasQuery()) {
        return std::nullopt;
    }
    const QUrlQuery query(callback);
    auto value = [&](const QString &name) -> std::optional<QString> {
        // The first item of that name decides.
        for (const auto &[key, item] : query.queryItems(QUrl::FullyDecoded)) {
            if (key == name) {
                // An empty value counts as missing.
                return item.isEmpty() ? std::nullopt : std::optional(item);
            }
        }
        return std::nullopt;
    };
    // A ticket is checked first, so a callback with both a ticket and an error yields Ticket.
    if (const auto ticket = value(QStringLiteral("ticket"))) {
        return Answer{Kind::Ticket, *ticket, std::nullopt};
    }
    if (const auto error = value(QStringLiteral("error"))) {
        // access_denied means the person refused; any other error becomes Failed with the optional
        // description.
        if (*error == QLatin1String("access_denied")) {
            return Answer{Kind::Cancelled, {}, std::nullopt};
        }
        return Answer{Kind::Failed, {}, value(QStringLiteral("error_description"))};
    }
    return std::nullopt;
}

DiscordConnection AudienceSession::discordConnection(const QString &app, const QString &platform) const {
    const auto stored = m_credentialStore->load();
    // Each call makes a fresh verifier, so each attempt must keep its own DiscordConnection.
    return DiscordConnection::make(m_configuration.resolvedBaseURL(stored), app, platform, DiscordConnection::makeVerifier());
}

QCoro::Task<std::optional<SignInResult>> AudienceSession::connectDiscord(QUrl callback, DiscordConnection connection,
                                                                         DeviceDescription device) {
    const QString retry = QStringLiteral("Discord didn't connect. Try again.");
    const auto answer = DiscordConnection::Answer::parse(callback);
    // A callback that is not an answer fails with the generic retry text.
    if (!answer) {
        throw CorvantaError::signInFailed(retry);
    }
    switch (answer->kind) {
    case DiscordConnection::Answer::Kind::Cancelled: co_return std::nullopt;
    case DiscordConnection::Answer::Kind::Failed: throw CorvantaError::signInFailed(answer->message.value_or(retry));
    case DiscordConnection::Answer::Kind::Ticket: break;
    }
    // Sends the verifier that belongs to this connection's challenge.
    co_return co_await connectDiscord(answer->ticket, connection.verifier, device);
}

QCoro::Task<SignInResult> AudienceSession::connectDiscord(QString ticket, QString verifier, DeviceDescription device) {
    QJsonObject body{{QStringLiteral("ticket"), ticket},
                     {QStringLiteral("verifier"), verifier},
                     {QStringLiteral("device"), device.toJson()},
                     {QStringLiteral("connect"), true}};
    if (m_configuration.host) {
        body.insert(QStringLiteral("host"), *m_configuration.host);
    }
    co_return co_await signInWithBody(QStringLiteral("/v1/token/discord"), body, true, "Discord (connect)");
}

// ---- review codes ----

QCoro::Task<bool> AudienceSession::reviewCodeEnabled(std::optional<InstallSource> installSource) {
    // The install source is looked up only when none is given. App Store installs return false
    // without asking the server.
    const InstallSource source = installSource ? *installSource : co_await InstallSources::current();
    if (source == InstallSource::AppStore) {
        co_return false;
    }
    APIRequest request{QStringLiteral("GET"), QStringLiteral("/v1/token/review"), {}, std::nullopt, false, {}};
    if (m_configuration.host) {
        request.queryItems.append({QStringLiteral("host"), *m_configuration.host});
    }
    try {
        // Any failure, including an unreadable body, reads as disabled, as does a missing
        // "enabled" key.
        const QByteArray body = co_await requestRefreshing(request, m_configuration.baseURL);
        const auto status = json::Value::parse(body).object();
        co_return status.getOptional<bool>(QStringLiteral("enabled")).value_or(false);
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<SignInResult> AudienceSession::signInWithReviewCode(QString code, DeviceDescription device) {
    // The code is trimmed before sending, so surrounding whitespace in typed input is dropped.
    QJsonObject body{{QStringLiteral("code"), code.trimmed()}, {QStringLiteral("device"), device.toJson()}};
    if (m_configuration.host) {
        body.insert(QStringLiteral("host"), *m_configuration.host);
    }
    co_return co_await signInWithBody(QStringLiteral("/v1/token/review"), body, false, "a review code");
}

} // namespace corvanta
