#pragma once

#include "APIRequest.h"
#include "AudienceCable.h"
#include "Branding.h"
#include "CorvantaConfiguration.h"
#include "CorvantaError.h"
#include "Credential.h"
#include "CredentialStore.h"
#include "GraphQLCache.h"
#include "GraphQLCachePolicy.h"
#include "GraphQLEndpoint.h"
#include "GraphQLValue.h"
#include "InstallSource.h"
#include "SessionEventBroadcaster.h"

#include "platform/AsyncStream.h"
#include "platform/Cancellation.h"
#include "platform/Clock.h"
#include "platform/Network.h"

#include <QCoroTask>
#include <QDateTime>
#include <QNetworkRequest>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <any>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace corvanta {

class GraphQLMonitor;

// The arguments that name one GraphQL operation.
struct GraphQLOperation {
    QString document;
    std::optional<GraphQLVariables> variables;
    std::optional<QString> operationName;
    GraphQLEndpoint endpoint = GraphQLEndpoint::graphql();
};

// Whether a cached answer may stand in for this failure: passing failures (network, server,
// decoding, rate limits) yes; refusals, missing schema fields and the caller's own mistakes no.
bool isTransientFailure(const CorvantaError &error);

using SchemaFieldMap = std::map<QString, QSet<QString>>;

struct SignInResult {
    Credential credential;
    bool operator==(const SignInResult &) const = default;
};

// The body of POST /v1/token.
struct SignInRequest {
    std::optional<QString> facebookToken;
    std::optional<QString> code;
    std::optional<QString> redirectURI;
    std::optional<QString> host;
    std::optional<QString> facebookAppID;
    DeviceDescription device;
    std::optional<bool> connect;
    QJsonObject toJson() const;
};

// The body of POST /v1/token/apple.
struct AppleSignInRequest {
    QString identityToken;
    std::optional<QString> firstName;
    std::optional<QString> lastName;
    std::optional<QString> host;
    DeviceDescription device;
    QJsonObject toJson() const;
};

// A Discord connection attempt: the authorize address with its challenge, and the secret verifier
// that stays in the app until the ticket exchange.
struct DiscordConnection {
    QUrl authorizeURL;
    QString verifier;

    static QString callbackScheme() { return QStringLiteral("corvanta-discord"); }
    // 32 bytes from the system's secure random source as 64 lowercase hex digits.
    static QString makeVerifier();
    static DiscordConnection make(const QUrl &baseURL, const QString &app, const QString &platform, const QString &verifier);

    struct Answer {
        enum class Kind { Ticket, Failed, Cancelled };
        Kind kind;
        QString ticket;                 // Ticket
        std::optional<QString> message; // Failed
        static std::optional<Answer> parse(const QUrl &callback);
        bool operator==(const Answer &) const = default;
    };
    bool operator==(const DiscordConnection &) const = default;
};

struct ConnectedDiscord {
    std::optional<QString> username;
    bool operator==(const ConnectedDiscord &) const = default;
};

// SHA-256 of the text's UTF-8 bytes as 64 lowercase hex digits.
QString sha256Hex(const QString &text);
QByteArray sha256Digest(const QString &text);

// The platform session: every REST request, sign-in, token refresh, GraphQL operation and cable of
// an application goes through one of these. It lives on the main thread; its operations are
// coroutines that interleave only where they wait, so none of them keeps a field's value across a
// wait. The signed-in state is whatever the credential store holds.
//
// Spread over AudienceSession.cpp (state, REST, sign-in, Discord and review codes),
// AudienceSessionGraphQL.cpp (GraphQL, the answer cache's use, schema probing and the account),
// AudienceSessionCable.cpp (cables) and AudienceSessionCache.cpp (pruning and clearing the cache).
class AudienceSession : public QObject {
    Q_OBJECT
public:
    AudienceSession(CorvantaConfiguration configuration, std::shared_ptr<CredentialStore> credentialStore,
                    std::shared_ptr<QNetworkAccessManager> network = nullptr,
                    std::shared_ptr<GraphQLMonitor> monitor = nullptr, std::shared_ptr<GraphQLCache> cache = nullptr,
                    GraphQLCachePolicy defaultCachePolicy = GraphQLCachePolicy::networkOnly(),
                    std::shared_ptr<platform::Clock> clock = platform::Clock::system(), QObject *parent = nullptr);
    ~AudienceSession() override;

