#pragma once

#include "StaffKitServices/SyncedLyrics.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace staffkit {

// Lays pasted lyric lines onto the words that speech recognition heard in a song file, fills the
// lines it could not place in proportion to their length, and writes the result as LRC.
struct LyricAligner {
    struct Word {
        QString text; // as the recogniser wrote it
        double time = 0; // seconds from the start of the song file

        friend bool operator==(const Word &, const Word &) = default;
    };

    static constexpr qsizetype window = 60;   // candidate starts looked at per line
    static constexpr qsizetype headWords = 4; // words of a line compared at each candidate
    static constexpr double secondsPerLine = 3.0;

    // One timed line per kept lyric line, in lyric order, times never decreasing nor negative.
    // `length` is the song's length in seconds; a length that is not a finite number counts as
    // unknown.
    static std::vector<SyncedLyrics::Line> align(const QString &lyrics, const std::vector<Word> &words,
                                                 std::optional<double> length);

    static QString lrc(const std::optional<QString> &title, const std::optional<QString> &artist,
                       const std::vector<SyncedLyrics::Line> &lines) {
        return SyncedLyrics::lrc(title, artist, lines);
    }

    // Lowercased, diacritics folded, only letters, marks and numbers kept; may be empty.
    static QString normalizeWord(const QString &word);
    // Equal; or both at least 3 characters and one a prefix of the other; or both at least 4
    // characters and at most one edit apart. Characters are grapheme clusters.
    static bool agree(const QString &a, const QString &b);
};

} // namespace staffkit
