#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

// Typed settings of one application, kept in one JSON file (by default
// $XDG_CONFIG_HOME/<application>/settings.json) and written atomically on every change. A value
// stored with another type than the one asked for reads as absent, as does a file that is not
// readable JSON (it is then replaced on the next write).
class SettingsStore {
public:
    // `application` names the file's folder; for tests, pass a file path with forPath().
    explicit SettingsStore(const QString &application);
    static SettingsStore forPath(const QString &filePath);

    const QString &filePath() const { return m_path; }

    bool contains(const QString &key) const;
    std::optional<QString> string(const QString &key) const;
    std::optional<bool> boolean(const QString &key) const;
    std::optional<qint64> integer(const QString &key) const;
    std::optional<double> number(const QString &key) const;
    std::optional<QStringList> stringList(const QString &key) const;
    std::optional<QJsonObject> object(const QString &key) const;
    QJsonValue value(const QString &key) const;

    // Each returns false when the file could not be written; the value is then kept in memory.
    bool set(const QString &key, const QJsonValue &value);
    bool setStringList(const QString &key, const QStringList &value);
    bool remove(const QString &key);

    // Reads the file again (another store object may have written it).
    void reload();

private:
    struct PathTag {};
    SettingsStore(const QString &filePath, PathTag);
    bool save();

    QString m_path;
    QJsonObject m_values;
};

} // namespace platform
