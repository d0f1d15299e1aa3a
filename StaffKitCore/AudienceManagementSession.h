#pragma once

#include "AudienceStore.h"
#include "DemoVenue.h"
#include "ManagedAudience.h"
#include "ManagementChoice.h"
#include "NewestOnlyStream.h"
#include "OnboardingMatches.h"
#include "OnboardingOutcome.h"
#include "OnboardingPreview.h"
#include "StaffGraphQLRunning.h"
#include "UpdateRequirement.h"
#include "VenueDeviceSession.h"

#include "AudienceCore/APIRequest.h"
#include "AudienceCore/AudienceCable.h"
#include "AudienceCore/AudienceSession.h"
#include "AudienceCore/CorvantaConfiguration.h"
#include "AudienceCore/CorvantaError.h"
#include "AudienceCore/CredentialStore.h"
#include "AudienceCore/GraphQLEndpoint.h"
#include "AudienceCore/GraphQLValue.h"
#include "AudienceCore/InstallSource.h"

#include "platform/AsyncStream.h"
#include "platform/Cancellation.h"
#include "platform/Clock.h"
#include "platform/Outcome.h"
#include "platform/SecretStore.h"

#include <QCoroTask>
#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

class QNetworkAccessManager;

namespace staffcore {

// "staffkitcore.session": what the staff session does, never with a token, code or who signed in.
Q_DECLARE_LOGGING_CATEGORY(lcStaffSession)

// The staff endpoint: "staffql" under the audience, or directly under /v1 when audienceless.
corvanta::GraphQLEndpoint staffEndpoint();
corvanta::GraphQLEndpoint audiencelessStaffEndpoint();

// The empty signal of the session-ended stream.
struct SessionEnd {
    bool operator==(const SessionEnd &) const = default;
};

// One platform sign-in call, run on whichever platform session is current when it runs.
using SignInOperation = std::function<QCoro::Task<corvanta::SignInResult>(corvanta::AudienceSession &)>;

// True for a NETWORK failure whose underlying transfer error is the lost connection (-1005): the one
// failure a sign-in repeats.
bool isLostConnection(const std::exception_ptr &failure);

// The one object through which a staff app, the administrators' app and the venue display talk to
// the platform as a staff member or as a venue device. It holds a platform session (the client),
// which it replaces whenever the audience it speaks for changes, and the staff cable; every
// platform call goes through withClient(), which turns the platform's demand for a newer client
// into an update requirement and a refused sign-in into one session-ended signal.
//
// Lives on the main thread; its operations are coroutines that interleave only where they wait.
// None keeps a field's value across a wait, and none touches the session after a wait once it is
// gone (such an operation ends with platform::CancellationError).
//
// Spread over AudienceManagementSession.cpp (construction, the wrapper, REST, staff GraphQL and the
// cable), AudienceManagementSessionSignIn.cpp (sign-in, review code and demo venue),
// AudienceManagementSessionDevice.cpp (venue devices) and AudienceManagementSessionAccount.cpp
// (audience choices, account deletion and invitations).
class AudienceManagementSession : public QObject, public StaffGraphQLRunning {
    Q_OBJECT
public:
    // `baseURL` overrides the management platform's API base URL. The stores belong to the caller
    // and may be shared; the network access manager carries every request (one is made when none
    // is given); the clock paces retries and the cable.
    AudienceManagementSession(std::optional<QUrl> baseURL, corvanta::CorvantaEnvironment environment,
                              std::shared_ptr<corvanta::CredentialStore> credentialStore,
                              std::shared_ptr<AudienceStore> audienceStore = nullptr,
                              std::shared_ptr<QNetworkAccessManager> network = nullptr,
                              std::shared_ptr<platform::Clock> clock = platform::Clock::system(),
                              QObject *parent = nullptr);
    // Finishes both streams, so that a consumer's loop over them ends.
    ~AudienceManagementSession() override;

    // A staff app's session on the staff keychain stores (see StaffKeychain.h), honouring the UI-test
    // variables CV_UI_TEST_SIGNED_OUT ("1": start signed out, on items of its own under the
    // ".uitest" services) and CV_UI_TEST_API_URL (the API base URL, in that signed-out run only).
    static std::unique_ptr<AudienceManagementSession>
    staff(const corvanta::CorvantaEnvironment &environment, const QString &appService,
          const std::map<QString, QString> &processEnvironment,
          std::shared_ptr<platform::SecretStore> secrets = platform::SecretStore::system(),
          std::shared_ptr<QNetworkAccessManager> network = nullptr,
          std::shared_ptr<platform::Clock> clock = platform::Clock::system());

