/*
 * Two SecretStore backends live here. system() returns one process-wide store backed by libsecret.
 * InMemorySecretStore keeps items in a mutex-guarded map, counts every call and can make the next
 * call of an operation fail once with a chosen status. LibsecretSecretStore turns a key into
 * schema attributes and makes synchronous lookup, store and clear calls; add and update first do a
 * read to pick their status. Every libsecret error is logged and reported as NotAvailable.
 */
#include "SecretStore.h"

#include <QLoggingCategory>

#include <libsecret/secret.h>

Q_LOGGING_CATEGORY(lcSecrets, "platform.secrets")

namespace platform {

// The function-local static is built once, on the first call, with thread-safe initialisation, so
// every caller shares the same instance.
std::shared_ptr<SecretStore> SecretStore::system() {
    static const auto store = std::make_shared<LibsecretSecretStore>();
    return store;
}

// ---- in memory ----

std::optional<std::int32_t> InMemorySecretStore::takeFailure(Operation operation) {
    // The call is counted even when an injected failure answers it. The failure is erased once
    // taken, so only one call fails: after failNext(Read, NotAvailable) the next read returns
    // NotAvailable and the read after it searches normally.
    ++m_calls[operation];
    auto it = m_failures.find(operation);
    if (it == m_failures.end()) {
        return std::nullopt;
    }
    const auto status = it->second;
    m_failures.erase(it);
    return status;
}

// A query without an access group matches an item in any group: {s, a, none} matches {s, a, "g"}.
// A query with a group matches only that exact group.
bool InMemorySecretStore::matches(const SecretItemKey &query, const SecretItemKey &item) const {
    return query.service == item.service && query.account == item.account &&
           (!query.accessGroup || query.accessGroup == item.accessGroup);
}

SecretReadResult InMemorySecretStore::read(const SecretItemKey &key) {
    std::lock_guard lock(m_mutex);
    if (auto failure = takeFailure(Operation::Read)) {
        return {*failure, {}};
    }
    // The first match in map order wins, and an absent access group sorts before any present one.
    for (const auto &[item, data] : m_items) {
        if (matches(key, item)) {
            return {SecretStatus::Success, data};
        }
    }
    return {SecretStatus::ItemNotFound, {}};
}

std::int32_t InMemorySecretStore::update(const SecretItemKey &key, const QByteArray &data) {
    std::lock_guard lock(m_mutex);
    if (auto failure = takeFailure(Operation::Update)) {
        return *failure;
    }
    bool found = false;
    // Every matching item is overwritten, so a query without a group updates the item in each
    // group.
    for (auto &[item, stored] : m_items) {
        if (matches(key, item)) {
            stored = data;
            found = true;
        }
    }
    return found ? SecretStatus::Success : SecretStatus::ItemNotFound;
}

std::int32_t InMemorySecretStore::add(const SecretItemKey &key, const QByteArray &data) {
    std::lock_guard lock(m_mutex);
    if (auto failure = takeFailure(Operation::Add)) {
        return *failure;
    }
    // The duplicate check uses the exact key, group included. The same service and account under
    // another group is stored as a separate item.
    if (m_items.contains(key)) {
        return SecretStatus::DuplicateItem;
    }
    m_items.emplace(key, data);
    return SecretStatus::Success;
}

std::int32_t InMemorySecretStore::remove(const SecretItemKey &key) {
    std::lock_guard lock(m_mutex);
    if (auto failure = takeFailure(Operation::Remove)) {
        return *failure;
    }
    // std::erase_if on a map returns how many entries it erased; a query without a group removes
    // the item from every group.
    const auto removed = std::erase_if(m_items, [&](const auto &entry) { return matches(key, entry.first); });
    return removed > 0 ? SecretStatus::Success : SecretStatus::ItemNotFound;
}

void InMemorySecretStore::failNext(Operation operation, std::int32_t status) {
    std::lock_guard lock(m_mutex);
    // Only one failure can be pending per operation, so a second failNext before the call replaces
    // the first status.
    m_failures[operation] = status;
}

int InMemorySecretStore::calls(Operation operation) const {
    std::lock_guard lock(m_mutex);
    auto it = m_calls.find(operation);
    return it == m_calls.end() ? 0 : it->second;
}

// Exact-key lookup for inspection: it is not counted and no injected failure applies.
std::optional<QByteArray> InMemorySecretStore::data(const SecretItemKey &key) const {
    std::lock_guard lock(m_mutex);
    auto it = m_items.find(key);
    if (it == m_items.end()) {
        return std::nullopt;
    }
    return it->second;
}

void InMemorySecretStore::put(const SecretItemKey &key, const QByteArray &data) {
    std::lock_guard lock(m_mutex);
    // Inserts or overwrites directly, with no counting, no failure check and no duplicate status.
    m_items[key] = data;
}

// ---- libsecret ----

namespace {

const SecretSchema *schema() {
    static const SecretSchema value = {
        "com.corvanta.GenericPassword",
        SECRET_SCHEMA_NONE,
        {
            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"access-group", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    };
    return &value;
}

// The hash table keeps raw pointers into the three QByteArray members without copying them. The
// buffers must therefore outlive the table: the members are declared before table so they exist
// when it is filled, and copying is deleted so no copy can point at another object's buffers.
struct Attributes {
    QByteArray service;
    QByteArray account;
    QByteArray group;
    GHashTable *table;

    explicit Attributes(const SecretItemKey &key)
        : service(key.service.toUtf8()), account(key.account.toUtf8()),
          group(key.accessGroup ? key.accessGroup->toUtf8() : QByteArray()),
          table(g_hash_table_new(g_str_hash, g_str_equal)) {
        g_hash_table_insert(table, const_cast<char *>("service"), service.data());
        g_hash_table_insert(table, const_cast<char *>("account"), account.data());
        // Without a group the attribute is not part of the search, so lookup and clear match items
        // of any group, as in the in-memory store.
        if (key.accessGroup) {
            g_hash_table_insert(table, const_cast<char *>("access-group"), group.data());
        }
    }
    ~Attributes() { g_hash_table_unref(table); }
    Attributes(const Attributes &) = delete;
    Attributes &operator=(const Attributes &) = delete;
};

// Takes ownership of the error and frees it. Every libsecret failure becomes NotAvailable, so
// callers cannot tell one cause from another.
std::int32_t failure(GError *error, const char *operation) {
    // The message names the failing call only; it never carries the secret.
    qCWarning(lcSecrets) << "secret service" << operation << "failed:" << (error ? error->message : "unknown");
    if (error) {
        g_error_free(error);
    }
    return SecretStatus::NotAvailable;
}

std::int32_t store(const SecretItemKey &key, const QByteArray &data) {
    Attributes attributes(key);
    // secret_value_new copies the bytes, so releasing the value after the store call leaves `data`
    // untouched.
    SecretValue *value = secret_value_new(data.constData(), data.size(), "application/octet-stream");
    GError *error = nullptr;
    const QByteArray label = key.service.toUtf8();
    // The item's label is the service name; the item goes into the default collection.
    const gboolean ok = secret_password_storev_binary_sync(schema(), attributes.table, SECRET_COLLECTION_DEFAULT,
                                                           label.constData(), value, nullptr, &error);
    secret_value_unref(value);
    return ok ? SecretStatus::Success : failure(error, "store");
}

} // namespace

SecretReadResult LibsecretSecretStore::read(const SecretItemKey &key) {
    Attributes attributes(key);
    GError *error = nullptr;
    // No match gives a null value with no error, which is told apart from a failure below.
    SecretValue *value = secret_password_lookupv_binary_sync(schema(), attributes.table, nullptr, &error);
    if (error) {
        return {failure(error, "lookup"), {}};
    }
    if (!value) {
        return {SecretStatus::ItemNotFound, {}};
    }
    gsize length = 0;
    // The bytes belong to the SecretValue. QByteArray copies them before the unref, so the result
    // stays valid.
    const gchar *bytes = secret_value_get(value, &length);
    QByteArray data(bytes, static_cast<qsizetype>(length));
    secret_value_unref(value);
    return {SecretStatus::Success, data};
}

std::int32_t LibsecretSecretStore::update(const SecretItemKey &key, const QByteArray &data) {
    // Reading first makes a missing item ItemNotFound instead of creating it, and any read failure
    // is returned unchanged.
    const auto existing = read(key);
    if (existing.status != SecretStatus::Success) {
        return existing.status;
    }
    return store(key, data);
}

std::int32_t LibsecretSecretStore::add(const SecretItemKey &key, const QByteArray &data) {
    // Success means an item already exists (DuplicateItem); only ItemNotFound goes on to store;
    // any other status is passed back.
    const auto existing = read(key);
    if (existing.status == SecretStatus::Success) {
        return SecretStatus::DuplicateItem;
    }
    if (existing.status != SecretStatus::ItemNotFound) {
        return existing.status;
    }
    return store(key, data);
}

std::int32_t LibsecretSecretStore::remove(const SecretItemKey &key) {
    Attributes attributes(key);
    GError *error = nullptr;
    // clearv returns false with no error when nothing matched, which becomes ItemNotFound.
    const gboolean removed = secret_password_clearv_sync(schema(), attributes.table, nullptr, &error);
    if (error) {
        return failure(error, "clear");
    }
    return removed ? SecretStatus::Success : SecretStatus::ItemNotFound;
}

} // namespace platform
