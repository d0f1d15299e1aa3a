/*
 * Table-driven tests pin down how SyncedLyrics reads LRC text into sorted timed lines and how
 * lineIndex finds the current line for a playback time. They also check that timeTag and lrc write
 * lines that read back to the same hundredths. Reader cases cover tag syntax, offsets, line
 * breaks, and numbers that are out of range or not finite. PlaybackClock tests check that
 * positionAt moves a stored position forward only while playing and stops at the duration, and
 * that equality tells an absent optional from a present empty one.
 */
#include "StaffKitServices/PlaybackClock.h"
#include "StaffKitServices/SyncedLyrics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using staffkit::PlaybackClock;
using staffkit::SyncedLyrics;
using Line = SyncedLyrics::Line;

namespace {

// Renders a read result as time=text pairs joined by bars, or "none" for no result, so a failed
// expectation prints what the reader produced; twelve significant digits keep small time errors
// visible.
QString show(const std::optional<SyncedLyrics> &lyrics) {
    if (!lyrics) {
        return QStringLiteral("none");
    }
    QStringList parts;
    for (const auto &line : lyrics->lines) {
        parts << QString::number(line.time, 'g', 12) + u'=' + line.text;
    }
    return parts.join(u" | ");
}

} // namespace

TEST(SyncedLyricsReader, ReadsTagsAsTheFormatSays) {
    struct Case {
        const char *lrc;
        std::vector<Line> expected; // empty: the reader gives nothing
    };
    // Worked readings: a space between tags ends the tag run, so "[00:05.00]" stays text.
    // "[01:02:03]" reads the third field as hundredths: 62.03. "[123:00.50]" gives 123×60+0.5 =
    // 7380.5. A positive offset in milliseconds is subtracted wherever it appears, so 1 − 0.5 =
    // 0.5. A result below zero clamps to 0. Among several offsets, the last readable one wins:
    // −1000 gives 1 + 1 = 2. Lines with equal times keep their input order (b1 before b2).
    const std::vector<Case> cases = {
        {"[00:12.34]Hello", {{12.34, "Hello"}}},
        {"[0:5]Hi", {{5, "Hi"}}},
        {"[00:01.00][00:05.00]Chorus", {{1, "Chorus"}, {5, "Chorus"}}},
        {"[00:01.00] [00:05.00]Chorus", {{1, "[00:05.00]Chorus"}}},
        {"[00:60.00]x", {}},
        {"[-1:00.00]x", {}},
        {"[00:.5]x", {}},
        {"[1:2:3:4]x", {}},
        {"[ 00:01.00]x", {}},
        {"[00:01.00 ]x", {}},
        {"[+1:00.00]x", {{60, "x"}}},
        {"[01:02:03]x", {{62.03, "x"}}},
        {"[123:00.50]x", {{7380.5, "x"}}},
        {"[00:10.00]", {{10, ""}}},
        {"[00:10.00][abc", {{10, "[abc"}}},
        {"  \t[00:02.00]  padded text \t ", {{2, "padded text"}}},
        {"[00:01.00]a\n[offset:500]", {{0.5, "a"}}},
        {"[Offset: -500]\n[00:01.00]a", {{1.5, "a"}}},
        {"[offset:2000]\n[00:01.00]a", {{0, "a"}}},
        {"[offset:100]\n[00:01.00]a\n[offset:x]\n[offset:-1000]", {{2, "a"}}},
        {"[ar:Someone]\n[ti:Something]", {}},
        {"[ar:Someone][00:03.00]tagged", {{3, "tagged"}}},
        {"", {}},
        {"plain words, no tags", {}},
        {"[00:09.00]c\n[00:01.00]a\n[00:05.00]b1\n[00:05.00]b2", {{1, "a"}, {5, "b1"}, {5, "b2"}, {9, "c"}}},
        {"[00:01.00]a\r\n[00:02.00]b\r[00:03.00]c\u2028[00:04.00]d", {{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}}},
        {"[00:01.00]a\n\n\n[00:02.00]b", {{1, "a"}, {2, "b"}}},
        // Numbers that cannot be trusted read as absent rather than poisoning the text.
        {"[offset:inf]\n[00:01.00]a", {{1, "a"}}},
        {"[offset:-inf]\n[00:01.00]a", {{1, "a"}}},
        {"[offset:nan]\n[00:01.00]a", {{1, "a"}}},
        {"[offset:1e400]\n[00:01.00]a", {{1, "a"}}},
        {"[offset:-1e300]\n[00:01.00]a", {{1, "a"}}},
        {"[length:inf]\n[00:01.00]a", {{1, "a"}}},
        {"[99999999999999999999:00.00]x", {}},
        {"[9223372036854775807:00.00]x", {}},
        {"[1000000000:00.00]x", {}},
        {"[00:nan]x", {}},
        {"[00:inf]x", {}},
        {"[00:1e1]x", {{10, "x"}}},
    };
    for (const auto &c : cases) {
        // The input text is printed with any failure, so a broken row can be found in the table.
        SCOPED_TRACE(c.lrc);
        const auto lyrics = SyncedLyrics::fromLrc(QString::fromUtf8(c.lrc));
        // An empty expectation means fromLrc returns no value at all, which covers text with only
        // header tags or with no tags.
        if (c.expected.empty()) {
            EXPECT_FALSE(lyrics.has_value()) << qPrintable(show(lyrics));
            continue;
        }
        ASSERT_TRUE(lyrics.has_value());
        // Asserting the count first stops the loop below from indexing past the shorter list.
        ASSERT_EQ(lyrics->lines.size(), c.expected.size()) << qPrintable(show(lyrics));
        for (size_t i = 0; i < c.expected.size(); ++i) {
            // Times are compared with a tolerance because values such as 12.34 are not exact in
            // binary floating point.
            EXPECT_NEAR(lyrics->lines[i].time, c.expected[i].time, 1e-9) << qPrintable(show(lyrics));
            EXPECT_EQ(lyrics->lines[i].text, c.expected[i].text);
        }
    }
}

