#pragma once

#include "APIRequest.h"
#include "Branding.h"
#include "CorvantaConfiguration.h"
#include "CorvantaError.h"
#include "Credential.h"
#include "CredentialStore.h"
#include "GraphQLCachePolicy.h"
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

#include <map>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace corvanta {

class GraphQLCache;
class GraphQLMonitor;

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
    const std::shared_ptr<GraphQLMonitor> &monitor() const { return m_monitor; }
    const std::shared_ptr<GraphQLCache> &cache() const { return m_cache; }
    const GraphQLCachePolicy &defaultCachePolicy() const { return m_defaultCachePolicy; }
    const std::shared_ptr<CredentialStore> &credentialStore() const { return m_credentialStore; }
    const std::shared_ptr<platform::Clock> &clock() const { return m_clock; }
    QNetworkAccessManager &network() const { return *m_network; }

    // ---- state, credential access and events ----
    platform::AsyncStream<SessionEvent> events();
    bool isSignedIn() const;
    // The store's load failure is thrown unchanged.
    std::optional<Credential> credential() const;
    std::optional<QString> accessToken() const;
    // The one way a credential becomes the signed-in state: STORAGE when it cannot be saved.
    void storeCredential(const Credential &credential);
    void adoptCredential(const Credential &credential) { storeCredential(credential); }

    // ---- REST ----
    struct BuiltRequest {
        QNetworkRequest request;
        QByteArray method;
        QByteArray body;
    };
    BuiltRequest makeRequest(const APIRequest &request, const std::optional<QString> &token, const QUrl &baseURL) const;
    static void applyHeaders(const CorvantaEnvironment &environment, const std::optional<QString> &token,
                             QNetworkRequest &request);
    // Any HTTP status is returned; transport failures are NETWORK errors.
    QCoro::Task<platform::HttpResponse> send(APIRequest request, std::optional<QString> token = std::nullopt,
                                             std::optional<QUrl> baseURL = std::nullopt,
                                             platform::CancellationToken cancel = {});
    // The signed-in rules: a stored credential for authenticated requests, the refresh rule, 2xx only,
    // and the end of the session when the platform refuses the stored token.
    QCoro::Task<QByteArray> requestRefreshing(APIRequest request, QUrl baseURL, platform::CancellationToken cancel = {});
    QCoro::Task<QByteArray> request(APIRequest request, platform::CancellationToken cancel = {});
    QCoro::Task<Credential> refreshToken(platform::CancellationToken cancel = {});
    bool endSessionIfCurrent(const std::optional<QString> &token);
    std::optional<QUrl> url(const std::optional<QString> &text) const;

    // ---- sign-in, sign-out and account endpoints ----
    QCoro::Task<SignInResult> signInWithFacebook(QString facebookToken, DeviceDescription device);
    QCoro::Task<SignInResult> signInWithCode(QString code, QString redirectURI, DeviceDescription device);
    QCoro::Task<SignInResult> signInWithApple(QString identityToken, std::optional<QString> firstName,
                                              std::optional<QString> lastName, DeviceDescription device);
    QCoro::Task<SignInResult> connectWithCode(QString code, QString redirectURI, DeviceDescription device);
    QCoro::Task<SignInResult> signIn(QString path, QByteArray body, bool connect);
    QCoro::Task<platform::HttpResponse> postSignInRequest(QString path, QByteArray body, bool authenticated);
    QCoro::Task<Credential> chooseAdminAudience(QString audienceId);
    QCoro::Task<void> signOut();
    QCoro::Task<Branding> branding(std::optional<QString> host = std::nullopt, std::optional<QString> app = std::nullopt);
    QCoro::Task<QString> audienceID();

    // ---- Discord connect ----
    DiscordConnection discordConnection(const QString &app, const QString &platform) const;
    // None when the person refused.
    QCoro::Task<std::optional<SignInResult>> connectDiscord(QUrl callback, DiscordConnection connection,
                                                            DeviceDescription device);
    QCoro::Task<SignInResult> connectDiscord(QString ticket, QString verifier, DeviceDescription device);

    // ---- review codes ----
    QCoro::Task<bool> reviewCodeEnabled(std::optional<InstallSource> installSource = std::nullopt);
    QCoro::Task<SignInResult> signInWithReviewCode(QString code, DeviceDescription device);

    // Decodes a response body; a failure is DECODING with the reader's description.
    template<typename T>
    static T decode(const QByteArray &bytes) {
        try {
            return json::decode<T>(bytes);
        } catch (const json::DecodingError &error) {
            throw CorvantaError::decoding(error.description());
        }
    }

    // The stored credential, a failing load counting as none.
    std::optional<Credential> loadCredentialOrNone() const;

private:
    QCoro::Task<SignInResult> signInWithBody(QString path, QJsonObject body, bool connect);
    void clearSignedInState();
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
};

} // namespace corvanta
