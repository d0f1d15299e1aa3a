#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace staffkitui {

// Reads a wire date: ISO 8601 internet date and time with fractional seconds, else without
// ("2026-10-11T21:00:00.250Z", "2026-10-11T21:00:00+02:00"). Anything else is no date.
std::optional<QDateTime> readIsoDate(const std::optional<QString> &text);

} // namespace staffkitui
