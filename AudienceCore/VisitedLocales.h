#pragma once

#include "platform/Json.h"
#include "platform/SettingsStore.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace corvanta {

// One recently visited locale of the platform.
struct VisitedLocale {
    QString id;
    QString name;
    QDateTime lastVisitedAt;

    // {"id", "name", "lastVisitedAt"}, all required; the date is a number of seconds (with
    // fraction) since 2001-01-01T00:00:00Z, the form the stored lists have always had.
    static VisitedLocale fromJson(const json::Value &value);
    // Throws json::EncodingError for an entry without a valid date.
    QJsonObject toJson() const;

    bool operator==(const VisitedLocale &other) const;
    size_t hash() const;
};

// The locales the user visited recently, newest first, each at most once, bounded by a count and
// by an age. The list lives only in the settings store, as the JSON text of an array under
// "Corvanta.visitedLocales.<suffix>"; a missing or damaged value reads as an empty list. Every
// operation of one instance runs under its own lock.
class VisitedLocales {
public:
    // `limit` is the most entries kept (a negative limit keeps none, like 0); `window` is the
    // oldest visit kept, in seconds before the time of the operation. Reads nothing yet.
    VisitedLocales(const QString &keySuffix, std::shared_ptr<platform::SettingsStore> defaults, int limit,
                   double window);

    const QString &key() const { return m_key; }
    int limit() const { return m_limit; }
    double window() const { return m_window; }

    // Stores a visit: any earlier entry of the same id (case-sensitive) goes, the visit is put in
    // front, and the list is trimmed for `visitedAt`. A visit without a valid time stores nothing.
    void record(const QString &id, const QString &name, const QDateTime &visitedAt);
    // The kept list for `now`. Writes nothing: entries past the window stay stored until the next
    // record.
    std::vector<VisitedLocale> recent(const QDateTime &now) const;
    void clear();

private:
    std::vector<VisitedLocale> readStored() const;
    std::vector<VisitedLocale> trimmed(std::vector<VisitedLocale> list, const QDateTime &now) const;

    QString m_key;
    std::shared_ptr<platform::SettingsStore> m_defaults;
    int m_limit;
    double m_window;
    mutable std::mutex m_lock;
};

} // namespace corvanta

template<>
struct std::hash<corvanta::VisitedLocale> {
    size_t operator()(const corvanta::VisitedLocale &locale) const { return locale.hash(); }
};