    // ---- fields
    const QUrl &baseURL() const { return m_configuration.baseURL; }
    // Never names an audience: the audience lives in the client's configuration only.
    const corvanta::CorvantaConfiguration &configuration() const { return m_configuration; }
    // The current platform session. It is replaced when the audience changes: do not keep the
    // reference across a wait.
    corvanta::AudienceSession &client() const { return *m_client; }
    corvanta::AudienceCable *liveCable() const { return m_liveCable; }
    const std::optional<QString> &endedToken() const { return m_endedToken; }
    const std::shared_ptr<corvanta::CredentialStore> &credentialStore() const { return m_credentialStore; }
    const std::shared_ptr<AudienceStore> &audienceStore() const { return m_audienceStore; }
    const std::shared_ptr<QNetworkAccessManager> &network() const { return m_network; }
    const std::shared_ptr<platform::Clock> &clock() const { return m_clock; }

    // For one long-lived consumer each (the app shell); each keeps only the newest unread element.
    NewestOnlyStream<UpdateRequirement> updatesRequired() const { return m_updatesRequired; }
    NewestOnlyStream<SessionEnd> sessionsEnded() const { return m_sessionsEnded; }

    // ---- the session's life
    // Ends the session when `token` is still the stored one (the cable's "unauthorized").
    void sessionRejected(const std::optional<QString> &token);
    // Signals the end of the session of `token`, once per token: clears the audience store and stops
    // the cable. `why` goes to the log.
    void endSession(const QString &token, const char *why = "the platform refused its token");
    // Asks the platform's status document for the minimum SDK version; never fails.
    QCoro::Task<std::optional<UpdateRequirement>> checkForRequiredUpdate();
    bool isSignedIn() const;
    // The override when set, else the stored credential's audience.
    std::optional<QString> operatingAudienceID() const;

    // ---- staff GraphQL and the staff cable
    // Runs a staff operation on the audience's "staffql" endpoint. A platform sign-in without a
    // chosen audience is refused (MISSING_CONFIGURATION) before anything is sent. Cancelling
    // `cancel` aborts the transfer; the caller sees a cancellation.
    template<typename T>
    QCoro::Task<T> graphQL(QString document, std::optional<corvanta::GraphQLVariables> variables = std::nullopt,
                           platform::CancellationToken cancel = {});
    // The same on the audienceless endpoint, for a platform sign-in only.
    template<typename T>
    QCoro::Task<T> ownListingsGraphQL(QString document,
                                      std::optional<corvanta::GraphQLVariables> variables = std::nullopt,
                                      platform::CancellationToken cancel = {});
    QCoro::Task<json::Value> runGraphQL(QString document, std::optional<corvanta::GraphQLVariables> variables,
                                        platform::CancellationToken cancel = {}) override;

    // The stored credential has neither a venue device nor an audience.
    bool canUseOwnListings() const;
    // Finds the audience of the person's own listings and speaks for it; none when there is none.
    QCoro::Task<std::optional<QString>> openOwnListings();
    void closeOwnListings();
    void setClientAudience(const std::optional<QString> &audienceId);
    std::optional<QString> boundAudienceID() const { return m_client->configuration().audienceID; }
    // Puts the chosen audience back after a restart; never fails.
    QCoro::Task<std::optional<ManagedAudience>> restoreAudience();
    // The staff cable, built on first use and kept for the session's life.
    corvanta::AudienceCable &cable();
    // A staff subscription on the cable. Without an audience the stream delivers one Rejected event
    // and ends, and nothing is opened.
    platform::AsyncStream<corvanta::AudienceCable::Event> subscribe(QString document, corvanta::GraphQLVariables variables,
                                                                    std::optional<QString> operationName = std::nullopt);

