#pragma once

#include "Credential.h"

#include "platform/SecretStore.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>

namespace corvanta {

// Where the signed-in credential lives between launches. A store holds at most one credential.
// (`remove` is the store's delete operation.)
class CredentialStore {
public:
    virtual ~CredentialStore() = default;
    // The stored credential, or none when nothing readable is stored.
    virtual std::optional<Credential> load() = 0;
    virtual void save(const Credential &credential) = 0;
    // Deleting when nothing is stored succeeds.
    virtual void remove() = 0;
};

class InMemoryCredentialStore final : public CredentialStore {
public:
    explicit InMemoryCredentialStore(std::optional<Credential> credential = std::nullopt)
        : m_credential(std::move(credential)) {}

    std::optional<Credential> load() override;
    void save(const Credential &credential) override;
    void remove() override;

private:
    std::mutex m_mutex;
    std::optional<Credential> m_credential;
};

// A write-through cache in front of a store whose every call blocks (the keychain is a Secret
// Service call over D-Bus, and a session asks for the credential several times per request). The
// first load asks the store once and remembers the answer, absence included; a save or delete goes
// to the store first and reaches the cache only when the store took it, so the cache always holds
// what is stored. A failed load is not remembered. A change made to the store behind the cache's
// back (another app) is seen by the next cache, that is at the next launch.
class CachedCredentialStore final : public CredentialStore {
public:
    explicit CachedCredentialStore(std::shared_ptr<CredentialStore> store) : m_store(std::move(store)) {}

    const std::shared_ptr<CredentialStore> &store() const { return m_store; }

    std::optional<Credential> load() override;
    void save(const Credential &credential) override;
    void remove() override;

private:
    const std::shared_ptr<CredentialStore> m_store;
    std::mutex m_mutex;
    bool m_loaded = false;
    std::optional<Credential> m_credential;
};

// The failure of a keychain operation: the raw status of the secret store's call.
class KeychainError : public std::runtime_error {
public:
    explicit KeychainError(std::int32_t status);
    std::int32_t status() const { return m_status; }
    // "KeychainError(status: <n>)".
    QString text() const;
    bool operator==(const KeychainError &other) const { return m_status == other.m_status; }

private:
    std::int32_t m_status;
};

// One generic-password item of the secret store holding the envelope {"v": 1, "credential": …}.
class KeychainCredentialStore final : public CredentialStore {
public:
    KeychainCredentialStore(QString service, QString account, std::optional<QString> accessGroup = std::nullopt,
                            bool dataProtection = false,
                            std::shared_ptr<platform::SecretStore> secrets = platform::SecretStore::system());

    const QString &service() const { return m_key.service; }
    const QString &account() const { return m_key.account; }
    const std::optional<QString> &accessGroup() const { return m_key.accessGroup; }
    // Kept for callers that set it; the Secret Service has one protection class, so it changes nothing here.
    bool dataProtection() const { return m_dataProtection; }

    // An unreadable item, or one of another format version, reads as nothing stored (and stays).
    std::optional<Credential> load() override;
    // Update, and add when there is no item; failures are KeychainError.
    void save(const Credential &credential) override;
    void remove() override;

    // Reads stored bytes; none for anything that is not a version-1 envelope.
    static std::optional<Credential> decodeCredential(const QByteArray &bytes);

private:
    platform::SecretItemKey m_key;
    bool m_dataProtection;
    std::shared_ptr<platform::SecretStore> m_secrets;
};

} // namespace corvanta
