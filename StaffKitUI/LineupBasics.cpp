/*
 * Derives what views show for a lineup entry. Role names and symbols come from a fixed table with
 * fallbacks, and start and end instants are parsed from the entry's strings. Whether the entry is
 * on or done at an instant prefers the server's status over those times. The timing phrase
 * combines the start timing kind, the end timing kind and any actual start time.
 */
#include "LineupBasics.h"

#include "StaffKitServices/CivilDate.h"
#include "StaffKitServices/VenueDateText.h"

namespace staffkitui {

namespace LineupBasics {

namespace {

struct RoleInfo {
    const char *raw;
    const char *name;
    const char *symbol;
};

// Raw values match exactly and case-sensitively; "MC" and "SINGER" share one symbol.
constexpr RoleInfo roles[] = {
    {"HOST", "Host", "sparkles"},     {"DJ", "DJ", "headphones"}, {"PERFORMER", "Performer", "theatermasks"},
    {"MC", "MC", "music.mic"},        {"SINGER", "Singer", "music.mic"},
};

// Linear scan; the returned pointer points into the static table and stays valid for the program's
// lifetime, nullptr when unknown.
const RoleInfo *knownRole(const QString &raw) {
    for (const auto &role : roles) {
        if (raw == QLatin1String(role.raw)) {
            return &role;
        }
    }
    return nullptr;
}

// First letter of each word upper case, the rest lower case.
QString capitalized(const QString &text) {
    // Lowers everything first, then raises the letter after whitespace: "LIGHT TECH" gives "Light
    // Tech", but "SOUND_TECH" gives "Sound_tech" since only whitespace starts a word.
    QString result = text.toLower();
    bool startOfWord = true;
    for (QChar &c : result) {
        if (c.isSpace()) {
            startOfWord = true;
        } else if (startOfWord) {
            c = c.toUpper();
            startOfWord = false;
        }
    }
    return result;
}

std::optional<QDateTime> readDate(const std::optional<QString> &text) {
    return staffkit::CivilDate::iso8601Date(text);
}

} // namespace

QString roleDisplayName(const QString &raw) {
    if (const auto *role = knownRole(raw)) {
        return QString::fromLatin1(role->name);
    }
    return capitalized(raw);
}

QString roleSymbolName(const QString &raw) {
    if (const auto *role = knownRole(raw)) {
        return QString::fromLatin1(role->symbol);
    }
    return QStringLiteral("sparkles");
}

QString roleLabel(const LineupEntry &entry) {
    if (entry.kind == LineupEntry::Kind::Intermission) {
        return QStringLiteral("Intermission");
    }
    // An entry with a role is never labelled "On", even if it is playing now.
    return entry.role ? roleDisplayName(entry.role->rawValue) : QStringLiteral("On");
}

QString symbolName(const LineupEntry &entry) {
    if (entry.kind == LineupEntry::Kind::Intermission) {
        return QStringLiteral("cup.and.saucer");
    }
    return entry.role ? roleSymbolName(entry.role->rawValue) : QStringLiteral("sparkles");
}

std::optional<QDateTime> startDate(const LineupEntry &entry) { return readDate(entry.startsAt); }
std::optional<QDateTime> endDate(const LineupEntry &entry) { return readDate(entry.endsAt); }

bool isOn(const LineupEntry &entry, const QDateTime &now) {
    // A status sent by the server overrides the times entirely, even when they disagree.
    if (entry.status) {
        return *entry.status == LineupEntry::Status::On;
    }
    const auto start = startDate(entry);
    // No parsable start means not on, whatever the end says.
    if (!start || *start > now) {
        return false;
    }
    const auto end = endDate(entry);
    // A missing end means open-ended: started 21:00, no end, now 23:00 gives on.
    return !end || *end > now;
}

bool isDone(const LineupEntry &entry, const QDateTime &now) {
    if (entry.status) {
        return *entry.status == LineupEntry::Status::Done;
    }
    const auto end = endDate(entry);
    // With end equal to now this is true while isOn is false, so the two never overlap; a missing
    // end is never done.
    return end && *end <= now;
}

QString startTimingLabel(LineupEntry::StartTiming timing) {
    switch (timing) {
    case LineupEntry::StartTiming::Hard: return QStringLiteral("At a set time");
    case LineupEntry::StartTiming::Soft: return QStringLiteral("Around a time");
    case LineupEntry::StartTiming::None: return QStringLiteral("When advanced to");
    }
    // Reached only for a value outside the enum; gives an empty label.
    return {};
}

QString endTimingLabel(LineupEntry::EndTiming timing) {
    switch (timing) {
    case LineupEntry::EndTiming::Time: return QStringLiteral("At a time");
    case LineupEntry::EndTiming::Close: return QStringLiteral("At close");
    case LineupEntry::EndTiming::Advance: return QStringLiteral("When advanced");
    }
    return {};
}

QString clockText(const QDateTime &instant, const QTimeZone &zone, const QLocale &locale) {
    return staffkit::venueTime(instant, zone, locale);
}

QString timingPhrase(const LineupEntry &entry, const QTimeZone &zone, const QDateTime &now, const QLocale &locale) {
    const auto clock = [&](const QDateTime &instant) { return clockText(instant, zone, locale); };
    std::optional<QString> endPart;
    // Time with an unparsable end leaves no end part, the same as Advance.
    switch (entry.endTiming) {
    case LineupEntry::EndTiming::Time:
        if (const auto end = endDate(entry)) {
            endPart = clock(*end);
        }
        break;
    case LineupEntry::EndTiming::Close: endPart = QStringLiteral("close"); break;
    case LineupEntry::EndTiming::Advance: break;
    }

    // A hard start with no parsable start gives an empty phrase even when an end exists; start
    // 21:00 with Close gives "9:00 PM – close".
    if (entry.startTiming == LineupEntry::StartTiming::Hard) {
        const auto start = startDate(entry);
        if (!start) {
            return {};
        }
        return endPart ? clock(*start) + QStringLiteral(" \u2013 ") + *endPart : clock(*start);
    }
    // For soft or untimed starts, an actual start time wins over the plan; "On since" is used only
    // while isOn holds.
    if (const auto wentOn = readDate(entry.wentOnAt)) {
        return isOn(entry, now) ? QStringLiteral("On since ") + clock(*wentOn) : clock(*wentOn);
    }
    if (entry.startTiming == LineupEntry::StartTiming::None) {
        return endPart ? QStringLiteral("In order, until ") + *endPart : QStringLiteral("In order");
    }
    const auto start = startDate(entry);
    // A soft start without a parsable start time falls back to the untimed phrase.
    return start ? QStringLiteral("Around ") + clock(*start) : QStringLiteral("In order");
}

} // namespace LineupBasics

} // namespace staffkitui