    const CorvantaConfiguration &configuration() const { return m_configuration; }
    const GraphQLCachePolicy &defaultCachePolicy() const { return m_defaultCachePolicy; }
    const std::shared_ptr<CredentialStore> &credentialStore() const { return m_credentialStore; }
    // How long a REST transfer may wait for its next bytes before it fails as a timeout (a NETWORK
    // error, never a cancellation). A minute; tests of the timeout use a shorter one.
    std::chrono::milliseconds transferTimeout() const { return m_transferTimeout; }
    void setTransferTimeout(std::chrono::milliseconds timeout) { m_transferTimeout = timeout; }

    // ---- state, credential access and events ----
    platform::AsyncStream<SessionEvent> events();
    bool isSignedIn() const;
    // The store's load failure is thrown unchanged.
    std::optional<Credential> credential() const;
    // The stored credential, a failing load counting as none.
    std::optional<Credential> loadCredentialOrNone() const;
    std::optional<QString> accessToken() const;
    // The one way a credential becomes the signed-in state: STORAGE when it cannot be saved.
    // `method` names the way in for the log ("Apple", "a venue device code"); never who.
    void storeCredential(const Credential &credential, const char *method = "a given credential");

    // ---- REST ----
    struct BuiltRequest {
        QNetworkRequest request;
        QByteArray method;
        QByteArray body;
    };
    BuiltRequest makeRequest(const APIRequest &request, const std::optional<QString> &token, const QUrl &baseURL) const;
    // Any HTTP status is returned; transport failures are NETWORK errors.
    QCoro::Task<platform::HttpResponse> send(APIRequest request, std::optional<QString> token = std::nullopt,
                                             std::optional<QUrl> baseURL = std::nullopt,
                                             platform::CancellationToken cancel = {});
    // The signed-in rules: a stored credential for authenticated requests, the refresh rule, 2xx only,
    // and the end of the session when the platform refuses the stored token.
    QCoro::Task<QByteArray> requestRefreshing(APIRequest request, QUrl baseURL, platform::CancellationToken cancel = {});
    QCoro::Task<QByteArray> request(APIRequest request, platform::CancellationToken cancel = {});
    QCoro::Task<Credential> refreshToken(platform::CancellationToken cancel = {});
    // `why` goes to the log.
    bool endSessionIfCurrent(const std::optional<QString> &token, const char *why = "the platform refused its token");
    std::optional<QUrl> url(const std::optional<QString> &text) const;
    // Decodes a response body; a failure is DECODING with the reader's description.
    template<typename T>
    static T decode(const QByteArray &bytes) {
        try {
            return json::decode<T>(bytes);
        } catch (const json::DecodingError &error) {
            throw CorvantaError::decoding(error.description());
        }
    }

    // ---- sign-in, sign-out and account endpoints ----
    QCoro::Task<SignInResult> signInWithFacebook(QString facebookToken, DeviceDescription device);
    QCoro::Task<SignInResult> signInWithCode(QString code, QString redirectURI, DeviceDescription device);
    QCoro::Task<SignInResult> signInWithApple(QString identityToken, std::optional<QString> firstName,
                                              std::optional<QString> lastName, DeviceDescription device);
    QCoro::Task<SignInResult> connectWithCode(QString code, QString redirectURI, DeviceDescription device);
    QCoro::Task<Credential> chooseAdminAudience(QString audienceId);
    QCoro::Task<void> signOut();
    QCoro::Task<Branding> branding(std::optional<QString> host = std::nullopt, std::optional<QString> app = std::nullopt);
    QCoro::Task<QString> audienceID();
    // True when the platform confirmed the deletion; only then is the local state cleared.
    QCoro::Task<bool> deleteAccount();

    // ---- Discord connect ----
    DiscordConnection discordConnection(const QString &app, const QString &platform) const;
    // None when the person refused.
    QCoro::Task<std::optional<SignInResult>> connectDiscord(QUrl callback, DiscordConnection connection,
                                                            DeviceDescription device);
    QCoro::Task<SignInResult> connectDiscord(QString ticket, QString verifier, DeviceDescription device);
    // None when the account is not connected (or the server's schema does not know the fields).
    QCoro::Task<std::optional<ConnectedDiscord>> connectedDiscord();

    // ---- review codes ----
    QCoro::Task<bool> reviewCodeEnabled(std::optional<InstallSource> installSource = std::nullopt);
    QCoro::Task<SignInResult> signInWithReviewCode(QString code, DeviceDescription device);

    // ---- cables ----
    // A cable with this session's configuration and monitor: it opens its sockets with the stored
    // credential and, when the server refuses that token, ends this session if it is still current.
    std::unique_ptr<AudienceCable> makeCable(GraphQLEndpoint endpoint, std::optional<QUrl> address,
                                             std::chrono::milliseconds silenceLimit,
                                             CableSocketOpener openSocket = {});

