/*
 * Keeps one JSON object in memory: reload() fills it in the constructor, and save() rewrites the
 * whole file after each change. Each typed getter looks up the key and returns nullopt when the
 * stored JSON type differs. save() first creates any missing parent folders with owner-only
 * access, then writes through QSaveFile, so the old file stays whole until commit() replaces it.
 */
#include "SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>
#include <QVariant>

#include <cerrno>
#include <cmath>

#include <sys/stat.h>

namespace platform {

namespace {

// Settings can be personal, so a folder made for them is private (0700), however open the umask.
// A folder that already exists is left as it is: $XDG_CONFIG_HOME and its parents are the user's.
bool makePrivateFolders(const QString &path) {
    // The path is rebuilt one component at a time from the root: for "/home/u/.config/app" it
    // checks "/home", "/home/u", "/home/u/.config" and "/home/u/.config/app", making only the
    // missing ones.
    QString current;
    for (const auto &component : QDir::cleanPath(path).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        current += QLatin1Char('/') + component;
        if (QFileInfo::exists(current)) {
            continue;
        }
        // Another process may make the same folder at the same moment.
        if (::mkdir(QFile::encodeName(current).constData(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
    }
    // Also catches a component that exists but is a regular file.
    return QFileInfo(path).isDir();
}

} // namespace

SettingsStore::SettingsStore(const QString &application)
    : SettingsStore(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') +
                        application + QStringLiteral("/settings.json"),
                    PathTag{}) {}

// The empty tag keeps this constructor apart from the public one, which also takes a single
// QString.
SettingsStore::SettingsStore(const QString &filePath, PathTag) : m_path(filePath) { reload(); }

SettingsStore SettingsStore::forPath(const QString &filePath) { return SettingsStore(filePath, PathTag{}); }

void SettingsStore::reload() {
    // Cleared first, so a missing, unreadable or non-object file leaves an empty store.
    m_values = {};
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        return;
    }
    const auto document = QJsonDocument::fromJson(file.readAll());
    if (document.isObject()) {
        m_values = document.object();
    }
}

bool SettingsStore::contains(const QString &key) const { return m_values.contains(key); }

QJsonValue SettingsStore::value(const QString &key) const { return m_values.value(key); }

std::optional<QString> SettingsStore::string(const QString &key) const {
    const auto v = m_values.value(key);
    return v.isString() ? std::optional(v.toString()) : std::nullopt;
}

std::optional<bool> SettingsStore::boolean(const QString &key) const {
    const auto v = m_values.value(key);
    return v.isBool() ? std::optional(v.toBool()) : std::nullopt;
}

std::optional<qint64> SettingsStore::integer(const QString &key) const {
    const auto v = m_values.value(key);
    if (!v.isDouble()) {
        return std::nullopt;
    }
    // A value held as a 64-bit integer is returned as it is, without a trip through double.
    if (v.toVariant().typeId() == QMetaType::LongLong) {
        return v.toInteger();
    }
    const double d = v.toDouble();
    // 2^53 bounds the range in which a double holds every integer exactly: 3.0 gives 3, while 3.5
    // and 1e20 give nullopt.
    if (std::trunc(d) == d && std::fabs(d) <= 9007199254740992.0) {
        return static_cast<qint64>(d);
    }
    return std::nullopt;
}

std::optional<double> SettingsStore::number(const QString &key) const {
    const auto v = m_values.value(key);
    return v.isDouble() ? std::optional(v.toDouble()) : std::nullopt;
}

std::optional<QStringList> SettingsStore::stringList(const QString &key) const {
    const auto v = m_values.value(key);
    if (!v.isArray()) {
        return std::nullopt;
    }
    QStringList out;
    for (const auto &item : v.toArray()) {
        // One non-string element makes the whole list absent, not just shorter.
        if (!item.isString()) {
            return std::nullopt;
        }
        out.append(item.toString());
    }
    return out;
}

std::optional<QJsonObject> SettingsStore::object(const QString &key) const {
    const auto v = m_values.value(key);
    return v.isObject() ? std::optional(v.toObject()) : std::nullopt;
}

bool SettingsStore::set(const QString &key, const QJsonValue &value) {
    // The value stays in memory even when save() fails.
    m_values.insert(key, value);
    return save();
}

bool SettingsStore::setStringList(const QString &key, const QStringList &value) {
    return set(key, QJsonArray::fromStringList(value));
}

bool SettingsStore::remove(const QString &key) {
    // Removing an absent key reports success and does not touch the file.
    if (!m_values.contains(key)) {
        return true;
    }
    m_values.remove(key);
    return save();
}

bool SettingsStore::save() {
    const QFileInfo info(m_path);
    if (!makePrivateFolders(info.absolutePath())) {
        return false;
    }
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    // Owner read/write is set before writing, so the renamed file is never readable by others.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    file.write(QJsonDocument(m_values).toJson(QJsonDocument::Indented));
    return file.commit();
}

} // namespace platform
