#pragma once

#include <QString>

namespace staffkit {

// The short digest of a lyric line that venues share instead of the line itself. It must come out
// bit for bit the same on every client, so the folding runs through ICU.
struct LyricTimingDigest {
    // NFKD, nonspacing marks removed, full lowercase; then letters and numbers only, words
    // separated by one space; apostrophes (U+0027, U+2019) vanish without splitting a word.
    static QString normalize(const QString &text);
    // The first 16 lowercase hex digits of SHA-256 over the UTF-8 of the normalised text.
    static QString digest(const QString &text);
};

} // namespace staffkit