    // ---- GraphQL ----
    template<typename T>
    QCoro::Task<GraphQLResult<T>> fetch(GraphQLOperation operation, std::optional<GraphQLCachePolicy> policy = std::nullopt,
                                        std::optional<QString> customCacheKey = std::nullopt,
                                        platform::CancellationToken cancel = {}) {
        DataDecoder decoder = &decodeAs<T>;
        AnyResult raw = co_await fetchAny(std::move(operation), std::move(decoder), policy, customCacheKey, cancel);
        co_return GraphQLResult<T>{std::any_cast<T>(std::move(raw.value)), raw.source, raw.fetchedAt, raw.error};
    }

    // The operation's data; a cached answer standing in for a failure comes back like a fresh one.
    template<typename T>
    QCoro::Task<T> execute(GraphQLOperation operation, std::optional<GraphQLCachePolicy> policy = std::nullopt,
                           std::optional<QString> customCacheKey = std::nullopt, platform::CancellationToken cancel = {}) {
        GraphQLResult<T> result = co_await fetch<T>(std::move(operation), policy, customCacheKey, cancel);
        co_return std::move(result.value);
    }

    // Field names per type, asking the server once for the types not yet known in this scope.
    QCoro::Task<SchemaFieldMap> schemaFields(QStringList typeNames, GraphQLEndpoint endpoint);
    // From what was learned; none when a type was never probed here.
    QCoro::Task<std::optional<SchemaFieldMap>> knownSchemaFields(QStringList typeNames, GraphQLEndpoint endpoint);

private:
    // ---- GraphQL behind the typed templates: the caller's type is erased into std::any ----
    // Reads "data" of an answer into the caller's type.
    using DataDecoder = std::function<std::any(const json::Value &)>;
    struct AnyResult {
        std::any value;
        GraphQLResultSource source = GraphQLResultSource::Network;
        QDateTime fetchedAt;
        std::optional<CorvantaError> error;
    };
    struct Attempt {
        std::any value;
        QByteArray body;
    };
    template<typename T>
    static std::any decodeAs(const json::Value &value) {
        return std::any(value.as<T>());
    }
    QCoro::Task<AnyResult> fetchAny(GraphQLOperation operation, DataDecoder decoder,
                                    std::optional<GraphQLCachePolicy> policy, std::optional<QString> customCacheKey,
                                    platform::CancellationToken cancel = {});
    // One network attempt without timing, report or cache: the data and the answer's bytes.
    QCoro::Task<Attempt> executeOptional(GraphQLOperation operation, DataDecoder decoder, QString type,
                                         std::optional<QString> name, platform::CancellationToken cancel = {});
    QCoro::Task<QString> cacheKey(QString document, std::optional<GraphQLVariables> variables, GraphQLEndpoint endpoint,
                                  std::optional<QString> customKey);
    std::optional<AnyResult> decodeCachedAny(const QString &key, const DataDecoder &decoder,
                                             const std::optional<CorvantaError> &error, double maxAge) const;
    void report(const QString &type, const std::optional<QString> &name, const GraphQLEndpoint &endpoint,
                platform::Milliseconds start, const std::optional<QString> &error);
    QCoro::Task<QString> schemaScope(GraphQLEndpoint endpoint);
    SchemaFieldMap knownFields(const QString &prefix, const QStringList &typeNames) const;

    // ---- sign-in ----
    // POSTs a token request (sending the stored token when `connect`) and stores the credential it
    // returns; `method` goes to the log.
    QCoro::Task<SignInResult> signIn(QString path, QByteArray body, bool connect, const char *method = "a token request");
    QCoro::Task<SignInResult> signInWithBody(QString path, QJsonObject body, bool connect, const char *method);
    void clearSignedInState();

    // ---- the answer cache ----
    // Drops entries older than the default policy's maximum age (at construction).
    void pruneCache();
    void clearCache();

    CorvantaConfiguration m_configuration;
    std::shared_ptr<SessionEventBroadcaster> m_events;
    std::shared_ptr<CredentialStore> m_credentialStore;
    std::shared_ptr<QNetworkAccessManager> m_network;
    std::shared_ptr<GraphQLMonitor> m_monitor;
    std::shared_ptr<GraphQLCache> m_cache;
    GraphQLCachePolicy m_defaultCachePolicy;
    std::optional<QString> m_resolvedAudienceID;
    std::map<QString, QSet<QString>> m_schemaFieldCache;
    std::optional<QDateTime> m_refreshAttemptedAt;
    std::shared_ptr<platform::Clock> m_clock;
    std::chrono::milliseconds m_transferTimeout = std::chrono::minutes(1);
};

} // namespace corvanta
