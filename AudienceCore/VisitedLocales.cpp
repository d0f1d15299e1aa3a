/*
 * Keeps a short list of recently visited locales in a settings store as JSON text. Each operation
 * reads the stored array and trims it by age and count, and record writes the result back. Dates
 * are stored as seconds since 2001-01-01 and converted to and from milliseconds since 1970 on each
 * read and write.
 */
#include "VisitedLocales.h"

#include <QHashFunctions>

#include <algorithm>
#include <cmath>

namespace corvanta {

namespace {

// 2001-01-01T00:00:00Z, the origin of the stored dates.
constexpr qint64 referenceDateMilliseconds = 978307200000;
// About 273,790 years either way: far beyond any visit, well inside what QDateTime holds.
constexpr double maxAbsoluteSeconds = 8.64e12;

QDateTime dateFromReferenceSeconds(const json::Value &value) {
    const double seconds = value.number();
    // The bound is checked before scaling, so seconds * 1000 stays far inside qint64. E.g. 86400.5
    // gives 978307200000 + 86400500 ms, which is 2001-01-02T00:00:00.500Z.
    if (!std::isfinite(seconds) || std::fabs(seconds) > maxAbsoluteSeconds) {
        value.corrupted(QStringLiteral("The date is out of range."));
    }
    return QDateTime::fromMSecsSinceEpoch(referenceDateMilliseconds + std::llround(seconds * 1000.0), Qt::UTC);
}

} // namespace

VisitedLocale VisitedLocale::fromJson(const json::Value &value) {
    const auto object = value.object();
    return VisitedLocale{
        object.get<QString>(QStringLiteral("id")),
        object.get<QString>(QStringLiteral("name")),
        dateFromReferenceSeconds(object.required(QStringLiteral("lastVisitedAt"))),
    };
}

QJsonObject VisitedLocale::toJson() const {
    if (!lastVisitedAt.isValid()) {
        throw json::EncodingError(QStringLiteral("A visit without a valid date can't be written."));
    }
    // The inverse of the read: a visit at 2001-01-02T00:00:00.500Z is written as 86400.5.
    const double seconds = static_cast<double>(lastVisitedAt.toMSecsSinceEpoch() - referenceDateMilliseconds) / 1000.0;
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), name},
        {QStringLiteral("lastVisitedAt"), seconds},
    };
}

bool VisitedLocale::operator==(const VisitedLocale &other) const {
    return id == other.id && name == other.name && lastVisitedAt == other.lastVisitedAt;
}

size_t VisitedLocale::hash() const {
    auto mix = [](size_t seed, size_t value) { return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2)); };
    const size_t date = lastVisitedAt.isValid() ? std::hash<qint64>()(lastVisitedAt.toMSecsSinceEpoch()) : 0;
    return mix(mix(qHash(id), qHash(name)), date);
}

VisitedLocales::VisitedLocales(const QString &keySuffix, std::shared_ptr<platform::SettingsStore> defaults, int limit,
                               double window)
    : m_key(QStringLiteral("Corvanta.visitedLocales.") + keySuffix),
      m_defaults(std::move(defaults)),
      m_limit(std::max(limit, 0)),
      m_window(window) {}

// A missing store, a missing key and text that doesn't decode all give an empty list, so a damaged
// value is replaced on the next record.
std::vector<VisitedLocale> VisitedLocales::readStored() const {
    if (!m_defaults) {
        return {};
    }
    const auto stored = m_defaults->string(m_key);
    if (!stored) {
        return {};
    }
    try {
        return json::decode<std::vector<VisitedLocale>>(stored->toUtf8());
    } catch (const json::DecodingError &) {
        return {};
    }
}

std::vector<VisitedLocale> VisitedLocales::trimmed(std::vector<VisitedLocale> list, const QDateTime &now) const {
    // An entry exactly `window` old stays, and so does one dated after `now`.
    std::erase_if(list, [&](const VisitedLocale &locale) {
        // Entries dated in the future get a negative age and stay. A window that is not a number
        // removes every entry, because no comparison with NaN holds.
        const double age = static_cast<double>(locale.lastVisitedAt.msecsTo(now)) / 1000.0;
        return !(age <= m_window);
    });
    // The sort is stable, so a just-recorded visit stays ahead of a stored one with the same time.
    std::stable_sort(list.begin(), list.end(),
                     [](const VisitedLocale &a, const VisitedLocale &b) { return a.lastVisitedAt > b.lastVisitedAt; });
    if (list.size() > static_cast<size_t>(m_limit)) {
        list.resize(static_cast<size_t>(m_limit));
    }
    return list;
}

void VisitedLocales::record(const QString &id, const QString &name, const QDateTime &visitedAt) {
    const std::lock_guard guard(m_lock);
    if (!m_defaults || !visitedAt.isValid()) {
        return;
    }
    auto list = readStored();
    // Dropping earlier entries of this id before the insert keeps each id at most once.
    std::erase_if(list, [&](const VisitedLocale &locale) { return locale.id == id; });
    list.insert(list.begin(), VisitedLocale{id, name, visitedAt.toUTC()});
    // The list is trimmed against the visit's own time, not the current clock.
    list = trimmed(std::move(list), visitedAt);

    QJsonArray array;
    // Every entry is encoded before set is called, so an entry that throws stops the whole write.
    try {
        for (const auto &locale : list) {
            array.append(locale.toJson());
        }
        json::WriteOptions options;
        options.escapeSlashes = true;
        m_defaults->set(m_key, QString::fromUtf8(json::write(array, options)));
    } catch (const json::EncodingError &) {
        // The stored list stays as it was.
    }
}

std::vector<VisitedLocale> VisitedLocales::recent(const QDateTime &now) const {
    const std::lock_guard guard(m_lock);
    return trimmed(readStored(), now);
}

void VisitedLocales::clear() {
    const std::lock_guard guard(m_lock);
    if (m_defaults) {
        m_defaults->remove(m_key);
    }
}

} // namespace corvanta
