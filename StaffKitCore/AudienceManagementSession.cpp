/*
 * Wraps an AudienceSession client for staff use. It builds the client's configuration from the
 * ManagementPlatform for an environment and rebuilds the client whenever the bound audience
 * changes. REST calls go through withClient, and failures are turned into two outgoing streams,
 * one for required updates and one for session ends; m_endedToken ensures that a given token ends
 * the session only once. Own listings are available only to a platform sign-in, meaning a stored
 * credential with neither a venue device nor an audience. Their audience id comes from an
 * audienceless staff GraphQL query. The cable is created on first use and reports token refusals
 * back in a later event-loop turn.
 */
#include "AudienceManagementSession.h"

#include "ManagementPlatform.h"

#include "AudienceCore/CorvantaSDK.h"

#include <QNetworkAccessManager>
#include <QTimer>

#include <chrono>

namespace staffcore {

Q_LOGGING_CATEGORY(lcStaffSession, "staffkitcore.session")

using corvanta::APIRequest;
using corvanta::AudienceSession;
using corvanta::CorvantaError;
using corvanta::Credential;

// The two staff endpoints differ only in the boolean flag.
corvanta::GraphQLEndpoint staffEndpoint() { return corvanta::GraphQLEndpoint(QStringLiteral("staffql"), false); }

corvanta::GraphQLEndpoint audiencelessStaffEndpoint() { return corvanta::GraphQLEndpoint(QStringLiteral("staffql"), true); }

// Returns true only for a network CorvantaError whose underlying URL error is
// NetworkConnectionLost. A null pointer, any other CorvantaError and any other exception all give
// false.
bool isLostConnection(const std::exception_ptr &failure) {
    if (!failure) {
        return false;
    }
    try {
        std::rethrow_exception(failure);
    } catch (const CorvantaError &error) {
        return error.code() == CorvantaError::Code::network && error.underlying() &&
               error.underlying()->code() == platform::UrlError::NetworkConnectionLost;
    } catch (...) {
        return false;
    }
}

namespace {

corvanta::CorvantaConfiguration configurationFor(const std::optional<QUrl> &baseURL,
                                                 const corvanta::CorvantaEnvironment &environment) {
    const ManagementPlatform &platform = ManagementPlatform::forEnvironment(environment);
    corvanta::CorvantaConfiguration configuration;
    // An explicit base URL overrides the platform's default; host, app id and trusted origins
    // always come from the platform.
    configuration.baseURL = baseURL ? *baseURL : platform.baseURL;
    configuration.host = platform.host;
    // Cleared so the client starts unbound; an audience is set later through makeClient.
    configuration.audienceID = std::nullopt;
    configuration.facebookAppID = platform.facebookAppID;
    configuration.environment = environment;
    configuration.coverPassPrefix = QStringLiteral("FKC1");
    configuration.feeLabel = QStringLiteral("Service fee");
    configuration.trustedCredentialOrigins = platform.trustedCredentialOrigins();
    return configuration;
}

// {"me": {"ownListingsAudienceId": …}}, both levels optional.
struct OwnListingsAnswer {
    std::optional<QString> audienceId;
    static OwnListingsAnswer fromJson(const json::Value &value) {
        OwnListingsAnswer answer;
        // A missing "me" or a missing key both leave audienceId empty rather than failing.
        if (const auto me = value.object().optional(QStringLiteral("me"))) {
            answer.audienceId = me->object().getOptional<QString>(QStringLiteral("ownListingsAudienceId"));
        }
        return answer;
    }
};

} // namespace

// A null network or clock is replaced by a new QNetworkAccessManager or the system clock.
AudienceManagementSession::AudienceManagementSession(std::optional<QUrl> baseURL, corvanta::CorvantaEnvironment environment,
                                                     std::shared_ptr<corvanta::CredentialStore> credentialStore,
                                                     std::shared_ptr<AudienceStore> audienceStore,
                                                     std::shared_ptr<QNetworkAccessManager> network,
                                                     std::shared_ptr<platform::Clock> clock, QObject *parent)
    : QObject(parent), m_configuration(configurationFor(baseURL, environment)),
      m_credentialStore(std::move(credentialStore)), m_audienceStore(std::move(audienceStore)),
      m_network(network ? std::move(network) : std::make_shared<QNetworkAccessManager>()),
      m_clock(clock ? std::move(clock) : platform::Clock::system()),
      m_updatesRequired(NewestOnlyStream<UpdateRequirement>::make().first),
      m_sessionsEnded(NewestOnlyStream<SessionEnd>::make().first) {
    // The streams built in the initializer list are replaced here by ones whose continuations are
    // kept, so values yielded later reach the streams that callers hold.
    auto [updates, updateContinuation] = NewestOnlyStream<UpdateRequirement>::make();
    m_updatesRequired = updates;
    m_updateContinuation = updateContinuation;
    auto [ended, endContinuation] = NewestOnlyStream<SessionEnd>::make();
    m_sessionsEnded = ended;
    m_sessionEndContinuation = endContinuation;
    m_client = makeClient(std::nullopt);
}

// Finishing both continuations ends the streams, so listeners waiting on them return instead of
// hanging.
AudienceManagementSession::~AudienceManagementSession() {
    m_updateContinuation.finish();
    m_sessionEndContinuation.finish();
}

// The client gets a copy of the configuration that differs only in audienceID. It shares the
// credential store, network and clock, so every rebuilt client sees the same sign-in.
std::shared_ptr<AudienceSession> AudienceManagementSession::makeClient(const std::optional<QString> &audienceId) const {
    corvanta::CorvantaConfiguration configuration = m_configuration;
    configuration.audienceID = audienceId;
    return std::make_shared<AudienceSession>(std::move(configuration), m_credentialStore, m_network, nullptr, nullptr,
                                             corvanta::GraphQLCachePolicy::networkOnly(), m_clock);
}

// A load that throws counts as no credential, so callers only ever see present or absent.
std::optional<Credential> AudienceManagementSession::storedCredential() const {
    try {
        return m_credentialStore->load();
    } catch (...) {
        return std::nullopt; // an unreadable store counts as empty
    }
}

std::optional<QString> AudienceManagementSession::storedToken() const {
    const auto credential = storedCredential();
    return credential ? std::optional(credential->token) : std::nullopt;
}

// Used after a co_await, when the session may have been destroyed meanwhile; it turns that case
// into a CancellationError.
void AudienceManagementSession::ensureAlive(const QPointer<AudienceManagementSession> &self) {
    if (!self) {
        throw platform::CancellationError();
    }
}

// ---- the wrapper and the session's life

namespace {
UpdateRequirement requirementFrom(const CorvantaError &error) {
    // A missing minimum version becomes an empty string.
    return UpdateRequirement{error.minimumSDKVersion().value_or(QString()), error.message()};
}
} // namespace

void AudienceManagementSession::reactToFailure(const std::exception_ptr &failure, const std::optional<QString> &token,
                                               bool endSessionWhenUnauthenticated) {
    try {
        std::rethrow_exception(failure);
    } catch (const CorvantaError &error) {
        // An update requirement is published whatever the flag says; an unauthenticated error ends
        // the session only when the flag and a token are both given. Everything else is swallowed.
        if (error.code() == CorvantaError::Code::updateRequired) {
            m_updateContinuation.yield(requirementFrom(error));
        } else if (error.code() == CorvantaError::Code::unauthenticated && endSessionWhenUnauthenticated && token) {
            // A credential still stored means a newer sign-in replaced the refused one.
            if (!storedCredential()) {
                endSession(*token);
            }
        }
    } catch (...) {
    }
}

void AudienceManagementSession::endSession(const QString &token, const char *why) {
    // Ending twice for the same token does nothing, so only one SessionEnd is yielded per token.
    if (m_endedToken == token) {
        return;
    }
    m_endedToken = token;
    qCInfo(lcStaffSession) << "staff session ended:" << why;
    m_deviceSession.reset();
    if (m_audienceStore) {
        try {
            // A failure to clear the audience store is ignored, so the cable still stops and the
            // end is still announced.
            m_audienceStore->remove();
        } catch (...) {
        }
    }
    if (m_liveCable) {
        m_liveCable->stop();
    }
    m_sessionEndContinuation.yield(SessionEnd{});
}

void AudienceManagementSession::sessionRejected(const std::optional<QString> &token) {
    if (!token) {
        return;
    }
    const auto stored = storedCredential();
    // Only acts when the refused token is still the stored one; a newer sign-in has replaced it
    // otherwise.
    if (!stored || stored->token != *token) {
        return;
    }
    const char *why = "the cable refused its token";
    // The client ends its own session first, then this object clears its state and yields
    // SessionEnd.
    m_client->endSessionIfCurrent(token, why);
    endSession(*token, why);
}

QCoro::Task<std::optional<UpdateRequirement>> AudienceManagementSession::checkForRequiredUpdate() {
    const QPointer<AudienceManagementSession> self(this);
    APIRequest request{QStringLiteral("GET"), QStringLiteral("/v1/status"), {}, std::nullopt, false, {}};
    QByteArray body;
    try {
        // Sent with endSessionWhenUnauthenticated set, so an unauthenticated reply to the status
        // check can end the session.
        body = co_await send(std::move(request), true);
    } catch (const CorvantaError &error) {
        // The wrapper has already produced it on the stream.
        if (error.code() == CorvantaError::Code::updateRequired) {
            co_return requirementFrom(error);
        }
        co_return std::nullopt;
    } catch (...) {
        co_return std::nullopt;
    }
    std::optional<QString> minimum;
    try {
        minimum = json::decode<ServiceStatus>(body).minimumVersion();
    } catch (const json::DecodingError &) {
        co_return std::nullopt;
    }
    // A status with no minimum version, or one that does not exceed this SDK's version, needs no
    // update.
    if (!minimum || !corvanta::dottedVersionExceeds(*minimum, corvanta::CorvantaSDK::version())) {
        co_return std::nullopt;
    }
    UpdateRequirement requirement{*minimum, std::nullopt};
    // The requirement is yielded only if the session still exists, but it is returned to the
    // caller either way.
    if (self) {
        self->m_updateContinuation.yield(requirement);
    }
    co_return requirement;
}

bool AudienceManagementSession::isSignedIn() const { return storedCredential().has_value(); }

std::optional<QString> AudienceManagementSession::operatingAudienceID() const {
    // A bound audience wins over the audience in the stored credential.
    if (const auto bound = boundAudienceID()) {
        return bound;
    }
    const auto stored = storedCredential();
    return stored ? stored->audienceId : std::nullopt;
}

QCoro::Task<void> AudienceManagementSession::signOut() {
    // Local state is torn down before the client signs out, so it is gone even if the client call
    // fails.
    if (m_audienceStore) {
        try {
            m_audienceStore->remove();
        } catch (...) {
        }
    }
    if (m_liveCable) {
        m_liveCable->stop();
    }
    m_deviceSession.reset();
    const std::shared_ptr<AudienceSession> client = m_client;
    // The client is captured by value, so the sign-out goes to the client that was current at the
    // call even if m_client is replaced.
    auto run = [client]() { return client->signOut(); };
    // The flag is false, so an unauthenticated failure here does not also trigger endSession.
    co_await withClient<void>(false, std::move(run));
}

// ---- REST through the wrapper

QCoro::Task<QByteArray> AudienceManagementSession::data(std::shared_ptr<AudienceSession> client, APIRequest request) {
    // The base URL follows the stored credential: its own origin unless the configuration trusts it.
    const QUrl base = client->configuration().resolvedBaseURL(client->loadCredentialOrNone());
    // requestRefreshing is given the resolved base, so the request and any token refresh use the
    // credential's origin.
    co_return co_await client->requestRefreshing(std::move(request), base);
}

QCoro::Task<QByteArray> AudienceManagementSession::send(APIRequest request, bool endSessionWhenUnauthenticated) {
    const std::shared_ptr<AudienceSession> client = m_client;
    // The client and request are copied into the lambda, so the call keeps using this client even
    // if setClientAudience replaces m_client meanwhile.
    auto run = [client, request]() { return data(client, request); };
    co_return co_await withClient<QByteArray>(endSessionWhenUnauthenticated, std::move(run));
}

namespace {
struct EnabledStatus {
    bool enabled = false;
    static EnabledStatus fromJson(const json::Value &value) {
        return EnabledStatus{value.object().get<bool>(QStringLiteral("enabled"))};
    }
};
} // namespace

QCoro::Task<bool> AudienceManagementSession::enabledWithRetries(QString path) {
    const QPointer<AudienceManagementSession> self(this);
    // The clock is copied so the wait can still run if the session is destroyed while it sleeps.
    const std::shared_ptr<platform::Clock> clock = m_clock;
    // At most three attempts. After a first failure it waits 1 s, after a second 2 s, and after a
    // third it returns false.
    for (int attempts = 0;;) {
        std::optional<bool> enabled;
        try {
            APIRequest request{QStringLiteral("GET"), path, {}, std::nullopt, false, {}};
            const QByteArray body = co_await self->send(std::move(request), true);
            // A send error and a decode error are both caught below and count as a failed attempt.
            enabled = json::decode<EnabledStatus>(body).enabled;
        } catch (...) {
        }
        if (enabled) {
            co_return *enabled;
        }
        if (attempts == 2) {
            co_return false;
        }
        ++attempts;
        try {
            co_await clock->sleep(std::chrono::seconds(attempts));
        } catch (...) {
            // A wait cut short is not an error: the next attempt follows at once.
        }
        // If the session was destroyed during the wait, false is returned instead of calling send
        // on it.
        if (!self) {
            co_return false;
        }
    }
}

// ---- staff GraphQL and the cable

void AudienceManagementSession::refuseWithoutAudience() const {
    // Only a platform sign-in with no bound audience is refused; device and audience credentials
    // pass.
    if (canUseOwnListings() && !boundAudienceID()) {
        throw CorvantaError::missingConfiguration(QStringLiteral("choose an audience or open your own listings first"));
    }
}

void AudienceManagementSession::refuseUnlessPlatformSignIn() const {
    if (!canUseOwnListings()) {
        throw CorvantaError::missingConfiguration(
            QStringLiteral("listings of your own need the platform sign-in, before choosing an audience"));
    }
}

bool AudienceManagementSession::canUseOwnListings() const {
    const auto stored = storedCredential();
    // True only for a stored credential with neither a venue device id nor an audience id.
    return stored && !stored->venueDeviceId && !stored->audienceId;
}

QCoro::Task<json::Value> AudienceManagementSession::runGraphQL(QString document,
                                                               std::optional<corvanta::GraphQLVariables> variables,
                                                               platform::CancellationToken cancel) {
    co_return co_await graphQL<json::Value>(std::move(document), std::move(variables), std::move(cancel));
}

QCoro::Task<json::Value> OwnListingsGraphQL::runGraphQL(QString document,
                                                        std::optional<corvanta::GraphQLVariables> variables,
                                                        platform::CancellationToken cancel) {
    // Throws CancellationError when there is no session to run on.
    if (!session) {
        throw platform::CancellationError();
    }
    co_return co_await session->ownListingsGraphQL<json::Value>(std::move(document), std::move(variables),
                                                                std::move(cancel));
}

namespace {
QString ownListingsAudienceDocument() {
    return QStringLiteral("# endpoint: audienceless\nquery OwnListingsAudience { me { ownListingsAudienceId } }");
}
} // namespace

// The sign-in check runs before any request, so a device or audience credential fails without
// touching the network.
QCoro::Task<std::optional<QString>> AudienceManagementSession::openOwnListings() {
    refuseUnlessPlatformSignIn();
    const QPointer<AudienceManagementSession> self(this);
    const OwnListingsAnswer answer =
        co_await runOnStaffEndpoint<OwnListingsAnswer>(ownListingsAudienceDocument(), std::nullopt, audiencelessStaffEndpoint());
    // When the answer has no id, the client is left unbound.
    if (!answer.audienceId) {
        co_return std::nullopt;
    }
    // The query awaited, so the session may be gone; ensureAlive throws rather than touching it.
    ensureAlive(self);
    self->setClientAudience(answer.audienceId);
    co_return answer.audienceId;
}

void AudienceManagementSession::setClientAudience(const std::optional<QString> &audienceId) {
    // Tasks already running keep the client they captured; only later calls use the new one.
    m_client = makeClient(audienceId);
}

void AudienceManagementSession::closeOwnListings() {
    // Does nothing unless this is a platform sign-in that is currently bound.
    if (canUseOwnListings() && boundAudienceID()) {
        setClientAudience(std::nullopt);
    }
}

QCoro::Task<std::optional<ManagedAudience>> AudienceManagementSession::restoreAudience() {
    if (!m_audienceStore) {
        co_return std::nullopt;
    }
    const auto stored = storedCredential();
    // Restores nothing without a credential, and nothing for a device credential.
    if (!stored || stored->venueDeviceId) {
        co_return std::nullopt; // a device's audience comes from its device session
    }
    std::optional<ManagedAudience> audience;
    try {
        // A store that cannot be read gives nullopt and leaves the client as it was.
        audience = m_audienceStore->load();
    } catch (...) {
        co_return std::nullopt;
    }
    if (!audience) {
        co_return std::nullopt;
    }
    setClientAudience(audience->id);
    co_return audience;
}

corvanta::AudienceCable &AudienceManagementSession::cable() {
    // Built once and reused; stop() leaves the same object in place for later calls.
    if (m_liveCable) {
        return *m_liveCable;
    }
    const std::shared_ptr<corvanta::CredentialStore> store = m_credentialStore;
    // The store is read on each call, so the cable always sees the current credential. A read that
    // throws counts as none.
    corvanta::AudienceCable::CredentialSupplier credential = [store]() -> std::optional<Credential> {
        try {
            return store->load();
        } catch (...) {
            return std::nullopt;
        }
    };
    // The cable holds the session weakly and reaches it in a later turn of the event loop.
    const QPointer<AudienceManagementSession> self(this);
    corvanta::AudienceCable::UnauthorizedHandler unauthorized = [self](const std::optional<QString> &token) {
        if (!self) {
            return;
        }
        // The zero-delay timer runs sessionRejected in a later turn. With self as its context, the
        // timer is dropped if the session is destroyed first.
        QTimer::singleShot(0, self.data(), [self, token]() {
            if (self) {
                self->sessionRejected(token);
            }
        });
    };
    // Parented to this session, so Qt deletes the cable with it.
    m_liveCable = new corvanta::AudienceCable(m_configuration, staffEndpoint(),
                                              corvanta::AudienceCable::socketURL(m_configuration.baseURL),
                                              std::chrono::seconds(12), nullptr, std::move(credential),
                                              std::move(unauthorized), m_clock, {}, this);
    return *m_liveCable;
}

platform::AsyncStream<corvanta::AudienceCable::Event>
AudienceManagementSession::subscribe(QString document, corvanta::GraphQLVariables variables,
                                     std::optional<QString> operationName) {
    const std::optional<QString> audience = operatingAudienceID();
    // With no audience the caller gets a stream that yields one rejected event and finishes, and
    // no cable is created.
    if (!audience) {
        auto [stream, continuation] = platform::AsyncStream<corvanta::AudienceCable::Event>::makeWithContinuation();
        continuation.yield(corvanta::AudienceCable::Event::rejected());
        continuation.finish();
        return std::move(stream);
    }
    return cable().subscribe(document, variables, operationName, *audience);
}

} // namespace staffcore
