#pragma once

#include "platform/Json.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace corvanta {

// The system's ISO 8601 date scalar: every date that crosses the wire to or from the platform goes
// through here. Texts are GMT with a "Z", with milliseconds only when they are not zero.
namespace ISO8601 {

// Fractional seconds are expected exactly when the text after the first upper-case "T" holds a
// "."; the other form is never tried. A time zone is required: "Z" or a signed offset (+0100 or
// +01:00). Anything else gives none.
std::optional<QDateTime> parse(const QString &text);

QString string(const QDateTime &instant);
// The same for an instant given as seconds since 1970 with sub-millisecond precision: a fraction
// that rounds to 1000 ms carries into the seconds.
QString stringFromSeconds(double secondsSince1970);

// A JSON date: a string that parses; a wrong type fails with the reader's type error, and a text
// that does not parse fails as data corrupted with "<text> isn't an ISO 8601 date".
QDateTime date(const json::Value &value);
QDateTime date(const json::Object &object, const QString &key);
std::optional<QDateTime> optionalDate(const json::Object &object, const QString &key);

} // namespace ISO8601

} // namespace corvanta
