/*
 * Tests LyricAligner, which times each lyric line against words heard in a recording.
 * normalizeWord and agree decide which heard words match lyric words. align looks for each line's
 * opening words in a window after a cursor and places the remaining lines by their share of
 * characters. lrc writes lines that SyncedLyrics::fromLrc reads back. heard turns a string into
 * words a fixed step apart, so a word's position in the string fixes its time.
 */
#include "StaffKitServices/LyricAligner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using staffkit::LyricAligner;
using staffkit::SyncedLyrics;
using Word = LyricAligner::Word;

namespace {

// Words of a text heard at start, start + step, …
std::vector<Word> heard(const QString &text, double start = 1, double step = 1) {
    // With the defaults, "a b c" is heard at 1, 2 and 3 s. Runs of spaces add no words because
    // empty pieces are skipped.
    std::vector<Word> words;
    double time = start;
    for (const auto &piece : text.split(u' ', Qt::SkipEmptyParts)) {
        words.push_back(Word{piece, time});
        time += step;
    }
    return words;
}

std::vector<double> times(const std::vector<SyncedLyrics::Line> &lines) {
    std::vector<double> out;
    for (const auto &line : lines) {
        out.push_back(line.time);
    }
    return out;
}

void expectTimes(const std::vector<SyncedLyrics::Line> &lines, const std::vector<double> &expected) {
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        // A tolerance is needed because shares such as 5/8 or 11/16 of a span are not exact
        // doubles.
        EXPECT_NEAR(lines[i].time, expected[i], 1e-9) << "line " << i << ": " << qPrintable(lines[i].text);
    }
}

} // namespace

TEST(LyricAlignerWords, NormalisesAndAgrees) {
    struct Norm {
        const char *word;
        const char *normalized;
    };
    // Words are lower-cased, lose their accents and punctuation (apostrophes included) and keep
    // their digits. ß is left as it is, and a word made only of punctuation becomes empty.
    for (const auto &c : std::vector<Norm>{{"Hello,", "hello"}, {"DON'T", "dont"}, {"naïve", "naive"},
                                           {"...", ""}, {"Straße", "straße"}, {"Ünïcödé!", "unicode"}, {"42nd", "42nd"}}) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(LyricAligner::normalizeWord(QString::fromUtf8(c.word)), QString::fromUtf8(c.normalized));
    }
    struct Agree {
        const char *a;
        const char *b;
        bool agree;
    };
    // Words agree when they are equal, or when one is a prefix of the other and both have at least
    // three characters. At four or more characters they also agree when one edit apart, where
    // swapping two letters counts as two edits. Lengths and edits count user-perceived characters,
    // so combining accents do not make a word longer.
    const std::vector<Agree> cases = {
        {"hello", "hello", true},
        {"sunshine", "sunshane", true},  // one substitution, both long enough
        {"cat", "cut", false},           // three characters: only prefixes count
        {"run", "running", true},        // prefix, both at least 3
        {"running", "run", true},
        {"ab", "abc", false},            // a prefix of two characters is too short
        {"word", "words", true},
        {"word", "ward", true},
        {"word", "wrdo", false},         // a transposition is two edits
        {"word", "wordy", true},
        {"abcd", "xbcdx", false},
        {"cafe", "cafè", true},          // one character apart, counted as whole characters
        {"a\u0301b\u0301c", "a\u0301b\u0301d", false}, // five scalars, but three characters
        {"नमस्ते", "नमस्ता", false},       // three clusters each, conjuncts included
        {"cafe\u0301s", "cafe\u0301z", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " / " << c.b);
        EXPECT_EQ(LyricAligner::agree(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.agree);
    }
}