    // ---- staff sign-in (nothing is returned: read isSignedIn() afterwards)
    QCoro::Task<void> signInWithFacebookToken(QString accessToken, corvanta::DeviceDescription device);
    QCoro::Task<void> signInWithCredential(corvanta::Credential credential);
    QCoro::Task<void> signInWithCode(QString code, QString redirectURI, corvanta::DeviceDescription device);
    QCoro::Task<void> signInWithApple(QString identityToken, std::optional<QString> firstName,
                                      std::optional<QString> lastName, corvanta::DeviceDescription device);
    QCoro::Task<void> connectFacebook(QString code, QString redirectURI, corvanta::DeviceDescription device);
    QCoro::Task<void> signInWithInstagram(QString ticket, QString verifier, corvanta::DeviceDescription device);
    QCoro::Task<void> connectInstagram(QString ticket, QString verifier, corvanta::DeviceDescription device);
    // Runs the sign-in, and once more at once when it failed with a lost connection.
    QCoro::Task<void> retryingSignIn(SignInOperation operation);

    // ---- review code and demo venue
    QCoro::Task<void> signInWithReviewCode(QString code, corvanta::DeviceDescription device);
    // Never fails; false on an App Store install without asking.
    QCoro::Task<bool> reviewCodeAvailable(std::optional<corvanta::InstallSource> installSource = std::nullopt);
    QCoro::Task<std::optional<DemoVenue>> demoVenue();
    QCoro::Task<DemoVenue> startDemoVenue(bool reset);
    QCoro::Task<void> removeDemoVenue();

    // ---- venue devices
    // Whether the platform offers device sign-in; three tries, never fails.
    QCoro::Task<bool> venueDevicesAvailable();
    bool isVenueDevice() const;
    // Redeems a device code: stores the device's credential and speaks for the device's audience.
    QCoro::Task<VenueDeviceSession> redeemVenueCode(QString code, QString identifier);
    // Asks the platform for the device's session again and speaks for its audience.
    QCoro::Task<VenueDeviceSession> venueDeviceSession();
    // The device session last redeemed or fetched, while a device's credential is stored.
    std::optional<VenueDeviceSession> currentDeviceSession() const;

    // ---- audience choices
    QCoro::Task<std::vector<ManagementChoice>> choices(bool everyAudience);
    QCoro::Task<void> choose(ManagedAudience audience);
    // A second, independent session signed in for `audience` on the given stores; this one stays
    // as it is.
    QCoro::Task<std::unique_ptr<AudienceManagementSession>>
    openAlongside(ManagedAudience audience, std::shared_ptr<corvanta::CredentialStore> credentialStore,
                  std::shared_ptr<AudienceStore> audienceStore);

    // ---- account and invites
    QCoro::Task<void> deleteAccount();
    QCoro::Task<OnboardingPreview> onboardingPreview(OnboardingApp app, QString code);
    QCoro::Task<OnboardingPreview> claimOnboarding(OnboardingApp app, QString code);
    QCoro::Task<OnboardingOutcome> acceptOnboarding(OnboardingApp app, QString code,
                                                    std::optional<OnboardingListingChoice> choice);
    QCoro::Task<OnboardingAcceptance> acceptOnboarding(OnboardingApp app, QString code);
    QCoro::Task<OnboardingMatches> onboardingMatches(OnboardingApp app, QString code, QString query);

    // Signs out: clears the chosen audience, stops the cable, deletes the token on the platform and
    // the stored credential. Produces no session-ended signal.
    QCoro::Task<void> signOut();

private:
    // Runs one platform call: every platform call of the session goes through here. An
    // UPDATE_REQUIRED failure is produced as an update requirement; an UNAUTHENTICATED failure, when
    // `endSessionWhenUnauthenticated` is set and a credential was stored when the call started, ends
    // the session if the store is empty afterwards. Every failure reaches the caller unchanged.
    template<typename T, typename Operation>
    QCoro::Task<T> withClient(bool endSessionWhenUnauthenticated, Operation operation);

