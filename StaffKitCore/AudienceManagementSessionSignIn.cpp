// Staff sign-in: Facebook, Apple, Instagram, a ready credential, and the review code.
#include "AudienceManagementSession.h"

#include "StaffRequestBodies.h"

#include "platform/Outcome.h"

namespace staffcore {

using corvanta::APIRequest;
using corvanta::AudienceSession;
using corvanta::CorvantaError;
using corvanta::Credential;
using corvanta::DeviceDescription;

// Runs one sign-in operation and, only when it fails with a lost connection while this session
// still exists, runs it a second time. Any other first failure is rethrown unchanged, and the
// second attempt is not captured, so its failure goes straight to the caller with no further
// retry.
QCoro::Task<void> AudienceManagementSession::retryingSignIn(SignInOperation operation) {
    // The session can be destroyed while the first attempt is suspended, so this guarded pointer
    // is checked before m_client is read again.
    const QPointer<AudienceManagementSession> self(this);
    // A local shared_ptr keeps the first client alive across the suspension even if m_client is
    // replaced meanwhile.
    std::shared_ptr<AudienceSession> client = m_client;
    // capture turns a thrown error into a value, so the error can be inspected before deciding
    // whether to retry.
    const platform::Outcome<corvanta::SignInResult> first = co_await platform::capture(operation(*client));
    if (!first.failed()) {
        co_return;
    }
    if (!isLostConnection(first.error()) || !self) {
        std::rethrow_exception(first.error());
    }
    // Once more, at once, on whichever client is current now.
    client = self->m_client;
    co_await operation(*client);
}

// The Facebook token, code and connect entry points differ only in the client call they wrap. Each
// operation owns copies of its arguments because retryingSignIn may call it twice.
QCoro::Task<void> AudienceManagementSession::signInWithFacebookToken(QString accessToken, DeviceDescription device) {
    SignInOperation operation = [accessToken, device](AudienceSession &client) {
        return client.signInWithFacebook(accessToken, device);
    };
    auto run = [this, operation]() { return retryingSignIn(operation); };
    co_await withClient<void>(true, std::move(run));
}

QCoro::Task<void> AudienceManagementSession::signInWithCode(QString code, QString redirectURI, DeviceDescription device) {
    SignInOperation operation = [code, redirectURI, device](AudienceSession &client) {
        return client.signInWithCode(code, redirectURI, device);
    };
    auto run = [this, operation]() { return retryingSignIn(operation); };
    co_await withClient<void>(true, std::move(run));
}

QCoro::Task<void> AudienceManagementSession::connectFacebook(QString code, QString redirectURI, DeviceDescription device) {
    SignInOperation operation = [code, redirectURI, device](AudienceSession &client) {
        return client.connectWithCode(code, redirectURI, device);
    };
    auto run = [this, operation]() { return retryingSignIn(operation); };
    co_await withClient<void>(true, std::move(run));
}

namespace {
// Apple sign-in goes through this helper rather than retryingSignIn, so a lost connection is not
// retried here.
QCoro::Task<void> signInOnce(std::shared_ptr<AudienceSession> client, QString identityToken,
                             std::optional<QString> firstName, std::optional<QString> lastName, DeviceDescription device) {
    co_await client->signInWithApple(std::move(identityToken), std::move(firstName), std::move(lastName), std::move(device));
}

// Completes without suspending or sending a request; the credential is stored on the client that
// the caller captured.
QCoro::Task<void> adopt(std::shared_ptr<AudienceSession> client, Credential credential) {
    client->storeCredential(credential);
    co_return;
}
} // namespace

QCoro::Task<void> AudienceManagementSession::signInWithApple(QString identityToken, std::optional<QString> firstName,
                                                             std::optional<QString> lastName, DeviceDescription device) {
    // The client is read once, before withClient runs, so the work goes to the client that was
    // current at this call even if m_client changes later.
    const std::shared_ptr<AudienceSession> client = m_client;
    auto run = [client, identityToken, firstName, lastName, device]() {
        return signInOnce(client, identityToken, firstName, lastName, device);
    };
    co_await withClient<void>(true, std::move(run));
}

QCoro::Task<void> AudienceManagementSession::signInWithCredential(Credential credential) {
    const std::shared_ptr<AudienceSession> client = m_client;
    auto run = [client, credential]() { return adopt(client, credential); };
    co_await withClient<void>(true, std::move(run));
}

// Signing in and linking share exchangeInstagramTicket and differ only in the connect flag.
QCoro::Task<void> AudienceManagementSession::signInWithInstagram(QString ticket, QString verifier, DeviceDescription device) {
    co_await exchangeInstagramTicket(std::move(ticket), std::move(verifier), std::move(device), false);
}

QCoro::Task<void> AudienceManagementSession::connectInstagram(QString ticket, QString verifier, DeviceDescription device) {
    co_await exchangeInstagramTicket(std::move(ticket), std::move(verifier), std::move(device), true);
}

// Exchanges an Instagram ticket and its proof-key verifier for a credential at
// /v1/token/instagram. The connect flag is also written into the request body, and it decides the
// label stored with the credential.
QCoro::Task<void> AudienceManagementSession::exchangeInstagramTicket(QString ticket, QString verifier,
                                                                     DeviceDescription device, bool connect) {
    const QPointer<AudienceManagementSession> self(this);
    const QByteArray body =
        json::write(StaffRequestBodies::instagramTicket(ticket, verifier, m_configuration.host, device, connect));
    // The bearer token goes only with a link to the signed-in account; linking never ends the session.
    APIRequest request{QStringLiteral("POST"), QStringLiteral("/v1/token/instagram"), {}, body, connect, {}};
    const QByteArray answer = co_await send(std::move(request), !connect);
    // The answer is decoded before the liveness check, so a malformed answer fails the task even
    // if the session is gone.
    const Credential credential = AudienceSession::decode<Credential>(answer);
    // The session may have been destroyed during the await; this check comes before self is
    // dereferenced.
    ensureAlive(self);
    self->m_client->storeCredential(credential, connect ? "Instagram (connect)" : "Instagram");
}

// ---- review code and demo venue

QCoro::Task<void> AudienceManagementSession::signInWithReviewCode(QString code, DeviceDescription device) {
    const QPointer<AudienceManagementSession> self(this);
    const QByteArray body = json::write(StaffRequestBodies::reviewCode(code, device));
    APIRequest request{QStringLiteral("POST"), QStringLiteral("/v1/admin/review_login"), {}, body, false, {}};
    QByteArray answer;
    // Only an unauthenticated answer becomes a sign-in failure with a readable message. Every
    // other CorvantaError is rethrown unchanged, and errors of other types are not caught here.
    try {
        answer = co_await send(std::move(request), true);
    } catch (const CorvantaError &error) {
        if (error.code() == CorvantaError::Code::unauthenticated) {
            throw CorvantaError::signInFailed(QStringLiteral("That App Review code isn\u2019t valid or has expired."));
        }
        throw;
    }
    const Credential credential = AudienceSession::decode<Credential>(answer);
    ensureAlive(self);
    self->m_client->storeCredential(credential, "an App Review code");
}

// Returns false for App Store installs without any request; otherwise it asks whether the review
// login endpoint is enabled. A given installSource skips the lookup of the current one.
QCoro::Task<bool> AudienceManagementSession::reviewCodeAvailable(std::optional<corvanta::InstallSource> installSource) {
    const QPointer<AudienceManagementSession> self(this);
    const corvanta::InstallSource source = installSource ? *installSource : co_await corvanta::InstallSources::current();
    // self is checked here because InstallSources::current() may have suspended while the session
    // was destroyed.
    if (source == corvanta::InstallSource::AppStore || !self) {
        co_return false;
    }
    co_return co_await self->enabledWithRetries(QStringLiteral("/v1/admin/review_login"));
}

// A failed request and an answer that is not valid JSON for a DemoVenue both give nullopt, so an
// empty result can also mean an error. Exceptions from json::decode other than DecodingError still
// propagate.
QCoro::Task<std::optional<DemoVenue>> AudienceManagementSession::demoVenue() {
    APIRequest request{QStringLiteral("GET"), QStringLiteral("/v1/admin/demo"), {}, std::nullopt, true, {}};
    QByteArray answer;
    try {
        answer = co_await send(std::move(request), true);
    } catch (...) {
        co_return std::nullopt; // the wrapper has already reacted to what matters
    }
    try {
        co_return json::decode<DemoVenue>(answer);
    } catch (const json::DecodingError &) {
        co_return std::nullopt;
    }
}

// Unlike demoVenue, errors from the request and from decoding reach the caller. reset goes only
// into the request body.
QCoro::Task<DemoVenue> AudienceManagementSession::startDemoVenue(bool reset) {
    const QByteArray body = json::write(StaffRequestBodies::demoVenue(reset));
    APIRequest request{QStringLiteral("POST"), QStringLiteral("/v1/admin/demo"), {}, body, true, {}};
    const QByteArray answer = co_await send(std::move(request), true);
    co_return AudienceSession::decode<DemoVenue>(answer);
}

// Deletes the demo on the server first, so a failed request throws before the local store is
// touched. After that, the stored audience is removed only if it is a demo one, and store failures
// are swallowed. The task succeeds once the server call has succeeded.
QCoro::Task<void> AudienceManagementSession::removeDemoVenue() {
    const QPointer<AudienceManagementSession> self(this);
    APIRequest request{QStringLiteral("DELETE"), QStringLiteral("/v1/admin/demo"), {}, std::nullopt, true, {}};
    co_await send(std::move(request), true);
    if (!self || !self->m_audienceStore) {
        co_return;
    }
    const std::shared_ptr<AudienceStore> store = self->m_audienceStore;
    std::optional<ManagedAudience> stored;
    try {
        stored = store->load();
    } catch (...) {
        co_return;
    }
    if (stored && stored->isDemo()) {
        try {
            store->remove();
        } catch (...) {
        }
    }
}

} // namespace staffcore