TEST(SyncedLyricsReader, CrLfReadsLikeLf) {
    // The trailing line break is also doubled, so the check covers a CR LF at the very end of the
    // text.
    const QString lf = QStringLiteral("[ti:x]\n[00:01.00]one\n[00:02.50]two\n");
    QString crlf = lf;
    crlf.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    // The whole optional results are compared, so the line count, every time and every text must
    // match.
    EXPECT_EQ(SyncedLyrics::fromLrc(lf), SyncedLyrics::fromLrc(crlf));
}

TEST(SyncedLyricsReader, HugeOffsetKeepsTimesWithinTheWritableRange) {
    // The largest offset still read, on the largest minute still read: the result stays finite and
    // writes a tag that reads back.
    const auto lyrics = SyncedLyrics::fromLrc(QStringLiteral("[offset:-59999999940000]\n[999999999:59.99]x"));
    ASSERT_TRUE(lyrics);
    EXPECT_EQ(lyrics->lines.front().time, SyncedLyrics::maxTime);
    // Writing with no title and no artist and then reading again must give maxTime back, so the
    // clamped value can be written as a tag that reads back.
    const auto reread = SyncedLyrics::fromLrc(SyncedLyrics::lrc({}, {}, lyrics->lines));
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->lines.front().time, SyncedLyrics::maxTime);
}

TEST(SyncedLyricsIndex, FindsTheLastLineAtOrBeforeTheTime) {
    // fromLines sorts by time and keeps input order for ties, so "a" comes before "b" at 5 and
    // index 1 is the later of the two.
    const auto lyrics = SyncedLyrics::fromLines({{7, "c"}, {5, "a"}, {5, "b"}, {10, "d"}});
    ASSERT_EQ(lyrics.lines[0].text, QStringLiteral("a"));
    struct Case {
        double time;
        std::optional<qsizetype> index;
    };
    // lineIndex gives the last line whose time is at or before the query: 4.99 comes before every
    // line, 5 lands on "b", and 9.99 is still "c". NaN and negative infinity give no line, and
    // positive infinity gives the last one.
    const std::vector<Case> cases = {
        {4.99, std::nullopt}, {5, 1}, {6, 1}, {7, 2}, {9.99, 2}, {10, 3}, {1e9, 3},
        {std::nan(""), std::nullopt}, {-std::numeric_limits<double>::infinity(), std::nullopt},
        {std::numeric_limits<double>::infinity(), 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.time);
        EXPECT_EQ(lyrics.lineIndex(c.time), c.index);
    }
    // Empty lyrics have no line for any time.
    EXPECT_EQ(SyncedLyrics{}.lineIndex(3), std::nullopt);
}

