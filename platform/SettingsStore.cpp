#include "SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>
#include <QVariant>

#include <cmath>

namespace platform {

SettingsStore::SettingsStore(const QString &application)
    : SettingsStore(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') +
                        application + QStringLiteral("/settings.json"),
                    PathTag{}) {}

SettingsStore::SettingsStore(const QString &filePath, PathTag) : m_path(filePath) { reload(); }

SettingsStore SettingsStore::forPath(const QString &filePath) { return SettingsStore(filePath, PathTag{}); }

void SettingsStore::reload() {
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
    if (v.toVariant().typeId() == QMetaType::LongLong) {
        return v.toInteger();
    }
    const double d = v.toDouble();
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
    m_values.insert(key, value);
    return save();
}

bool SettingsStore::setStringList(const QString &key, const QStringList &value) {
    return set(key, QJsonArray::fromStringList(value));
}

bool SettingsStore::remove(const QString &key) {
    if (!m_values.contains(key)) {
        return true;
    }
    m_values.remove(key);
    return save();
}

bool SettingsStore::save() {
    const QFileInfo info(m_path);
    if (!QDir().mkpath(info.absolutePath())) {
        return false;
    }
    QFile::setPermissions(info.absolutePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    file.write(QJsonDocument(m_values).toJson(QJsonDocument::Indented));
    return file.commit();
}

} // namespace platform
