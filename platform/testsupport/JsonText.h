#pragma once
// JSON written out in a test, read back as the values the code under test takes.
#include "platform/Json.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace testsupport {

inline QJsonObject object(const QByteArray &text) { return QJsonDocument::fromJson(text).object(); }
inline QJsonObject object(const char *text) { return object(QByteArray(text)); }
inline json::Value data(const char *text) { return json::Value::parse(QByteArray(text)); }

} // namespace testsupport
