/*
 * Gives lyric lines times from recognised words. Lyric and heard words are normalised (lowercased,
 * diacritics folded, only letters, marks and numbers kept) and turned into character sequences by
 * one CharTable per call, so words compare by whole characters. Each line's first words are
 * searched among heard words from a cursor that only moves forward, and a match gives the line the
 * time of its first heard word. Untimed lines then share the gaps in proportion to their lengths,
 * and the times are made non-decreasing.
 */
#include "StaffKitServices/LyricAligner.h"

#include "StaffKitServices/LyricText.h"
#include "StaffKitServices/UnicodeText.h"

#include <QList>
#include <QHash>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace staffkit {

using namespace lyrictext;

namespace {

// A normalised word as a sequence of characters (grapheme clusters). A cluster of one scalar is that
// scalar; a longer cluster gets an id above the Unicode range from a table shared by one alignment,
// so that comparing, prefix tests and edit distance work on whole characters.
using Chars = std::u32string;

class CharTable {
public:
    // A word whose UTF-16 units all lie below U+0300, where combining marks begin, is taken unit
    // by unit; anything else goes through grapheme segmentation.
    Chars chars(const QString &word) {
        Chars out;
        bool simple = true;
        for (const QChar c : word) {
            if (c.unicode() >= 0x300) {
                simple = false;
                break;
            }
        }
        if (simple) {
            out.reserve(size_t(word.size()));
            for (const QChar c : word) {
                out.push_back(c.unicode());
            }
            return out;
        }
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, word);
        qsizetype start = 0;
        // toNextBoundary gives -1 once the last boundary is passed, ending the loop; each cluster
        // runs from the previous boundary to this one.
        for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary()) {
            const QString cluster = word.mid(start, end - start);
            const auto scalars = cluster.toUcs4();
            if (scalars.size() == 1) {
                out.push_back(scalars[0]);
            } else {
                auto it = m_ids.constFind(cluster);
                if (it == m_ids.constEnd()) {
                    // Ids start at 0x110000, just past the Unicode range, and grow with the
                    // table's size, so within one table the same cluster always gets the same id
                    // and no id equals a real scalar.
                    it = m_ids.insert(cluster, char32_t(0x110000 + m_ids.size()));
                }
                out.push_back(*it);
            }
            start = end;
        }
        return out;
    }

private:
    // Lives for one align or agree call only, so ids from different tables must not be compared.
    QHash<QString, char32_t> m_ids;
};

bool startsWith(const Chars &text, const Chars &prefix) {
    return prefix.size() <= text.size() && std::equal(prefix.begin(), prefix.end(), text.begin());
}

// Levenshtein distance at most 1, without building the table.
bool withinOneEdit(const Chars &a, const Chars &b) {
    const Chars &longer = a.size() >= b.size() ? a : b;
    const Chars &shorter = a.size() >= b.size() ? b : a;
    // A length gap over one rules out a single edit, so "sing" and "singing" fail here.
    if (longer.size() - shorter.size() > 1) {
        return false;
    }
    size_t i = 0;
    // Skips the common prefix; the first mismatch at i is the only place the one edit may sit.
    while (i < shorter.size() && shorter[i] == longer[i]) {
        ++i;
    }
    if (i == shorter.size()) {
        return true; // equal, or one extra character at the end
    }
    if (longer.size() == shorter.size()) {
        // Equal lengths mean one substitution at i, so everything after it must match: "love" and
        // "live" differ at 1 and share "ve".
        return std::equal(shorter.begin() + long(i) + 1, shorter.end(), longer.begin() + long(i) + 1);
    }
    // Lengths differ by one, so the longer word's character at i is the insertion: "sing" and
    // "sting" differ at 1, then "ing" matches.
    return std::equal(shorter.begin() + long(i), shorter.end(), longer.begin() + long(i) + 1);
}

bool agreeChars(const Chars &a, const Chars &b) {
    if (a == b) {
        return true;
    }
    // Beyond equality, a word of three or more characters that begins the other agrees ("hold" and
    // "holding"), and two words of four or more agree within one edit.
    if (a.size() >= 3 && b.size() >= 3 && (startsWith(a, b) || startsWith(b, a))) {
        return true;
    }
    return a.size() >= 4 && b.size() >= 4 && withinOneEdit(a, b);
}

struct HeardWord {
    Chars chars;
    double time;
};

QList<QStringView> splitAtWhiteSpace(QStringView line) {
    QList<QStringView> pieces;
    qsizetype start = -1;
    // Running to i == size closes a word that ends the line as if a space followed.
    for (qsizetype i = 0; i <= line.size(); ++i) {
        const bool space = i == line.size() || line[i].isSpace();
        if (space && start >= 0) {
            pieces.append(line.mid(start, i - start));
            start = -1;
        } else if (!space && start < 0) {
            start = i;
        }
    }
    return pieces;
}

} // namespace

QString LyricAligner::normalizeWord(const QString &word) {
    const QString folded = unicode::foldingDiacritics(unicode::lowercased(word));
    QString out;
    out.reserve(folded.size());
    for (const char32_t scalar : folded.toUcs4()) {
        if (unicode::isLetterMarkOrNumber(scalar)) {
            out.append(QString::fromUcs4(&scalar, 1));
        }
    }
    return out;
}

bool LyricAligner::agree(const QString &a, const QString &b) {
    CharTable table;
    return agreeChars(table.chars(a), table.chars(b));
}

