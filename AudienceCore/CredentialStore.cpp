/*
 * Three stores hold the signed-in credential. The in-memory one keeps it under a mutex. The cached
 * one forwards to another store and remembers its answer. The keychain one writes the JSON
 * envelope into one platform::SecretStore item, and any status other than success or not-found
 * becomes a KeychainError carrying the raw code.
 */
#include "CredentialStore.h"

namespace corvanta {

std::optional<Credential> InMemoryCredentialStore::load() {
    std::lock_guard lock(m_mutex);
    return m_credential;
}

void InMemoryCredentialStore::save(const Credential &credential) {
    std::lock_guard lock(m_mutex);
    m_credential = credential;
}

void InMemoryCredentialStore::remove() {
    std::lock_guard lock(m_mutex);
    m_credential.reset();
}

std::optional<Credential> CachedCredentialStore::load() {
    // The lock is held across the inner store's call, so threads that load together on the first
    // call reach the store once.
    std::lock_guard lock(m_mutex);
    if (!m_loaded) {
        m_credential = m_store->load();
        m_loaded = true;
    }
    return m_credential;
}

void CachedCredentialStore::save(const Credential &credential) {
    std::lock_guard lock(m_mutex);
    m_store->save(credential);
    // After a save, m_loaded is true even if nothing was loaded before, so later loads never reach
    // the blocking store.
    m_credential = credential;
    m_loaded = true;
}

void CachedCredentialStore::remove() {
    std::lock_guard lock(m_mutex);
    m_store->remove();
    m_credential.reset();
    // Absence is remembered too, so a load after remove answers none without asking the store.
    m_loaded = true;
}

KeychainError::KeychainError(std::int32_t status)
    : std::runtime_error("KeychainError(status: " + std::to_string(status) + ")"), m_status(status) {}

QString KeychainError::text() const { return QString::fromStdString(what()); }

KeychainCredentialStore::KeychainCredentialStore(QString service, QString account, std::optional<QString> accessGroup,
                                                 bool dataProtection, std::shared_ptr<platform::SecretStore> secrets)
    : m_key{std::move(service), std::move(account), std::move(accessGroup)}, m_dataProtection(dataProtection),
      m_secrets(std::move(secrets)) {}

std::optional<Credential> KeychainCredentialStore::decodeCredential(const QByteArray &bytes) {
    try {
        const auto envelope = json::decode<CredentialEnvelope>(bytes);
        if (envelope.v != CredentialEnvelope::currentVersion) {
            return std::nullopt;
        }
        return envelope.credential;
    } catch (const json::DecodingError &) {
        return std::nullopt;
    }
}

std::optional<Credential> KeychainCredentialStore::load() {
    const auto result = m_secrets->read(m_key);
    // A missing item means nothing is stored, not a failure.
    if (result.status == platform::SecretStatus::ItemNotFound) {
        return std::nullopt;
    }
    if (result.status != platform::SecretStatus::Success) {
        throw KeychainError(result.status);
    }
    return decodeCredential(result.data);
}

void KeychainCredentialStore::save(const Credential &credential) {
    // The writer's failure (a value that cannot be written) comes before the keychain is touched.
    const QByteArray bytes = json::write(CredentialEnvelope{CredentialEnvelope::currentVersion, credential}.toJson());
    // The first save finds no item and adds it, and later saves replace it in place. A failed
    // update other than not-found throws without trying an add.
    const auto updated = m_secrets->update(m_key, bytes);
    if (updated == platform::SecretStatus::Success) {
        return;
    }
    if (updated != platform::SecretStatus::ItemNotFound) {
        throw KeychainError(updated);
    }
    const auto added = m_secrets->add(m_key, bytes);
    if (added != platform::SecretStatus::Success) {
        throw KeychainError(added);
    }
}

void KeychainCredentialStore::remove() {
    const auto status = m_secrets->remove(m_key);
    // A missing item counts as success, so removing twice does not throw.
    if (status != platform::SecretStatus::Success && status != platform::SecretStatus::ItemNotFound) {
        throw KeychainError(status);
    }
}

} // namespace corvanta
