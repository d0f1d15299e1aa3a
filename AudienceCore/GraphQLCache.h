#pragma once

#include "CorvantaError.h"
#include "GraphQLCachePolicy.h"

#include "platform/Json.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

namespace corvanta {

// Where an answer came from.
enum class GraphQLResultSource { Network, Cache };

namespace GraphQLResultSources {
QString rawValue(GraphQLResultSource source); // "network", "cache"
// Exact, case-sensitive; any other text gives none.
std::optional<GraphQLResultSource> fromRawValue(const QString &raw);
} // namespace GraphQLResultSources

// The decoded data of one operation and where it came from.
template<typename T>
struct GraphQLResult {
    T value;
    GraphQLResultSource source = GraphQLResultSource::Network;
    // When the answer left the network: the fetch time, or the cached entry's storedAt.
    QDateTime fetchedAt;
    // The failure a cached answer stands in for; none for a fresh answer.
    std::optional<CorvantaError> error;

    bool hasError() const { return error.has_value(); }

    // The same result over a transformed value. An exception thrown by `transform` propagates.
    template<typename F>
    auto map(F &&transform) const & -> GraphQLResult<std::decay_t<std::invoke_result_t<F, const T &>>> {
        return {std::invoke(std::forward<F>(transform), value), source, fetchedAt, error};
    }
    template<typename F>
    auto map(F &&transform) && -> GraphQLResult<std::decay_t<std::invoke_result_t<F, T &&>>> {
        return {std::invoke(std::forward<F>(transform), std::move(value)), source, fetchedAt, std::move(error)};
    }

    bool operator==(const GraphQLResult &) const = default;
};

// One stored answer: the raw HTTP body of an operation, exactly as received.
struct GraphQLCacheEntry {
    QString key;
    QByteArray body;
    QDateTime storedAt;

    // {"key": text, "body": standard Base64, "storedAt": milliseconds since 1970 (a fraction is
    // read and rounded to the millisecond)}. Every key is required.
    static GraphQLCacheEntry fromJson(const json::Value &value);
    QJsonObject toJson() const;
    // The stored file form: compact, keys in the order key, body, storedAt. Throws
    // json::EncodingError for an entry without a valid storedAt.
    QByteArray toJsonText() const;

    bool operator==(const GraphQLCacheEntry &other) const;
    size_t hash() const;
};

// A store of cached answers. No operation fails: a failure inside a store turns into the neutral
// outcome (no entry, nothing stored, nothing removed) and is never reported.
class GraphQLCache {
public:
    virtual ~GraphQLCache() = default;

    // The entry stored under `key`, or none.
    virtual std::optional<GraphQLCacheEntry> entry(const QString &key) const = 0;
    // Stores `entry` under its own key, replacing whatever was there.
    virtual void store(const GraphQLCacheEntry &entry) = 0;
    // Removes every entry stored earlier than `date`; one stored exactly at `date` stays.
    virtual void removeEntries(const QDateTime &date) = 0;
    virtual void removeAll() = 0;
};

// The store that lives in memory and dies with the process. Unbounded; safe from any thread.
class InMemoryGraphQLCache final : public GraphQLCache {
public:
    InMemoryGraphQLCache() = default;

    std::optional<GraphQLCacheEntry> entry(const QString &key) const override;
    void store(const GraphQLCacheEntry &entry) override;
    void removeEntries(const QDateTime &date) override;
    void removeAll() override;

    size_t count() const;

private:
    mutable std::mutex m_lock;
    std::map<QString, GraphQLCacheEntry> m_entries;
};

} // namespace corvanta

template<>
struct std::hash<corvanta::GraphQLCacheEntry> {
    size_t operator()(const corvanta::GraphQLCacheEntry &entry) const { return entry.hash(); }
};
