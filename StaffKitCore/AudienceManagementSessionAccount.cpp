// Audience choices, account deletion and the REST side of staff invitations.
#include "AudienceManagementSession.h"

#include "StaffRequestBodies.h"

#include "AudienceCore/APIRequest.h"

namespace staffcore {

using corvanta::APIRequest;
using corvanta::AudienceSession;
using corvanta::CorvantaError;
using corvanta::Credential;

namespace {

// The "choices" list of the admin choices answer, read with get rather than the optional readers
// used below, so an answer without it fails to decode.
struct ChoicesAnswer {
    std::vector<ManagementChoice> choices;
    static ChoicesAnswer fromJson(const json::Value &value) {
        return ChoicesAnswer{value.object().get<std::vector<ManagementChoice>>(QStringLiteral("choices"))};
    }
};

// {"deleteAccount": {"deleted": flag}}; the payload may be null or missing, "deleted" may not.
struct DeleteAccountAnswer {
    std::optional<bool> deleted;
    static DeleteAccountAnswer fromJson(const json::Value &value) {
        // "deleted" stays empty when the payload is missing or null, and sendDeleteAccount reads
        // that as false, so deleteAccount then refuses to clear anything.
        DeleteAccountAnswer answer;
        if (const auto payload = value.object().optional(QStringLiteral("deleteAccount"))) {
            answer.deleted = payload->object().get<bool>(QStringLiteral("deleted"));
        }
        return answer;
    }
};

// Reads only the top-level "status", so acceptOnboarding can tell a request waiting for approval
// from a joined answer before decoding either full shape.
struct StatusProbe {
    std::optional<QString> status;
    static StatusProbe fromJson(const json::Value &value) {
        return StatusProbe{value.object().getOptional<QString>(QStringLiteral("status"))};
    }
};

// The joined shape of an accept answer. All three parts are read with get, so an answer missing
// any of them fails before a credential is stored.
struct JoinedAnswer {
    ManagedAudience audience; // tenant.audience
    QString role;
    OnboardingPreview::Subject subject;
    static JoinedAnswer fromJson(const json::Value &value) {
        const auto o = value.object();
        JoinedAnswer answer;
        answer.audience = o.get<json::Object>(QStringLiteral("tenant")).get<ManagedAudience>(QStringLiteral("audience"));
        answer.role = o.get<QString>(QStringLiteral("role"));
        answer.subject = o.get<OnboardingPreview::Subject>(QStringLiteral("subject"));
        return answer;
    }
};

// The invite code stands as exactly one path segment, whatever was typed or pasted. An empty code
// or a dot segment would name another path (the URL layer folds an escaped dot back into a dot),
// so they are refused before anything is sent.
QString onboardingPath(const QString &code, const QString &suffix = {}) {
    if (code.isEmpty() || code == QLatin1String(".") || code == QLatin1String("..")) {
        throw CorvantaError(CorvantaError::Code::invalid, QStringLiteral("That invite code isn't valid."));
    }
    // For example, code "AB12" with suffix "/claim" gives "/v1/onboarding/AB12/claim".
    return QStringLiteral("/v1/onboarding/") + corvanta::encodePathSegment(code) + suffix;
}

} // namespace

// ---- audience choices

QCoro::Task<std::vector<ManagementChoice>> AudienceManagementSession::choices(bool everyAudience) {
    APIRequest request{QStringLiteral("GET"), QStringLiteral("/v1/admin/choices"), {}, std::nullopt, true, {}};
    if (everyAudience) {
        request.queryItems.append({QStringLiteral("every_audience"), QStringLiteral("true")});
    }
    // A refused token here may end the session through the wrapper.
    const QByteArray answer = co_await send(std::move(request), true);
    std::vector<ManagementChoice> kept;
    for (auto &choice : AudienceSession::decode<ChoicesAnswer>(answer).choices) {
        // Only choices that are allowed and carry an audience reach the caller, so the list can be
        // empty even when the platform answered with entries.
        if (choice.allowed && choice.audience) {
            kept.push_back(std::move(choice));
        }
    }
    co_return kept;
}

namespace {
// Takes the client by value, so the call keeps the client it started on even if m_client is
// replaced while it waits.
QCoro::Task<void> switchAudience(std::shared_ptr<AudienceSession> client, QString audienceId) {
    co_await client->chooseAdminAudience(std::move(audienceId));
}
} // namespace

QCoro::Task<void> AudienceManagementSession::choose(ManagedAudience audience) {
    const QPointer<AudienceManagementSession> self(this);
    // Copied before the wait. setClientAudience below may replace m_client, and the platform call
    // must run on the client current when choose began.
    const std::shared_ptr<AudienceSession> client = m_client;
    const QString id = audience.id;
    auto run = [client, id]() { return switchAudience(client, id); };
    co_await withClient<void>(true, std::move(run));
    // The session may have been destroyed while the platform switched audiences. After this check
    // the fields are read through self only.
    ensureAlive(self);
    // The audience is saved before the client is rebound, so a restart can restore the same
    // choice.
    if (self->m_audienceStore) {
        self->m_audienceStore->save(audience);
    }
    self->setClientAudience(audience.id);
}

// Asks the platform for a credential for `audience` and builds a second session on the caller's
// stores. It shares this session's base URL, environment, network and clock, and this session's
// client, stores and audience are left unchanged.
QCoro::Task<std::unique_ptr<AudienceManagementSession>>
AudienceManagementSession::openAlongside(ManagedAudience audience, std::shared_ptr<corvanta::CredentialStore> credentialStore,
                                         std::shared_ptr<AudienceStore> audienceStore) {
    const QPointer<AudienceManagementSession> self(this);
    const QByteArray body = json::write(StaffRequestBodies::alongside(audience.id));
    APIRequest request{QStringLiteral("POST"), QStringLiteral("/v1/admin/choices"), {}, body, true, {}};
    const QByteArray answer = co_await send(std::move(request), true);
    ensureAlive(self);
    auto opened = std::make_unique<AudienceManagementSession>(self->m_configuration.baseURL, self->m_configuration.environment,
                                                              std::move(credentialStore), std::move(audienceStore),
                                                              self->m_network, self->m_clock);
    // Decoded after the new session exists. If decoding throws, `opened` is destroyed and nothing
    // is written to the given stores.
    const Credential credential = AudienceSession::decode<Credential>(answer);
    opened->client().storeCredential(credential, "an audience chosen alongside");
    if (opened->audienceStore()) {
        opened->audienceStore()->save(audience);
    }
    opened->setClientAudience(audience.id);
    co_return opened;
}

// ---- account deletion

namespace {
QString deleteAccountDocument() {
    return QStringLiteral("mutation { deleteAccount(input: { confirm: true }) { deleted } }");
}
} // namespace

// Runs on the staff endpoint without the wrapper; deleteAccount supplies it. An answer without a
// payload yields false.
QCoro::Task<bool> AudienceManagementSession::sendDeleteAccount(QString document,
                                                               std::optional<corvanta::GraphQLVariables> variables) {
    const std::shared_ptr<AudienceSession> client = m_client;
    corvanta::GraphQLOperation operation{std::move(document), std::move(variables), std::nullopt, staffEndpoint()};
    const DeleteAccountAnswer answer = co_await client->execute<DeleteAccountAnswer>(std::move(operation));
    co_return answer.deleted.value_or(false);
}

QCoro::Task<void> AudienceManagementSession::deleteAccount() {
    refuseWithoutAudience();
    const QPointer<AudienceManagementSession> self(this);
    // Capturing `this` holds because withClient invokes the operation at once, before its first
    // wait.
    auto run = [this]() { return sendDeleteAccount(deleteAccountDocument(), std::nullopt); };
    const bool deleted = co_await withClient<bool>(true, std::move(run));
    // A false answer throws before anything local is cleared, so the session stays signed in as it
    // was.
    if (!deleted) {
        throw CorvantaError::signInFailed(QStringLiteral("The account wasn\u2019t deleted."));
    }
    ensureAlive(self);
    if (self->m_audienceStore) {
        // A failing audience store must not stop the rest of the sign-out once the platform has
        // deleted the account.
        try {
            self->m_audienceStore->remove();
        } catch (...) {
        }
    }
    self->m_deviceSession.reset();
    // Copied so the sign-out call keeps its client across the wait.
    const std::shared_ptr<AudienceSession> client = self->m_client;
    try {
        co_await client->signOut();
    } catch (...) {
        // The account is gone; a token the platform could not revoke dies with it.
    }
    // Checked again because the sign-out call was a second wait.
    ensureAlive(self);
    // The stored credential goes last, and endSession is not called, so no session-ended signal is
    // produced.
    self->m_credentialStore->remove();
    if (self->m_liveCable) {
        self->m_liveCable->stop();
    }
}

// ---- invitations

QCoro::Task<OnboardingPreview> AudienceManagementSession::onboardingPreview(OnboardingApp, QString code) {
    // The app argument plays no part in these REST calls; the code alone selects the path.
    APIRequest request{QStringLiteral("GET"), onboardingPath(code), {}, std::nullopt, false, {}};
    const QByteArray answer = co_await send(std::move(request), true);
    co_return AudienceSession::decode<OnboardingPreview>(answer);
}

QCoro::Task<OnboardingPreview> AudienceManagementSession::claimOnboarding(OnboardingApp, QString code) {
    APIRequest request{QStringLiteral("POST"), onboardingPath(code, QStringLiteral("/claim")), {}, std::nullopt, true, {}};
    const QByteArray answer = co_await send(std::move(request), true);
    co_return AudienceSession::decode<OnboardingPreview>(answer);
}

QCoro::Task<OnboardingOutcome> AudienceManagementSession::acceptOnboarding(OnboardingApp, QString code,
                                                                           std::optional<OnboardingListingChoice> choice) {
    const QPointer<AudienceManagementSession> self(this);
    std::optional<QByteArray> body;
    if (choice) {
        body = json::write(choice->body());
    }
    APIRequest request{QStringLiteral("POST"), onboardingPath(code, QStringLiteral("/accept")), {}, body, true, {}};
    // onboardingPath has already refused an empty or dot code before this request is sent.
    const QByteArray answer = co_await send(std::move(request), true);

    std::optional<QString> status;
    // A body that is not an object with a readable status counts as having no status and falls
    // through to the joined reading.
    try {
        status = json::decode<StatusProbe>(answer).status;
    } catch (const json::DecodingError &) {
        // Read as an answer without a status.
    }
    // Only the exact status "awaiting_approval" yields a pending request. Any other status, or
    // none, must decode fully as a joined answer.
    if (status == QStringLiteral("awaiting_approval")) {
        co_return OnboardingOutcome::requested(AudienceSession::decode<OnboardingPreview>(answer));
    }
    // Both readings finish before anything is stored, so a malformed joined answer leaves the
    // credential store and the audience store untouched.
    const JoinedAnswer joined = AudienceSession::decode<JoinedAnswer>(answer);
    const Credential credential = AudienceSession::decode<Credential>(answer);
    ensureAlive(self);
    // The credential is stored first, then the audience saved, then the client rebound to the
    // joined audience.
    self->m_client->storeCredential(credential, "an accepted invite");
    if (self->m_audienceStore) {
        self->m_audienceStore->save(joined.audience);
    }
    self->setClientAudience(joined.audience.id);
    co_return OnboardingOutcome::joined(OnboardingAcceptance{joined.audience, joined.subject, joined.role});
}

QCoro::Task<OnboardingAcceptance> AudienceManagementSession::acceptOnboarding(OnboardingApp app, QString code) {
    // A shorter form without a listing choice. A request still waiting for approval is reported as
    // a decoding error rather than as an outcome.
    const OnboardingOutcome outcome = co_await acceptOnboarding(app, std::move(code), std::nullopt);
    if (const auto *acceptance = outcome.acceptance()) {
        co_return *acceptance;
    }
    throw CorvantaError::decoding(QStringLiteral("The invite is waiting for a curator"));
}

QCoro::Task<OnboardingMatches> AudienceManagementSession::onboardingMatches(OnboardingApp, QString code, QString query) {
    // The search text travels as the "q" query item and is sent even when it is empty.
    APIRequest request{QStringLiteral("GET"), onboardingPath(code, QStringLiteral("/matches")),
                       {{QStringLiteral("q"), query}}, std::nullopt, true, {}};
    const QByteArray answer = co_await send(std::move(request), true);
    co_return AudienceSession::decode<OnboardingMatches>(answer);
}

} // namespace staffcore
