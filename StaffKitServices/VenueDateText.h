#pragma once

#include "StaffKitServices/VenueEvent.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace staffkit {

// An event's start read as ISO 8601 (with fractional seconds, else without); none when the text is
// absent or does not read.
std::optional<QDateTime> venueEventStart(const VenueEvent &event);

// An event's start as the screens show it, in the venue's zone and the locale's words:
// "Fri, Dec 18 · 8:30 PM" in US English. No text reads "Time to be announced"; a text that is not
// an ISO 8601 instant (the empty text, "TBA") is shown as it came.
QString venueDate(const std::optional<QString> &start, const QTimeZone &zone, const QLocale &locale = QLocale());

// The time of day alone: "8:30 PM" in US English.
QString venueTime(const QDateTime &instant, const QTimeZone &zone, const QLocale &locale = QLocale());

} // namespace staffkit
