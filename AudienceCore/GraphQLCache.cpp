/*
 * Gives the cache types their behaviour: raw texts for result sources, the JSON form of a stored
 * entry, equality and hashing, and the in-memory store. fromJson reads an entry and passes a
 * non-Base64 body or an out-of-range date to the reader's corrupted call. toJson and toJsonText
 * write an entry and refuse one without a valid date. The in-memory store keeps entries in a map
 * keyed by their key and holds one mutex around every call.
 */
#include "GraphQLCache.h"

#include <QHashFunctions>

#include <cmath>

namespace corvanta {

namespace GraphQLResultSources {

QString rawValue(GraphQLResultSource source) {
    switch (source) {
    case GraphQLResultSource::Network: return QStringLiteral("network");
    case GraphQLResultSource::Cache: return QStringLiteral("cache");
    }
    // Reached only for a value outside the enumerators, such as one made by a cast; the empty text
    // it gives maps back to none in fromRawValue.
    return {};
}

std::optional<GraphQLResultSource> fromRawValue(const QString &raw) {
    if (raw == QLatin1String("network")) {
        return GraphQLResultSource::Network;
    }
    if (raw == QLatin1String("cache")) {
        return GraphQLResultSource::Cache;
    }
    return std::nullopt;
}

} // namespace GraphQLResultSources

namespace {

// The instants a JavaScript date can hold; anything beyond is no date a store ever wrote.
constexpr double maxAbsoluteMilliseconds = 8.64e15;

} // namespace

GraphQLCacheEntry GraphQLCacheEntry::fromJson(const json::Value &value) {
    const auto object = value.object();
    GraphQLCacheEntry entry;
    entry.key = object.get<QString>(QStringLiteral("key"));

    const auto body = object.required(QStringLiteral("body"));
    const auto decoded = QByteArray::fromBase64Encoding(body.string().toLatin1(),
                                                        QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    // toLatin1 would turn a non-Latin-1 character into '?', which the strict decoder refuses anyway.
    if (!decoded) {
        body.corrupted(QStringLiteral("The body isn't Base64 text."));
    }
    entry.body = *decoded;

    const auto storedAt = object.required(QStringLiteral("storedAt"));
    const double milliseconds = storedAt.number();
    // The finite check comes first because NaN fails every comparison and would pass the magnitude
    // test; 8.64e15 ms is 100,000,000 days either side of 1970.
    if (!std::isfinite(milliseconds) || std::fabs(milliseconds) > maxAbsoluteMilliseconds) {
        storedAt.corrupted(QStringLiteral("The stored date is out of range."));
    }
    // llround rounds halves away from zero: 1500.5 becomes 1501 and -1500.5 becomes -1501.
    entry.storedAt = QDateTime::fromMSecsSinceEpoch(std::llround(milliseconds), Qt::UTC);
    return entry;
}

QJsonObject GraphQLCacheEntry::toJson() const {
    if (!storedAt.isValid()) {
        throw json::EncodingError(QStringLiteral("A cache entry without a valid date can't be written."));
    }
    return QJsonObject{
        {QStringLiteral("key"), key},
        {QStringLiteral("body"), QString::fromLatin1(body.toBase64())},
        {QStringLiteral("storedAt"), json::integer(storedAt.toMSecsSinceEpoch())},
    };
}

QByteArray GraphQLCacheEntry::toJsonText() const {
    const auto object = toJson();
    // Built by hand because a QJsonObject keeps its keys sorted (body, key, storedAt), while the
    // file form puts key first; toJson runs first so an invalid date throws before any text is
    // built.
    QByteArray out = "{\"key\":";
    out += json::write(object.value(QStringLiteral("key")));
    out += ",\"body\":";
    out += json::write(object.value(QStringLiteral("body")));
    out += ",\"storedAt\":";
    out += json::write(object.value(QStringLiteral("storedAt")));
    out += '}';
    return out;
}

bool GraphQLCacheEntry::operator==(const GraphQLCacheEntry &other) const {
    return key == other.key && body == other.body && storedAt == other.storedAt;
}

size_t GraphQLCacheEntry::hash() const {
    auto mix = [](size_t seed, size_t value) { return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2)); };
    // An invalid date hashes as 0; equal entries hash alike because each part hashes the value
    // that == compares.
    const size_t date = storedAt.isValid() ? std::hash<qint64>()(storedAt.toMSecsSinceEpoch()) : 0;
    return mix(mix(qHash(key), qHash(body)), date);
}

std::optional<GraphQLCacheEntry> InMemoryGraphQLCache::entry(const QString &key) const {
    const std::lock_guard guard(m_lock);
    const auto found = m_entries.find(key);
    if (found == m_entries.end()) {
        return std::nullopt;
    }
    return found->second;
}

void InMemoryGraphQLCache::store(const GraphQLCacheEntry &entry) {
    const std::lock_guard guard(m_lock);
    m_entries.insert_or_assign(entry.key, entry);
}

void InMemoryGraphQLCache::removeEntries(const QDateTime &date) {
    const std::lock_guard guard(m_lock);
    // Strict <, so an entry stored exactly at `date` stays.
    std::erase_if(m_entries, [&](const auto &item) { return item.second.storedAt < date; });
}

void InMemoryGraphQLCache::removeAll() {
    const std::lock_guard guard(m_lock);
    m_entries.clear();
}

size_t InMemoryGraphQLCache::count() const {
    const std::lock_guard guard(m_lock);
    return m_entries.size();
}

} // namespace corvanta
