#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>

namespace platform {

// Generic-password items: one secret per service, account and (optional) access group. Every call
// answers with a signed 32-bit status, 0 for success and SecretStatus::ItemNotFound when there is
// no such item, so callers keep the status rules they have always had.
namespace SecretStatus {
constexpr std::int32_t Success = 0;
constexpr std::int32_t ItemNotFound = -25300;
constexpr std::int32_t DuplicateItem = -25299;
constexpr std::int32_t NotAvailable = -25291; // the secret service cannot be reached or refused
} // namespace SecretStatus

struct SecretItemKey {
    QString service;
    QString account;
    std::optional<QString> accessGroup; // not part of a query when absent: then any group matches

    auto tie() const { return std::tie(service, account, accessGroup); }
    bool operator<(const SecretItemKey &other) const { return tie() < other.tie(); }
    bool operator==(const SecretItemKey &other) const { return tie() == other.tie(); }
};

struct SecretReadResult {
    std::int32_t status = SecretStatus::ItemNotFound;
    QByteArray data;
};

class SecretStore {
public:
    virtual ~SecretStore() = default;

    virtual SecretReadResult read(const SecretItemKey &key) = 0;
    // Replaces the data of an existing item; ItemNotFound when there is none.
    virtual std::int32_t update(const SecretItemKey &key, const QByteArray &data) = 0;
    // Adds a new item; DuplicateItem when one exists.
    virtual std::int32_t add(const SecretItemKey &key, const QByteArray &data) = 0;
    // Removes the item; ItemNotFound when there is none.
    virtual std::int32_t remove(const SecretItemKey &key) = 0;

    // The desktop's Secret Service (through libsecret). There is deliberately no plain-file
    // fallback: without a keyring, calls fail with NotAvailable.
    static std::shared_ptr<SecretStore> system();
};

// Keeps items in memory; tests can make the next call of an operation fail with a given status.
class InMemorySecretStore final : public SecretStore {
public:
    enum class Operation { Read, Update, Add, Remove };

    SecretReadResult read(const SecretItemKey &key) override;
    std::int32_t update(const SecretItemKey &key, const QByteArray &data) override;
    std::int32_t add(const SecretItemKey &key, const QByteArray &data) override;
    std::int32_t remove(const SecretItemKey &key) override;

    void failNext(Operation operation, std::int32_t status);
    int calls(Operation operation) const;
    std::optional<QByteArray> data(const SecretItemKey &key) const;
    void put(const SecretItemKey &key, const QByteArray &data);

private:
    std::optional<std::int32_t> takeFailure(Operation operation);
    bool matches(const SecretItemKey &query, const SecretItemKey &item) const;

    mutable std::mutex m_mutex;
    std::map<SecretItemKey, QByteArray> m_items;
    std::map<Operation, std::int32_t> m_failures;
    std::map<Operation, int> m_calls;
};

class LibsecretSecretStore final : public SecretStore {
public:
    SecretReadResult read(const SecretItemKey &key) override;
    std::int32_t update(const SecretItemKey &key, const QByteArray &data) override;
    std::int32_t add(const SecretItemKey &key, const QByteArray &data) override;
    std::int32_t remove(const SecretItemKey &key) override;
};

} // namespace platform
