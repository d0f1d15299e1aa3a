#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace staffkit {

// The timed lines of one song, read from LRC text. This is also the LRC format of the whole
// system: `SyncedLyrics::lrc` writes what `SyncedLyrics::fromLrc` reads.
struct SyncedLyrics {
    struct Line {
        double time = 0; // seconds from the start of the track
        QString text;    // may be empty: an empty timed line marks a pause

        friend bool operator==(const Line &, const Line &) = default;
    };

    std::vector<Line> lines; // sorted by time; equal times keep the order they were read in

    // Times read from tags are bounded so that every later conversion to whole hundredths stays
    // exact and in range: a tag with more minutes, or an offset beyond this span, reads as absent.
    static constexpr qint64 maxMinutes = 999'999'999;
    static constexpr double maxOffsetMilliseconds = double(maxMinutes) * 60'000.0;
    // The latest time a line can have after its offset: the last hundredth of the last minute.
    static constexpr double maxTime = double(maxMinutes + 1) * 60.0 - 0.01;

    // The lines of an LRC text; none when the text holds no timed line. Never fails otherwise.
    static std::optional<SyncedLyrics> fromLrc(const QString &lrc);
    // The given lines in any order, sorted by time (stable).
    static SyncedLyrics fromLines(std::vector<Line> lines);

    // The index of the last line at or before `time`; none before the first line, without lines,
    // or for a time that is not a number.
    std::optional<qsizetype> lineIndex(double time) const;

    // LRC text: "[ar:…]" and "[ti:…]" when given and not empty, then one "[mm:ss.xx]text" per line,
    // each line ending in "\n". A negative or NaN time writes as 0; a time beyond the hundredths
    // that a 64-bit number holds exactly is written at that limit.
    static QString lrc(const std::optional<QString> &title, const std::optional<QString> &artist,
                       const std::vector<Line> &lines);
    // The "[mm:ss.xx]" tag of one time, as the writer emits it.
    static QString timeTag(double time);

    friend bool operator==(const SyncedLyrics &, const SyncedLyrics &) = default;
};

// Stable sort by time, the order every producer of timed lines ends with.
void sortByTime(std::vector<SyncedLyrics::Line> &lines);

} // namespace staffkit
