/*
 * Maps the staff apps' credential and chosen audience onto secret-store items and wires them into
 * a staff session. StaffKeychain's read, write and remove turn secret-store statuses into optional
 * results or KeychainError. StaffCredentialStore layers a shared group slot, an app-only slot and,
 * for staging, production's shared slot. StaffAudienceStore layers an own and a trusted audience
 * slot in the same way. AudienceManagementSession::staff builds both for an environment, keeps a
 * signed-out UI-test run under suffixed services, and clears that run's own items before the
 * session starts.
 */
#include "StaffKeychain.h"

#include "AudienceManagementSession.h"

#include <QUrl>

namespace staffcore {

using corvanta::CorvantaEnvironment;
using corvanta::Credential;

namespace StaffKeychain {

QString credentialAccount() { return QStringLiteral("session-credential"); }
QString audienceAccount() { return QStringLiteral("audience"); }
QString accessGroup() { return QStringLiteral("group.com.corvanta.shared"); }

QString service(const CorvantaEnvironment &environment) {
    // Every kind other than Staging maps to the production service, so only a staging build gets
    // items of its own.
    return environment.kind() == CorvantaEnvironment::Case::Staging ? QStringLiteral("com.corvanta.staff.next")
                                                                     : QStringLiteral("com.corvanta.staff.production");
}

bool isVenueDevice(const Credential &credential) { return credential.venueDeviceId.has_value(); }

QString uiTestSuffix() { return QStringLiteral(".uitest"); }

platform::SecretItemKey query(const KeychainSlot &slot) {
    return platform::SecretItemKey{slot.service, slot.account, slot.accessGroup};
}

std::optional<QByteArray> read(const KeychainSlot &slot, platform::SecretStore &secrets) {
    const auto result = secrets.read(query(slot));
    // ItemNotFound is the one status that reads as absent, which lets callers tell "nothing
    // stored" apart from a failing store.
    if (result.status == platform::SecretStatus::ItemNotFound) {
        return std::nullopt;
    }
    if (result.status != platform::SecretStatus::Success) {
        throw corvanta::KeychainError(result.status);
    }
    return result.data;
}

void write(const QByteArray &data, const KeychainSlot &slot, platform::SecretStore &secrets) {
    const auto key = query(slot);
    // Update comes first and add follows only on ItemNotFound, so an existing item is replaced
    // rather than added twice; any other update failure throws without trying add.
    const auto updated = secrets.update(key, data);
    if (updated == platform::SecretStatus::Success) {
        return;
    }
    if (updated != platform::SecretStatus::ItemNotFound) {
        throw corvanta::KeychainError(updated);
    }
    const auto added = secrets.add(key, data);
    if (added != platform::SecretStatus::Success) {
        throw corvanta::KeychainError(added);
    }
}

void remove(const KeychainSlot &slot, platform::SecretStore &secrets) {
    const auto status = secrets.remove(query(slot));
    // A missing item counts as deleted, so remove can run on every slot without checking first, as
    // the credential store's remove does.
    if (status != platform::SecretStatus::Success && status != platform::SecretStatus::ItemNotFound) {
        throw corvanta::KeychainError(status);
    }
}

} // namespace StaffKeychain

namespace StaffKitAPI {
std::optional<CorvantaEnvironment> trustedEnvironment(const CorvantaEnvironment &environment) {
    // Staging trusts production, and production trusts nothing, so its stores get no trusted slot.
    if (environment.kind() == CorvantaEnvironment::Case::Staging) {
        return CorvantaEnvironment::production();
    }
    return std::nullopt;
}
} // namespace StaffKitAPI

// ---- audience stores

KeychainAudienceStore::KeychainAudienceStore(KeychainSlot slot, std::shared_ptr<platform::SecretStore> secrets)
    : m_slot(std::move(slot)), m_secrets(std::move(secrets)) {}

std::shared_ptr<KeychainAudienceStore> KeychainAudienceStore::forEnvironment(const CorvantaEnvironment &environment,
                                                                             std::shared_ptr<platform::SecretStore> secrets,
                                                                             const QString &serviceSuffix) {
    // The suffix is appended to the service, for example "com.corvanta.staff.next" plus ".uitest"
    // for a signed-out test run on staging; the access group stays the shared one.
    return std::make_shared<KeychainAudienceStore>(KeychainSlot{StaffKeychain::service(environment) + serviceSuffix,
                                                                StaffKeychain::audienceAccount(),
                                                                StaffKeychain::accessGroup(), false},
                                                   std::move(secrets));
}

std::optional<ManagedAudience> KeychainAudienceStore::load() {
    const auto data = StaffKeychain::read(m_slot, *m_secrets);
    if (!data) {
        return std::nullopt;
    }
    // Data that does not decode is treated like a missing item but stays in the keychain; read
    // failures other than not-found still throw.
    try {
        return json::decode<ManagedAudience>(*data);
    } catch (const json::DecodingError &) {
        return std::nullopt;
    }
}

void KeychainAudienceStore::save(const ManagedAudience &audience) {
    StaffKeychain::write(json::write(audience.toJson()), m_slot, *m_secrets);
}

void KeychainAudienceStore::remove() { StaffKeychain::remove(m_slot, *m_secrets); }

std::optional<ManagedAudience> StaffAudienceStore::load() {
    // The own slot wins whenever it loads; the trusted slot is read only when the own one has
    // nothing, and it is never written.
    if (auto own = m_own->load()) {
        return own;
    }
    return m_trusted ? m_trusted->load() : std::nullopt;
}

void StaffAudienceStore::save(const ManagedAudience &audience) { m_own->save(audience); }

void StaffAudienceStore::remove() { m_own->remove(); }

// ---- the credential store

StaffCredentialStore::StaffCredentialStore(std::shared_ptr<corvanta::CredentialStore> shared,
                                           std::shared_ptr<corvanta::CredentialStore> app,
                                           std::shared_ptr<corvanta::CredentialStore> trusted)
    : m_shared(std::move(shared)), m_app(std::move(app)), m_trusted(std::move(trusted)) {}

std::shared_ptr<StaffCredentialStore> StaffCredentialStore::forEnvironment(const CorvantaEnvironment &environment,
                                                                           const QString &appService,
                                                                           std::shared_ptr<platform::SecretStore> secrets,
                                                                           const QString &serviceSuffix) {
    const QString account = StaffKeychain::credentialAccount();
    const QString group = StaffKeychain::accessGroup();
    // Each slot is a keychain item behind a cache, and the suffix applies to the app's service as
    // well as the shared ones.
    const auto slot = [&](const QString &service, const std::optional<QString> &accessGroup) {
        return std::make_shared<corvanta::CachedCredentialStore>(std::make_shared<corvanta::KeychainCredentialStore>(
            service + serviceSuffix, account, accessGroup, false, secrets));
    };
    auto shared = slot(StaffKeychain::service(environment), group);
    // The app slot has no access group, so no other app of the group reads it.
    auto app = slot(appService, std::nullopt);
    std::shared_ptr<corvanta::CredentialStore> trusted;
    if (const auto trustedEnvironment = StaffKitAPI::trustedEnvironment(environment)) {
        trusted = slot(StaffKeychain::service(*trustedEnvironment), group);
    }
    return std::make_shared<StaffCredentialStore>(std::move(shared), std::move(app), std::move(trusted));
}

// Callers hold m_mutex. If app is empty, the result is shared, which may be empty too. If app
// holds a venue device, it stays and wins. If app holds a staff credential and shared is empty,
// the credential moves to shared. If both hold one, shared wins and the app copy is dropped.
std::optional<Credential> StaffCredentialStore::loadOwnLocked() {
    const auto app = m_app->load();
    if (!app) {
        return m_shared->load();
    }
    if (StaffKeychain::isVenueDevice(*app)) {
        return app;
    }
    const auto shared = m_shared->load();
    if (!shared) {
        // Saving before removing means a failing save throws while the credential is still in the
        // app slot.
        m_shared->save(*app);
        m_app->remove();
        return app;
    }
    m_app->remove();
    return shared;
}

std::optional<Credential> StaffCredentialStore::loadOwn() {
    std::lock_guard lock(m_mutex);
    return loadOwnLocked();
}

std::optional<Credential> StaffCredentialStore::load() {
    std::lock_guard lock(m_mutex);
    // The trusted slot is read only when both own slots are empty, and what it returns is never
    // copied into them.
    if (auto own = loadOwnLocked()) {
        return own;
    }
    return m_trusted ? m_trusted->load() : std::nullopt;
}

void StaffCredentialStore::save(const Credential &credential) {
    std::lock_guard lock(m_mutex);
    // A venue device's credential stays in the app slot and leaves the shared slot untouched; a
    // staff credential replaces whatever the app slot held, a venue device's included.
    if (StaffKeychain::isVenueDevice(credential)) {
        m_app->save(credential);
        return;
    }
    m_shared->save(credential);
    m_app->remove();
}

void StaffCredentialStore::remove() {
    std::lock_guard lock(m_mutex);
    // Signing out a venue device clears only the app slot, so a staff member's shared credential
    // stays for the group's other apps.
    if (const auto app = m_app->load(); app && StaffKeychain::isVenueDevice(*app)) {
        m_app->remove();
        return;
    }
    // Loading the own slots first shows whether the credential in use was an own one; the trusted
    // slot is deleted only when it was not.
    const auto own = loadOwnLocked();
    m_app->remove();
    m_shared->remove();
    if (!own && m_trusted) {
        // The credential in use came from production: deleting it signs out of production too.
        m_trusted->remove();
    }
}

// ---- the staff session on these stores

namespace {

bool isSignedOutTestRun(const std::map<QString, QString> &processEnvironment) {
    const auto it = processEnvironment.find(QStringLiteral("CV_UI_TEST_SIGNED_OUT"));
    // Only the exact value "1" counts; "true" or "0" leave the run a normal one.
    return it != processEnvironment.end() && it->second == QLatin1String("1");
}

// The API address of a signed-out test run. Anywhere else the variable is ignored: the stored
// credential would follow it to whatever server it names.
std::optional<QUrl> testRunBaseURL(const std::map<QString, QString> &processEnvironment, bool signedOutTestRun) {
    const auto it = processEnvironment.find(QStringLiteral("CV_UI_TEST_API_URL"));
    if (it == processEnvironment.end()) {
        return std::nullopt;
    }
    if (!signedOutTestRun) {
        qCWarning(lcStaffSession) << "CV_UI_TEST_API_URL ignored: it applies only with CV_UI_TEST_SIGNED_OUT=1";
        return std::nullopt;
    }
    // Only an absolute http(s) address without user information counts.
    const QUrl url(it->second, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() ||
        (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) {
        qCWarning(lcStaffSession) << "CV_UI_TEST_API_URL ignored: not an absolute http(s) address";
        return std::nullopt;
    }
    return url;
}

} // namespace

std::unique_ptr<AudienceManagementSession>
AudienceManagementSession::staff(const CorvantaEnvironment &environment, const QString &appService,
                                 const std::map<QString, QString> &processEnvironment,
                                 std::shared_ptr<platform::SecretStore> secrets,
                                 std::shared_ptr<QNetworkAccessManager> network, std::shared_ptr<platform::Clock> clock) {
    // The signed-out test run keeps its items apart from a real sign-in's, so neither its start
    // (which deletes them) nor its API address ever reaches a credential the platform issued.
    const bool signedOutTestRun = isSignedOutTestRun(processEnvironment);
    // An empty suffix leaves the real service names as they are.
    const QString suffix = signedOutTestRun ? StaffKeychain::uiTestSuffix() : QString();
    const auto credentials = StaffCredentialStore::forEnvironment(environment, appService, secrets, suffix);
    const auto ownAudience = KeychainAudienceStore::forEnvironment(environment, secrets, suffix);
    std::shared_ptr<AudienceStore> trustedAudience;
    // The trusted audience slot gets the same suffix, so a test run never reads production's real
    // audience either.
    if (const auto trustedEnvironment = StaffKitAPI::trustedEnvironment(environment)) {
        trustedAudience = KeychainAudienceStore::forEnvironment(*trustedEnvironment, secrets, suffix);
    }
    auto audiences = std::make_shared<StaffAudienceStore>(ownAudience, trustedAudience);

    if (signedOutTestRun) {
        // Each delete runs in its own try, so one failing delete stops neither the rest nor the
        // session's creation; the trusted slots are left alone.
        for (const auto &step : {std::function<void()>([&] { credentials->app()->remove(); }),
                                 std::function<void()>([&] { credentials->shared()->remove(); }),
                                 std::function<void()>([&] { ownAudience->remove(); })}) {
            try {
                step();
            } catch (...) {
            }
        }
    }

    const std::optional<QUrl> baseURL = testRunBaseURL(processEnvironment, signedOutTestRun);
    return std::make_unique<AudienceManagementSession>(baseURL, environment, credentials, audiences, std::move(network),
                                                       std::move(clock));
}

} // namespace staffcore