TEST(LyricAlignerMatching, TableOfHeads) {
    struct Case {
        const char *name;
        const char *lyrics;
        const char *words; // heard at 1, 2, 3 …
        std::vector<double> expected;
    };
    // A line's head is its first words, up to four. A heard position matches only if its word
    // agrees with the head's first word and at least two head words agree, or the single word of a
    // one-word line. More agreeing words beat an earlier position, and on equal counts the earlier
    // wins. After a line is placed, the cursor moves on by half its word count, at least one. An
    // unplaced first line sits at 0, and "..." sits 5 of 8 characters into the 1 s gap after
    // "alpha".
    const std::vector<Case> cases = {
        {"a whole head matches", "Hello, world! How are you?", "hello world how are you", {1}},
        {"a misheard first word still agrees", "sunshine on my shoulders", "filler sunshane on my shoulders", {2}},
        {"first word must agree even when three others match", "alpha bravo charlie delta\nend",
         "xray bravo charlie delta end", {0, 5}},
        {"head of four: two matches are enough", "alpha bravo charlie delta", "zulu alpha bravo xray yankee", {2}},
        {"head of three: two matches needed", "alpha bravo charlie\nend", "alpha xray yankee end", {0, 4}},
        {"head of three: two matches found", "alpha bravo charlie", "zulu alpha xray charlie", {2}},
        {"head of one: that word must agree", "alpha", "zulu alpha", {2}},
        {"equal matches: the earlier wins", "alpha bravo charlie delta",
         "alpha bravo charlie xray alpha bravo charlie yankee", {1}},
        {"more matches win over an earlier candidate", "alpha bravo charlie delta",
         "alpha bravo charlie xray alpha bravo charlie delta", {5}},
        {"tag lines and empty lines are dropped", "[Chorus]\n\n  alpha bravo  \n[x]", "alpha bravo", {1}},
        {"a line of punctuation has no head and is spread", "alpha\n...\nbravo", "alpha bravo", {1, 1 + 5.0 / 8, 2}},
        {"the cursor moves half a line's words", "alpha bravo charlie delta echo foxtrot\ndelta echo",
         "alpha bravo charlie delta echo foxtrot delta echo", {1, 4}},
        {"a one-word line moves the cursor one word", "alpha\nalpha", "alpha alpha", {1, 2}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto lines = LyricAligner::align(QString::fromUtf8(c.lyrics), heard(QString::fromUtf8(c.words)), std::nullopt);
        expectTimes(lines, c.expected);
    }
}

TEST(LyricAlignerMatching, TheWindowIsSixtyWordsFromTheCursor) {
    QStringList filler;
    for (int i = 0; i < 59; ++i) {
        filler << QStringLiteral("zulu");
    }
    // alpha at 0 (cursor 1), then 59 fillers: bravo at index 60 is the last candidate of the window.
    const auto inside = LyricAligner::align(QStringLiteral("alpha\nbravo"),
                                            heard(QStringLiteral("alpha ") + filler.join(u' ') + QStringLiteral(" bravo"), 0),
                                            std::nullopt);
    expectTimes(inside, {0, 60});
    // One more filler puts bravo at index 61, out of reach: the gap filling places it instead,
    // between alpha and the end (last heard word + 3 s).
    const auto outside = LyricAligner::align(
        QStringLiteral("alpha\nbravo"),
        heard(QStringLiteral("alpha zulu ") + filler.join(u' ') + QStringLiteral(" bravo"), 0), std::nullopt);
    ASSERT_EQ(outside.size(), 2u);
    EXPECT_EQ(outside[0].time, 0);
    // The end is the last word at 61 s plus 3, so 64 s. alpha and bravo are five characters each,
    // so bravo sits at 0 + 64 × 5/10 = 32.
    EXPECT_NEAR(outside[1].time, 64.0 * 5 / 10, 1e-9);
}

TEST(LyricAlignerGaps, FillsBySharesOfLength) {
    struct Case {
        const char *name;
        const char *lyrics;
        const char *words;
        std::optional<double> length;
        std::vector<double> expected;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Characters include spaces: "alpha bravo" is 11 and "xx yy" is 5. Without a length, three
    // lines give 9 s, so bbbbbb sits at 9 × 3/12 = 2.25 and ccc at 9 × 9/12 = 6.75; with 12 s
    // these become 3 and 9. A length of 17 leaves 16 s after alpha at 1. In the cursor case, the
    // 8-word line moves the cursor 4 words, past all four heard words. The end then is 4 + 3 = 7,
    // and the second line sits at 1 + 6 × 49/54.
    const std::vector<Case> cases = {
        // 3 + 6 + 3 characters over 3 s per line.
        {"nothing heard, no length", "aaa\nbbbbbb\nccc", "", std::nullopt, {0, 2.25, 6.75}},
        {"nothing heard, a length", "aaa\nbbbbbb\nccc", "", 12.0, {0, 3, 9}},
        {"a length that is not finite counts as unknown", "aaa\nbbbbbb\nccc", "", inf, {0, 2.25, 6.75}},
        {"a NaN length counts as unknown", "aaa\nbbbbbb\nccc", "", std::nan(""), {0, 2.25, 6.75}},
        // alpha bravo (11 characters) found at 1 s; xx yy (5) shares the rest up to the end.
        {"after the last placed line, up to the length", "alpha bravo\nxx yy", "alpha bravo", 17.0, {1, 1 + 16.0 * 11 / 16}},
        {"after the last placed line, up to the last word + 3 s", "alpha bravo\nxx yy", "alpha bravo", std::nullopt,
         {1, 1 + 4.0 * 11 / 16}},
        {"a length before the last placed time", "alpha bravo\nxx yy", "alpha bravo", 0.5, {1, 1}},
        {"a gap between two placed lines", "alpha\nxx\nbravo", "alpha zulu zulu zulu bravo", std::nullopt,
         {1, 1 + 4.0 * 5 / 7, 5}},
        {"the first line, unplaced, starts at 0", "xx\nalpha", "zulu zulu alpha", std::nullopt, {0, 3}},
        {"the cursor past the last word leaves the rest to the gaps",
         "alpha bravo charlie delta echo foxtrot golf hotel\nalpha", "alpha bravo charlie delta", std::nullopt,
         {1, 1 + 6.0 * 49 / 54}},
        {"no lyric lines", "\n[Intro]\n   \n", "alpha", 10.0, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        expectTimes(LyricAligner::align(QString::fromUtf8(c.lyrics), heard(QString::fromUtf8(c.words)), c.length),
                    c.expected);
    }
}

TEST(LyricAlignerGaps, TimesNeverDecreaseNorGoNegative) {
    // Words given out of time order, and one before the start of the file.
    const std::vector<Word> words = {{QStringLiteral("alpha"), 5}, {QStringLiteral("bravo"), 2},
                                     {QStringLiteral("charlie"), -4}, {QStringLiteral("delta"), std::nan("")}};
    const auto lines = LyricAligner::align(QStringLiteral("alpha\nbravo\ncharlie\ndelta"), words, 30.0);
    ASSERT_EQ(lines.size(), 4u);
    double previous = 0;
    for (const auto &line : lines) {
        EXPECT_GE(line.time, previous);
        EXPECT_FALSE(std::isnan(line.time));
        previous = line.time;
    }
    EXPECT_EQ(lines[3].text, QStringLiteral("delta"));
    // alpha is placed at 5 s. The later lines, whose words are earlier, negative or NaN, are held
    // at 5 s instead of going back.
    EXPECT_EQ(times(lines), (std::vector<double>{5, 5, 5, 5}));
}

TEST(LyricAlignerLrc, WritesWhatTheReaderReads) {
    const auto lines = LyricAligner::align(QStringLiteral("Hello, world!\n[Chorus]\nHow are you?"),
                                           heard(QStringLiteral("hello world how are you"), 0.125, 1), 10.0);
    const QString lrc = LyricAligner::lrc(QStringLiteral("Greeting"), QStringLiteral("Band"), lines);
    // The artist tag comes before the title, and the [Chorus] tag line is dropped. Times round to
    // hundredths: 0.125 s writes as 00.13 and 2.125 s as 02.13.
    EXPECT_EQ(lrc, QStringLiteral("[ar:Band]\n[ti:Greeting]\n[00:00.13]Hello, world!\n[00:02.13]How are you?\n"));
    const auto reread = SyncedLyrics::fromLrc(lrc);
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->lines.size(), 2u);
    EXPECT_EQ(reread->lines[1].text, QStringLiteral("How are you?"));
}