std::vector<SyncedLyrics::Line> LyricAligner::align(const QString &lyrics, const std::vector<Word> &words,
                                                    std::optional<double> length) {
    CharTable table;

    // Lyric lines: trimmed, no empty lines, no tag lines such as [Chorus].
    std::vector<QString> lyricLines;
    // Bracketed tag lines and empty lines are dropped, and line indexes from here on count only
    // the kept lines.
    for (const QStringView piece : splitLines(lyrics)) {
        const QStringView line = trimHorizontal(piece);
        if (line.isEmpty() || (line.startsWith(u'[') && line.endsWith(u']'))) {
            continue;
        }
        lyricLines.push_back(line.toString());
    }

    std::vector<HeardWord> heard;
    heard.reserve(words.size());
    for (const auto &word : words) {
        const QString normalized = normalizeWord(word.text);
        // Words that normalise to nothing, such as bare punctuation, are dropped, so heard indexes
        // count only usable words.
        if (!normalized.isEmpty()) {
            heard.push_back(HeardWord{table.chars(normalized), word.time});
        }
    }
    const qsizetype heardCount = qsizetype(heard.size());

    const size_t lineCount = lyricLines.size();
    std::vector<std::optional<double>> found(lineCount);
    qsizetype cursor = 0;
    std::vector<Chars> lineWords;
    for (size_t index = 0; index < lineCount; ++index) {
        lineWords.clear();
        for (const QStringView piece : splitAtWhiteSpace(lyricLines[index])) {
            const QString normalized = normalizeWord(piece.toString());
            if (!normalized.isEmpty()) {
                lineWords.push_back(table.chars(normalized));
            }
        }
        const qsizetype n = qsizetype(lineWords.size());
        // Only the first headWords words of a line are matched; a line with no usable words keeps
        // no time and is filled in later.
        const qsizetype headLength = std::min(n, headWords);
        if (headLength == 0) {
            continue;
        }
        // Candidates start only within window heard words after the cursor.
        const qsizetype windowEnd = std::min(cursor + window, heardCount);
        qsizetype best = -1;
        qsizetype bestMatches = 0;
        for (qsizetype q = cursor; q < windowEnd; ++q) {
            // A candidate must agree on the line's first word; then the head's words are compared
            // position by position with the heard words from there.
            if (!agreeChars(heard[size_t(q)].chars, lineWords[0])) {
                continue;
            }
            qsizetype matches = 0;
            for (qsizetype j = 0; j < headLength; ++j) {
                if (q + j < heardCount && agreeChars(heard[size_t(q + j)].chars, lineWords[size_t(j)])) {
                    ++matches;
                }
            }
            // At least half the head must agree: with a head of four, two matches pass and one
            // does not. The earliest candidate with the most matches wins, and a full match ends
            // the search.
            if (2 * matches < headLength) {
                continue;
            }
            if (matches > bestMatches) {
                best = q;
                bestMatches = matches;
            }
            if (matches == headLength) {
                break;
            }
        }
        if (best < 0) {
            continue;
        }
        found[index] = heard[size_t(best)].time;
        // Lines of fewer than three words move the cursor one past the match; longer ones move it
        // by half their words, so a seven-word line matched at 10 moves it to 13.
        cursor = n < 3 ? best + 1 : best + n / 2;
    }

    std::optional<double> end;
    // The song's end is the given length when finite, else the last heard time plus
    // secondsPerLine; without either there is none.
    if (length && std::isfinite(*length)) {
        end = *length;
    } else if (!heard.empty()) {
        end = heard.back().time + secondsPerLine;
    }

    // Gap filling: each run of lines without a time shares the span up to the next timed line (or
    // the end) in proportion to the lines' lengths, the line before the run taking its share first.
    std::vector<double> weights(lineCount);
    for (size_t i = 0; i < lineCount; ++i) {
        weights[i] = double(characterCount(lyricLines[i]));
    }
    std::vector<double> times(lineCount, 0.0);
    size_t i = 0;
    while (i < lineCount) {
        if (found[i]) {
            times[i] = *found[i];
            ++i;
            continue;
        }
        size_t e = i;
        while (e < lineCount && !found[e]) {
            ++e;
        }
        // A run of untimed lines starts at the previous line's time, and that line's weight is
        // carried so it takes its share of the span first.
        const double start = i == 0 ? 0.0 : times[i - 1];
        const double carried = i == 0 ? 0.0 : weights[i - 1];
        double span = 0;
        if (e < lineCount) {
            // The span is clamped to zero when the next found time is earlier than start.
            span = std::max(0.0, *found[e] - start);
        } else if (end) {
            // Taking the larger of start and end first gives a span of zero when the end comes
            // before start.
            span = std::max(start, *end) - start;
        } else {
            span = secondsPerLine * double(e - i);
        }
        span = std::max(0.0, span);
        double total = carried;
        for (size_t k = i; k < e; ++k) {
            total += weights[k];
        }
        // Keeps the divisor from being zero when the run and the carried line have no characters.
        if (total < 2) {
            total = 1;
        }
        // Previous line at 10 s with 20 characters, a run of 10 and 30 characters, next timed line
        // at 30 s: total 60, span 20, times 10 + 20·20/60 ≈ 16.67 and 10 + 20·30/60 = 20.
        double share = carried;
        for (size_t k = i; k < e; ++k) {
            times[k] = start + span * share / total;
            share += weights[k];
        }
        i = e;
    }

    std::vector<SyncedLyrics::Line> result;
    result.reserve(lineCount);
    double running = 0;
    for (size_t k = 0; k < lineCount; ++k) {
        // The running maximum keeps each line's time at or after the line before it, even when a
        // matched time comes earlier.
        running = std::max(running, times[k]);
        result.push_back(SyncedLyrics::Line{running, lyricLines[k]});
    }
    sortByTime(result);
    return result;
}

} // namespace staffkit
