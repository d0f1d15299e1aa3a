#pragma once

#include "StaffKitServices/VenueAppearance.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <optional>
#include <vector>

namespace staffkitui {

// One lineup entry of tonight's night, as the venue client reads it. The readings below use its
// kind, role, planned and actual times, people, timings and status.
using LineupEntry = staffkit::VenueAppearance;

namespace LineupBasics {

// The name shown for a role and its symbol; any other role is shown capitalized with "sparkles".
QString roleDisplayName(const QString &raw);
QString roleSymbolName(const QString &raw);

// "Intermission", the role's name, or "On" without a role.
QString roleLabel(const LineupEntry &entry);
// "cup.and.saucer", the role's symbol, or "sparkles" without a role.
QString symbolName(const LineupEntry &entry);

std::optional<QDateTime> startDate(const LineupEntry &entry);
std::optional<QDateTime> endDate(const LineupEntry &entry);

// On now: the server's status when it sent one, else started and not yet ended.
bool isOn(const LineupEntry &entry, const QDateTime &now);
// Done: the server's status when it sent one, else ended at or before now.
bool isDone(const LineupEntry &entry, const QDateTime &now);

QString startTimingLabel(LineupEntry::StartTiming timing);
QString endTimingLabel(LineupEntry::EndTiming timing);

// The locale's short time in the zone: "9:00 PM".
QString clockText(const QDateTime &instant, const QTimeZone &zone, const QLocale &locale = QLocale());

// The entry's timing in words ("9:00 PM – close", "On since 9:10 PM", "In order"); may be empty.
QString timingPhrase(const LineupEntry &entry, const QTimeZone &zone, const QDateTime &now,
                     const QLocale &locale = QLocale());

} // namespace LineupBasics

} // namespace staffkitui
