/*
 * Reads and writes LRC lyrics. fromLrc scans each line's leading bracket tags, makes one timed
 * line per time tag, and remembers the offset tag; it then shifts, clamps and stable-sorts every
 * time. timeTag and lrc write the same form back, and lineIndex binary-searches the sorted lines.
 */
#include "StaffKitServices/SyncedLyrics.h"

#include "StaffKitServices/LyricText.h"

#include <algorithm>
#include <cmath>

namespace staffkit {

using namespace lyrictext;

namespace {

// Minutes, then the seconds text: "mm:ss.xx", or "mm:ss:xx" read as mm:ss.xx.
std::optional<double> readTimeTag(QStringView content) {
    // Example: "01:02.50" splits into [01, 02.50] and "01:02:50" into [01, 02, 50]; both read as
    // 62.5 seconds.
    const auto parts = content.split(u':');
    if (parts.size() != 2 && parts.size() != 3) {
        return std::nullopt;
    }
    if (parts[0].isEmpty()) {
        return std::nullopt;
    }
    const auto minutes = readWholeNumber(parts[0]);
    if (!minutes || *minutes < 0 || *minutes > SyncedLyrics::maxMinutes) {
        return std::nullopt;
    }
    const QString secondsText = parts.size() == 2 ? parts[1].toString() : parts[1].toString() + u'.' + parts[2].toString();
    // The seconds must start with an ASCII digit. isDigit alone would accept digits from other
    // scripts, and this check also turns away "+5", "-5" and ".5".
    if (secondsText.isEmpty() || !secondsText[0].isDigit() || secondsText[0].unicode() > 0x7f) {
        return std::nullopt;
    }
    const auto seconds = readDouble(secondsText);
    if (!seconds || !(*seconds >= 0 && *seconds < 60)) {
        return std::nullopt;
    }
    return double(*minutes) * 60.0 + *seconds;
}

// The offset in seconds of an "offset:" tag, or none when the tag is not one or does not read.
std::optional<double> readOffsetTag(QStringView content) {
    static const QString prefix = QStringLiteral("offset:");
    if (content.size() < prefix.size() || content.left(prefix.size()).toString().toLower() != prefix) {
        return std::nullopt;
    }
    const auto value = readDouble(trimHorizontal(content.mid(prefix.size())));
    // An infinite, NaN or absurd offset would poison every time of the text: it reads as absent.
    if (!value || !std::isfinite(*value) || std::fabs(*value) > SyncedLyrics::maxOffsetMilliseconds) {
        return std::nullopt;
    }
    // The sign flips: "offset:500" gives -0.5, so a positive offset moves lines earlier, and
    // [00:10.00] lands at 9.5 s.
    return -*value / 1000.0;
}

} // namespace

void sortByTime(std::vector<SyncedLyrics::Line> &lines) {
    std::stable_sort(lines.begin(), lines.end(),
                     [](const SyncedLyrics::Line &a, const SyncedLyrics::Line &b) { return a.time < b.time; });
}

std::optional<SyncedLyrics> SyncedLyrics::fromLrc(const QString &lrc) {
    std::vector<Line> lines;
    double offset = 0;
    std::vector<double> times;
    for (const QStringView rawLine : splitLines(lrc)) {
        QStringView rest = trimHorizontal(rawLine);
        times.clear();
        // Tags are read from left to right until text begins. Tags that are neither a time nor an
        // offset, such as "[ar:…]", are consumed and ignored, and a '[' without a closing ']'
        // stays in the text.
        while (rest.startsWith(u'[')) {
            const qsizetype close = rest.indexOf(u']', 1);
            if (close < 0) {
                break;
            }
            const QStringView content = rest.mid(1, close - 1);
            rest = rest.mid(close + 1);
            if (const auto time = readTimeTag(content)) {
                times.push_back(*time);
            } else if (const auto tagOffset = readOffsetTag(content)) {
                // The offset is applied only after every line is read, so the last offset tag in
                // the text applies to all lines, including those above it.
                offset = *tagOffset;
            }
        }
        if (times.empty()) {
            continue;
        }
        // "[00:01.00][00:05.00]la" gives two lines, both with the text "la".
        const QString text = trimHorizontal(rest).toString();
        for (const double time : times) {
            lines.push_back(Line{time, text});
        }
    }
    if (lines.empty()) {
        return std::nullopt;
    }
    for (auto &line : lines) {
        const double shifted = line.time + offset;
        // A negative result goes to 0, and anything past maxTime is capped there, which keeps
        // times inside the range that timeTag converts exactly.
        line.time = (std::isnan(shifted) || shifted < 0) ? 0.0 : std::min(shifted, maxTime);
    }
    sortByTime(lines);
    return SyncedLyrics{std::move(lines)};
}

SyncedLyrics SyncedLyrics::fromLines(std::vector<Line> lines) {
    sortByTime(lines);
    return SyncedLyrics{std::move(lines)};
}

// Example: for times [0, 5, 10], time 7 gives 1 and time -1 gives none. A NaN fails every
// comparison, so it also gives none.
std::optional<qsizetype> SyncedLyrics::lineIndex(double time) const {
    qsizetype low = 0;
    qsizetype high = qsizetype(lines.size()) - 1;
    std::optional<qsizetype> found;
    while (low <= high) {
        const qsizetype middle = low + (high - low) / 2;
        if (time >= lines[size_t(middle)].time) {
            found = middle;
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    return found;
}

QString SyncedLyrics::timeTag(double time) {
    // 2^53 hundredths: the largest count a double holds exactly, far inside a 64-bit integer.
    constexpr double maxHundredths = 9007199254740992.0;
    // Example: 75.456 s gives 7545.6, rounded to 7546 hundredths, which is 1 minute, 15 seconds
    // and 46 hundredths: "[01:15.46]". Minutes past 99 print wider, since 2 is only a minimum
    // width.
    double hundredths = std::round((std::isnan(time) || time < 0 ? 0.0 : time) * 100.0);
    hundredths = std::min(hundredths, maxHundredths);
    const auto cs = static_cast<qint64>(hundredths);
    const qint64 minutes = cs / 6000;
    const qint64 seconds = cs / 100 - minutes * 60;
    const qint64 fraction = cs % 100;
    return QStringLiteral("[%1:%2.%3]")
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'))
        .arg(fraction, 2, 10, QLatin1Char('0'));
}

QString SyncedLyrics::lrc(const std::optional<QString> &title, const std::optional<QString> &artist,
                          const std::vector<Line> &lines) {
    QStringList out;
    if (artist && !artist->isEmpty()) {
        out << QStringLiteral("[ar:") + *artist + u']';
    }
    if (title && !title->isEmpty()) {
        out << QStringLiteral("[ti:") + *title + u']';
    }
    for (const auto &line : lines) {
        out << timeTag(line.time) + line.text;
    }
    return out.join(u'\n') + u'\n';
}

} // namespace staffkit