    std::shared_ptr<corvanta::AudienceSession> makeClient(const std::optional<QString> &audienceId) const;
    std::optional<corvanta::Credential> storedCredential() const;
    std::optional<QString> storedToken() const;
    void reactToFailure(const std::exception_ptr &failure, const std::optional<QString> &token,
                        bool endSessionWhenUnauthenticated);
    void refuseWithoutAudience() const;
    void refuseUnlessPlatformSignIn() const;
    // One REST call through the wrapper, to the base URL the client picks for the stored credential.
    QCoro::Task<QByteArray> send(corvanta::APIRequest request, bool endSessionWhenUnauthenticated = true);
    static QCoro::Task<QByteArray> data(std::shared_ptr<corvanta::AudienceSession> client, corvanta::APIRequest request);
    // Three tries of a GET answering {"enabled": flag}, with waits of 1 s and 2 s; false at the end.
    QCoro::Task<bool> enabledWithRetries(QString path);
    template<typename T>
    QCoro::Task<T> runOnStaffEndpoint(QString document, std::optional<corvanta::GraphQLVariables> variables,
                                      corvanta::GraphQLEndpoint endpoint, platform::CancellationToken cancel = {});
    // Throws platform::CancellationError when the session went away during a wait.
    static void ensureAlive(const QPointer<AudienceManagementSession> &self);
    QCoro::Task<void> exchangeInstagramTicket(QString ticket, QString verifier, corvanta::DeviceDescription device,
                                              bool connect);
    void adoptDeviceAudience(const VenueDeviceSession &session);
    QCoro::Task<bool> sendDeleteAccount(QString document, std::optional<corvanta::GraphQLVariables> variables);

    const corvanta::CorvantaConfiguration m_configuration;
    const std::shared_ptr<corvanta::CredentialStore> m_credentialStore;
    const std::shared_ptr<AudienceStore> m_audienceStore;
    const std::shared_ptr<QNetworkAccessManager> m_network;
    const std::shared_ptr<platform::Clock> m_clock;
    std::shared_ptr<corvanta::AudienceSession> m_client;
    corvanta::AudienceCable *m_liveCable = nullptr; // a child of the session
    NewestOnlyStream<UpdateRequirement> m_updatesRequired;
    NewestOnlyStream<UpdateRequirement>::Continuation m_updateContinuation;
    NewestOnlyStream<SessionEnd> m_sessionsEnded;
    NewestOnlyStream<SessionEnd>::Continuation m_sessionEndContinuation;
    std::optional<QString> m_endedToken;
    std::optional<VenueDeviceSession> m_deviceSession;
};

// Runs its session's own-listings operations, for clients that work on a person's own listings.
struct OwnListingsGraphQL : StaffGraphQLRunning {
    explicit OwnListingsGraphQL(AudienceManagementSession &session) : session(&session) {}
    QCoro::Task<json::Value> runGraphQL(QString document, std::optional<corvanta::GraphQLVariables> variables,
                                        platform::CancellationToken cancel = {}) override;
    QPointer<AudienceManagementSession> session;
};

// ---- templates

template<typename T, typename Operation>
QCoro::Task<T> AudienceManagementSession::withClient(bool endSessionWhenUnauthenticated, Operation operation) {
    const std::optional<QString> token = storedToken();
    const QPointer<AudienceManagementSession> self(this);
    platform::Outcome<T> outcome = co_await platform::capture(operation());
    if (outcome.failed() && self) {
        self->reactToFailure(outcome.error(), token, endSessionWhenUnauthenticated);
    }
    co_return outcome.take();
}

template<typename T>
QCoro::Task<T>
AudienceManagementSession::runOnStaffEndpoint(QString document, std::optional<corvanta::GraphQLVariables> variables,
                                              corvanta::GraphQLEndpoint endpoint, platform::CancellationToken cancel) {
    const std::shared_ptr<corvanta::AudienceSession> client = m_client;
    // The operation name is left to the GraphQL client, which reads it from the document; the
    // client's default policy is network-only.
    corvanta::GraphQLOperation operation{std::move(document), std::move(variables), std::nullopt, std::move(endpoint)};
    auto run = [client, operation, cancel]() {
        return client->template execute<T>(operation, std::nullopt, std::nullopt, cancel);
    };
    co_return co_await withClient<T>(true, std::move(run));
}

template<typename T>
QCoro::Task<T> AudienceManagementSession::graphQL(QString document, std::optional<corvanta::GraphQLVariables> variables,
                                                  platform::CancellationToken cancel) {
    refuseWithoutAudience();
    co_return co_await runOnStaffEndpoint<T>(std::move(document), std::move(variables), staffEndpoint(),
                                             std::move(cancel));
}

template<typename T>
QCoro::Task<T> AudienceManagementSession::ownListingsGraphQL(QString document,
                                                             std::optional<corvanta::GraphQLVariables> variables,
                                                             platform::CancellationToken cancel) {
    refuseUnlessPlatformSignIn();
    co_return co_await runOnStaffEndpoint<T>(std::move(document), std::move(variables), audiencelessStaffEndpoint(),
                                             std::move(cancel));
}

} // namespace staffcore