TEST(SyncedLyricsWriter, WritesHundredthsWithHalvesUp) {
    struct Case {
        double time;
        const char *tag;
    };
    // Times round to hundredths with halves going up: 0.125 gives .13. 59.999 carries into the
    // minutes as 01:00.00. Negative and NaN clamp to zero. Minutes are not capped at two digits,
    // so 6000 s gives 100 minutes.
    const std::vector<Case> cases = {
        {0.125, "[00:00.13]"},
        {59.999, "[01:00.00]"},
        {-3, "[00:00.00]"},
        {6000, "[100:00.00]"},
        {62.03, "[01:02.03]"},
        {std::nan(""), "[00:00.00]"},
        {std::numeric_limits<double>::infinity(), "[1501199875790:09.92]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.time);
        EXPECT_EQ(SyncedLyrics::timeTag(c.time), QString::fromLatin1(c.tag));
    }
}

TEST(SyncedLyricsWriter, HeaderLinesOnlyWhenGivenAndNotEmpty) {
    const std::vector<Line> lines = {{1, "one"}, {2.5, ""}};
    // The first argument is the title and the second is the artist, yet the artist tag is written
    // first. An empty text line still gets its time tag.
    EXPECT_EQ(SyncedLyrics::lrc(QStringLiteral("Song"), QStringLiteral("Band"), lines),
              QStringLiteral("[ar:Band]\n[ti:Song]\n[00:01.00]one\n[00:02.50]\n"));
    EXPECT_EQ(SyncedLyrics::lrc(QString(), std::nullopt, lines), QStringLiteral("[00:01.00]one\n[00:02.50]\n"));
    // An absent title and an empty artist both drop their header lines, and with no lines left the
    // output is a single line break.
    EXPECT_EQ(SyncedLyrics::lrc(std::nullopt, QString(), {}), QStringLiteral("\n"));
}

TEST(SyncedLyricsWriter, WhatIsWrittenReadsBack) {
    // The two lines at 61.5 check that equal times read back in written order. The comma and
    // accented texts check that text survives without escaping.
    const std::vector<Line> lines = {{0, "start"}, {1.234, "a, b"}, {61.5, "é ü"}, {61.5, "same time"}, {3599.99, "end"}};
    const auto lyrics = SyncedLyrics::fromLrc(SyncedLyrics::lrc(QStringLiteral("T"), QStringLiteral("A"), lines));
    ASSERT_TRUE(lyrics);
    ASSERT_EQ(lyrics->lines.size(), lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lyrics->lines[i].text, lines[i].text);
        // Read times are the written times rounded to hundredths, so 1.234 comes back as 1.23.
        EXPECT_NEAR(lyrics->lines[i].time, std::round(lines[i].time * 100) / 100, 1e-9);
    }
}

TEST(PlaybackClockTest, ProjectsThePositionToAMoment) {
    const QDateTime readAt(QDate(2026, 3, 7), QTime(21, 0), Qt::UTC);
    struct Case {
        const char *name;
        bool playing;
        std::optional<double> duration;
        qint64 msecsAfterRead;
        double expected;
    };
    // The clock starts at 30 s. While playing, elapsed time is added: 30 + 10 = 40 below a 60 s
    // duration, capped at 35 by a 35 s duration, and 32.5 with no duration. A paused clock keeps
    // 30 even past a 10 s duration, so the cap applies only while playing. A moment before the
    // read also gives 30, not 25.
    const std::vector<Case> cases = {
        {"playing, capped by duration", true, 35.0, 10'000, 35},
        {"playing, below duration", true, 60.0, 10'000, 40},
        {"playing, no duration", true, std::nullopt, 2'500, 32.5},
        {"paused keeps its position", false, 35.0, 10'000, 30},
        {"paused past the duration stays", false, 10.0, 0, 30},
        {"read in the future", true, 35.0, -5'000, 30},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The fields are, in order: track id, position in seconds, read moment, playing flag and
        // optional duration.
        const PlaybackClock clock{QStringLiteral("spotify:track:x"), 30, readAt, c.playing, c.duration};
        EXPECT_DOUBLE_EQ(clock.positionAt(readAt.addMSecs(c.msecsAfterRead)), c.expected);
    }
}

TEST(PlaybackClockTest, EqualityTellsAbsentFromPresent) {
    const QDateTime at(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    const PlaybackClock a{std::nullopt, 1, at, true, std::nullopt};
    PlaybackClock b = a;
    EXPECT_EQ(a, b);
    // A duration of zero differs from no duration.
    b.duration = 0;
    EXPECT_NE(a, b);
    b = a;
    // An empty track id differs from an absent one.
    b.trackID = QString();
    EXPECT_NE(a, b);
}
