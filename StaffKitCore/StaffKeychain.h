#pragma once

#include "AudienceStore.h"
#include "ManagedAudience.h"

#include "AudienceCore/CorvantaConfiguration.h"
#include "AudienceCore/Credential.h"
#include "AudienceCore/CredentialStore.h"

#include "platform/SecretStore.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>

namespace staffcore {

// One keychain slot: a generic-password item of the secret store.
struct KeychainSlot {
    QString service;
    QString account;
    std::optional<QString> accessGroup;
    bool dataProtection = false; // kept for callers; the Secret Service has one protection class

    bool operator==(const KeychainSlot &) const = default;
};

// The staff apps' keychain items: the credential of a staff member is shared by every staff app of
// the group for the deployment in use; a venue device's credential stays in the app's own slot.
namespace StaffKeychain {

QString credentialAccount(); // "session-credential"
QString audienceAccount();   // "audience"
QString accessGroup();       // "group.com.corvanta.shared"
// "com.corvanta.staff.next" for staging, "com.corvanta.staff.production" otherwise.
QString service(const corvanta::CorvantaEnvironment &environment);
bool isVenueDevice(const corvanta::Credential &credential);
// ".uitest": the signed-out UI-test run keeps its items under every service with this suffix, apart
// from what a real sign-in stored.
QString uiTestSuffix();

// The item a slot names.
platform::SecretItemKey query(const KeychainSlot &slot);
// The item's data; none when there is no item. Other failures are KeychainError.
std::optional<QByteArray> read(const KeychainSlot &slot, platform::SecretStore &secrets);
// Replaces the item's data, adding the item when there is none; failures are KeychainError.
void write(const QByteArray &data, const KeychainSlot &slot, platform::SecretStore &secrets);
// Deletes the item; nothing stored counts as deleted.
void remove(const KeychainSlot &slot, platform::SecretStore &secrets);

} // namespace StaffKeychain

namespace StaffKitAPI {
// A staging build also trusts what production issued.
std::optional<corvanta::CorvantaEnvironment> trustedEnvironment(const corvanta::CorvantaEnvironment &environment);
} // namespace StaffKitAPI

// The chosen audience in one keychain slot, as the JSON of a ManagedAudience.
class KeychainAudienceStore final : public AudienceStore {
public:
    KeychainAudienceStore(KeychainSlot slot, std::shared_ptr<platform::SecretStore> secrets = platform::SecretStore::system());
    // The slot of the chosen audience for an environment; `serviceSuffix` goes after the service.
    static std::shared_ptr<KeychainAudienceStore> forEnvironment(const corvanta::CorvantaEnvironment &environment,
                                                                 std::shared_ptr<platform::SecretStore> secrets,
                                                                 const QString &serviceSuffix = {});

    const KeychainSlot &slot() const { return m_slot; }

    // Data that is not an audience reads as none (and stays until cleared or overwritten).
    std::optional<ManagedAudience> load() override;
    void save(const ManagedAudience &audience) override;
    void remove() override;

private:
    KeychainSlot m_slot;
    std::shared_ptr<platform::SecretStore> m_secrets;
};

// Reads its own store, then the trusted one; writes and clears only its own.
class StaffAudienceStore final : public AudienceStore {
public:
    StaffAudienceStore(std::shared_ptr<AudienceStore> own, std::shared_ptr<AudienceStore> trusted = nullptr)
        : m_own(std::move(own)), m_trusted(std::move(trusted)) {}

    const std::shared_ptr<AudienceStore> &own() const { return m_own; }
    const std::shared_ptr<AudienceStore> &trusted() const { return m_trusted; }

    std::optional<ManagedAudience> load() override;
    void save(const ManagedAudience &audience) override;
    void remove() override;

private:
    std::shared_ptr<AudienceStore> m_own;
    std::shared_ptr<AudienceStore> m_trusted;
};

// The staff credential over three slots: the group's shared slot, the app's own slot (venue devices,
// and staff credentials left there by older builds, which the first load or delete moves to the
// shared slot) and, for a staging build, production's shared slot as a last resort.
//
// Its operations are serialised: each runs whole before the next starts, so a migration that read
// a credential can never write it back after a sign-out deleted it.
//
// forEnvironment puts a cache in front of each slot (corvanta::CachedCredentialStore): each item is
// read at most once in the store's life, and the session's many loads per request never block on
// the Secret Service.
class StaffCredentialStore final : public corvanta::CredentialStore {
public:
    StaffCredentialStore(std::shared_ptr<corvanta::CredentialStore> shared, std::shared_ptr<corvanta::CredentialStore> app,
                         std::shared_ptr<corvanta::CredentialStore> trusted = nullptr);
    static std::shared_ptr<StaffCredentialStore> forEnvironment(const corvanta::CorvantaEnvironment &environment,
                                                                const QString &appService,
                                                                std::shared_ptr<platform::SecretStore> secrets,
                                                                const QString &serviceSuffix = {});

    const std::shared_ptr<corvanta::CredentialStore> &shared() const { return m_shared; }
    const std::shared_ptr<corvanta::CredentialStore> &app() const { return m_app; }
    const std::shared_ptr<corvanta::CredentialStore> &trusted() const { return m_trusted; }

    std::optional<corvanta::Credential> load() override;
    void save(const corvanta::Credential &credential) override;
    void remove() override;
    // The two own slots, moving a staff credential out of the app slot.
    std::optional<corvanta::Credential> loadOwn();

private:
    std::optional<corvanta::Credential> loadOwnLocked();

    std::shared_ptr<corvanta::CredentialStore> m_shared;
    std::shared_ptr<corvanta::CredentialStore> m_app;
    std::shared_ptr<corvanta::CredentialStore> m_trusted;
    std::recursive_mutex m_mutex;
};

} // namespace staffcore
