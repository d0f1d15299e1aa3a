/*
 * Checks SharedLyricTiming, whose lines carry a time and a digest of the text rather than the text
 * itself. sharedLines reduces timed lines to those pairs, and apply puts the times back onto plain
 * lyrics whose lines digest the same. fetchOperation, decodeFetch, reportOperation and
 * decodeReport build and read the GraphQL query and mutation that carry timings. Helpers digest
 * text lines into a timing and build numbered lyric text. The apply cases show that matching goes
 * through the digest, so case, padding and the "!" in "LA LA!" do not stop a match.
 */
#include "StaffKitServices/LyricTimingDigest.h"
#include "StaffKitServices/SharedLyricTiming.h"
#include "platform/testsupport/JsonText.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using staffkit::LyricTimingDigest;
using staffkit::SharedLyricTiming;
using staffkit::SyncedLyrics;

namespace {

using testsupport::data;

// matchedLines is set to the number of lines given, and each text is digested exactly as written.
SharedLyricTiming timingOf(const std::vector<std::pair<double, QString>> &lines) {
    SharedLyricTiming timing{QStringLiteral("abc"), QStringLiteral("Song"), qint64(lines.size()), {}};
    for (const auto &[time, text] : lines) {
        timing.lines.push_back({time, LyricTimingDigest::digest(text)});
    }
    return timing;
}

// Builds "line number" lines from from to from + count - 1, joined by newlines with none at the
// end.
QString numbered(int from, int count) {
    QStringList lines;
    for (int i = from; i < from + count; ++i) {
        lines << QStringLiteral("line number %1").arg(i);
    }
    return lines.join(u'\n');
}

} // namespace

// Lines whose text is only whitespace, including a no-break space, are dropped, and so are times
// that are not finite. "..." is kept. Times round to the nearest hundredth, with halves going away
// from zero here, so 12.345 gives 12.35 and -0.005 gives -0.01. Kept lines stay in the given
// order, not sorted by time.
TEST(SharedLyricTimingLines, DropsBlankLinesAndRoundsToHundredths) {
    const auto shared = SharedLyricTiming::sharedLines({
        {12.345, QStringLiteral("First")},
        {13, QStringLiteral(" \t\u00a0")},
        {12.344, QStringLiteral("...")},
        {-0.005, QStringLiteral(" Padded ")},
        {std::nan(""), QStringLiteral("no time")},
        {std::numeric_limits<double>::infinity(), QStringLiteral("never")},
    });
    ASSERT_EQ(shared.size(), 3u);
    EXPECT_DOUBLE_EQ(shared[0].time, 12.35);
    EXPECT_EQ(shared[0].digest, LyricTimingDigest::digest(QStringLiteral("First")));
    EXPECT_DOUBLE_EQ(shared[1].time, 12.34);
    EXPECT_EQ(shared[1].digest, QStringLiteral("e3b0c44298fc1c14")); // punctuation stays, digest of nothing
    EXPECT_DOUBLE_EQ(shared[2].time, -0.01);
    EXPECT_EQ(shared[2].digest, LyricTimingDigest::digest(QStringLiteral(" Padded ")));
}

// apply gives lines only when enough shared lines match: five of ten succeed and four of ten do
// not. A timing with no lines gives none. Each result pairs a shared time with the lyric line
// trimmed of surrounding space, and blank lyric lines are skipped. A repeated line matches the
// next occurrence after the previous match, and the result is sorted by time.
TEST(SharedLyricTimingApply, MatchesDigestsWithinTheWindow) {
    struct Case {
        const char *name;
        SharedLyricTiming timing;
        QString lyrics;
        std::optional<std::vector<SyncedLyrics::Line>> expected;
    };
    const QString ten = numbered(0, 10);
    std::vector<std::pair<double, QString>> fiveOfTen;
    std::vector<std::pair<double, QString>> fourOfTen;
    for (int i = 0; i < 10; ++i) {
        const QString text = QStringLiteral("line number %1").arg(i);
        fiveOfTen.push_back({double(i), i < 5 ? text : QStringLiteral("elsewhere %1").arg(i)});
        fourOfTen.push_back({double(i), i < 4 ? text : QStringLiteral("elsewhere %1").arg(i)});
    }
    std::vector<SyncedLyrics::Line> firstFive;
    for (int i = 0; i < 5; ++i) {
        firstFive.push_back({double(i), QStringLiteral("line number %1").arg(i)});
    }
    const std::vector<Case> cases = {
        {"five of ten found", timingOf(fiveOfTen), ten, firstFive},
        {"four of ten found", timingOf(fourOfTen), ten, std::nullopt},
        {"none found", timingOf({{1, QStringLiteral("nothing like it")}}), ten, std::nullopt},
        {"no shared lines", timingOf({}), ten, std::nullopt},
        {"lyric lines trimmed, blank lines and tags kept apart",
         timingOf({{1, QStringLiteral("[Chorus]")}, {2, QStringLiteral("LA LA!")}}),
         QStringLiteral("\n  [Chorus]  \n\n\t la la \r\n"),
         std::vector<SyncedLyrics::Line>{{1, QStringLiteral("[Chorus]")}, {2, QStringLiteral("la la")}}},
        {"a repeated line is taken in order",
         timingOf({{1, QStringLiteral("Hey")}, {2, QStringLiteral("hey")}, {3, QStringLiteral("end")}}),
         QStringLiteral("hey\nsomething\nhey\nend"),
         std::vector<SyncedLyrics::Line>{{1, QStringLiteral("hey")}, {2, QStringLiteral("hey")}, {3, QStringLiteral("end")}}},
        {"times come out sorted",
         timingOf({{5, QStringLiteral("a")}, {2, QStringLiteral("b")}}),
         QStringLiteral("a\nb"),
         std::vector<SyncedLyrics::Line>{{2, QStringLiteral("b")}, {5, QStringLiteral("a")}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.timing.apply(c.lyrics), c.expected);
    }
}

TEST(SharedLyricTimingApply, ALineTwelveOrMorePastTheCursorIsSkippedAndTheCursorStays) {
    // Lyrics: line number 0..13. Shared: 0, then 13 (12 past the cursor at 1: outside the window),
    // then 1 and 2, still sought from the unchanged cursor.
    const auto timing = timingOf({{0, QStringLiteral("line number 0")},
                                  {1, QStringLiteral("line number 13")},
                                  {2, QStringLiteral("line number 1")},
                                  {3, QStringLiteral("line number 2")}});
    const auto result = timing.apply(numbered(0, 14));
    ASSERT_TRUE(result);
    ASSERT_EQ(result->size(), 3u);
    EXPECT_EQ((*result)[1], (SyncedLyrics::Line{2, QStringLiteral("line number 1")}));
    // Eleven past the cursor is still inside the window.
    const auto inside = timingOf({{0, QStringLiteral("line number 0")}, {1, QStringLiteral("line number 12")}});
    EXPECT_EQ(inside.apply(numbered(0, 14))->size(), 2u);
}

// The query text is pinned exactly. Each call sends one track id in a one-element array, with the
// URI prefix stripped however many times it repeats; a bare id is sent unchanged.
TEST(SharedLyricTimingFetch, DocumentAndVariables) {
    EXPECT_EQ(SharedLyricTiming::timingsDocument,
              QStringLiteral("query QuilletLyricTimings($venue: ID!, $ids: [String!]!) { venues { venue(id: $venue) { "
                             "music { lyricTimings(spotifyTrackIds: $ids) { spotifyTrackId title matchedLines lines { "
                             "time digest } } } } } }"));
    struct Case {
        const char *trackId;
        const char *sent;
    };
    const std::vector<Case> cases = {
        {"spotify:track:4uLU6hMCjMI75M1A2tKUQC", "4uLU6hMCjMI75M1A2tKUQC"},
        {"4uLU6hMCjMI75M1A2tKUQC", "4uLU6hMCjMI75M1A2tKUQC"},
        {"spotify:track:spotify:track:x", "x"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.trackId);
        const auto op = SharedLyricTiming::fetchOperation(QStringLiteral("venue-1"), QString::fromLatin1(c.trackId));
        EXPECT_EQ(op.document, SharedLyricTiming::timingsDocument);
        EXPECT_EQ(op.variables, (QJsonObject{{"venue", "venue-1"}, {"ids", QJsonArray{QString::fromLatin1(c.sent)}}}));
    }
}

// decodeFetch takes the first of several timings. An empty list, a null or absent venue, and null
// music all mean no timing rather than an error.
TEST(SharedLyricTimingFetch, DecodesTheFirstTimingOrNone) {
    const auto first = SharedLyricTiming{QStringLiteral("a1"), QStringLiteral("One"), 3,
                                         {{1.5, QStringLiteral("0123456789abcdef")}}};
    struct Case {
        const char *name;
        const char *data;
        std::optional<SharedLyricTiming> expected;
    };
    const std::vector<Case> cases = {
        {"two timings answer the first",
         R"({"venues":{"venue":{"music":{"lyricTimings":[
              {"spotifyTrackId":"a1","title":"One","matchedLines":3,"lines":[{"time":1.5,"digest":"0123456789abcdef"}]},
              {"spotifyTrackId":"a2","title":"Two","matchedLines":0,"lines":[]}]}}}})",
         first},
        {"empty list", R"({"venues":{"venue":{"music":{"lyricTimings":[]}}}})", std::nullopt},
        {"null venue", R"({"venues":{"venue":null}})", std::nullopt},
        {"absent venue", R"({"venues":{}})", std::nullopt},
        {"null music", R"({"venues":{"venue":{"music":null}}})", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SharedLyricTiming::decodeFetch(data(c.data)), c.expected);
    }
}

// Each of these lacks a key its shape requires and throws: no venues, null venues, music without
// lyricTimings, a timing without matchedLines, and a line without a digest. So null music gives
// none, but an empty music object throws.
TEST(SharedLyricTimingFetch, MissingRequiredKeysFailToDecode) {
    const std::vector<const char *> broken = {
        R"({})",
        R"({"venues":null})",
        R"({"venues":{"venue":{"music":{}}}})",
        R"({"venues":{"venue":{"music":{"lyricTimings":[{"spotifyTrackId":"a","title":"t","lines":[]}]}}}})",
        R"({"venues":{"venue":{"music":{"lyricTimings":[{"spotifyTrackId":"a","title":"t","matchedLines":1,"lines":[{"time":1}]}]}}}})",
    };
    for (const char *text : broken) {
        SCOPED_TRACE(text);
        EXPECT_THROW(SharedLyricTiming::decodeFetch(data(text)), json::DecodingError);
    }
}

// The mutation text is pinned as exactly three lines, the middle one indented by two spaces.
TEST(SharedLyricTimingReport, DocumentIsThreeLines) {
    const QStringList lines = SharedLyricTiming::reportDocument.split(u'\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("mutation QuilletLyricTiming($id: String!, $title: String!, $artist: String, "
                                       "$duration: Int, $lines: [LyricTimingLineInput!]!, $matched: Int!, $source: "
                                       "String, $lyricsSource: String) {"));
    EXPECT_EQ(lines[1], QStringLiteral("  reportLyricTiming(input: { spotifyTrackId: $id, title: $title, artist: $artist, "
                                       "durationMs: $duration, lines: $lines, matchedLines: $matched, source: $source, "
                                       "lyricsSource: $lyricsSource }) { lyricTiming { spotifyTrackId title "
                                       "matchedLines lines { time digest } } }"));
    EXPECT_EQ(lines[2], QStringLiteral("}"));
}

// reportOperation strips the URI prefix from the id and turns the length in seconds into whole
// milliseconds, so 215.4567 gives 215457. It shares lines through sharedLines, which drops the
// blank 31st line. matched is capped at the lines actually sent, so 40 becomes 30. The key list
// comes out sorted because QJsonObject keeps its keys in order.
TEST(SharedLyricTimingReport, VariablesFollowWhatIsGiven) {
    std::vector<SyncedLyrics::Line> thirty;
    for (int i = 0; i < 30; ++i) {
        thirty.push_back({i * 1.25, QStringLiteral("line %1").arg(i)});
    }
    thirty.push_back({99, QStringLiteral("   ")});

    SharedLyricTiming::Report full{QStringLiteral("spotify:track:abc"), QStringLiteral("Song"), QStringLiteral("Band"),
                                   215.4567, thirty, 40, QStringLiteral("aligner"), QStringLiteral("pasted")};
    const auto op = SharedLyricTiming::reportOperation(full);
    EXPECT_EQ(op.document, SharedLyricTiming::reportDocument);
    ASSERT_TRUE(op.variables);
    const QJsonObject &v = *op.variables;
    EXPECT_EQ(v.keys(), (QStringList{"artist", "duration", "id", "lines", "lyricsSource", "matched", "source", "title"}));
    EXPECT_EQ(v["id"], QJsonValue("abc"));
    EXPECT_EQ(v["title"], QJsonValue("Song"));
    EXPECT_EQ(v["artist"], QJsonValue("Band"));
    EXPECT_EQ(v["duration"].toInteger(), 215457);
    EXPECT_EQ(v["matched"].toInteger(), 30); // never more than the lines sent
    EXPECT_EQ(v["source"], QJsonValue("aligner"));
    EXPECT_EQ(v["lyricsSource"], QJsonValue("pasted"));
    ASSERT_EQ(v["lines"].toArray().size(), 30);
    EXPECT_EQ(v["lines"].toArray()[1].toObject(),
              (QJsonObject{{"time", 1.25}, {"digest", LyricTimingDigest::digest(QStringLiteral("line 1"))}}));

    struct Case {
        const char *name;
        std::optional<double> length;
        std::optional<qint64> duration;
    };
    // artist and lyricsSource are left out when absent, and a negative matched becomes 0. duration
    // is left out when there is no length, when the length is not finite, or when the milliseconds
    // would not fit in qint64. For example, 1e17 seconds is 1e20 ms, beyond about 9.22e18, while
    // 9.2e15 seconds gives 9.2e18 ms, which fits. 2.0009765625 seconds is 2000.9765625 ms and
    // rounds to 2001.
    const std::vector<Case> cases = {
        {"no length", std::nullopt, std::nullopt},
        {"rounded to whole milliseconds", 2.0009765625, 2001},
        {"infinite", std::numeric_limits<double>::infinity(), std::nullopt},
        {"not a number", std::nan(""), std::nullopt},
        {"beyond 64-bit milliseconds", 1e17, std::nullopt},
        {"just inside 64-bit milliseconds", 9.2e15, qint64(9'200'000'000'000'000'000)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SharedLyricTiming::Report report{QStringLiteral("abc"), QStringLiteral("Song"), std::nullopt, c.length,
                                         {}, -3, QStringLiteral("s"), std::nullopt};
        const auto vars = *SharedLyricTiming::reportOperation(report).variables;
        EXPECT_FALSE(vars.contains("artist"));
        EXPECT_FALSE(vars.contains("lyricsSource"));
        EXPECT_EQ(vars["matched"].toInteger(), 0);
        if (c.duration) {
            EXPECT_EQ(vars["duration"].toInteger(), *c.duration);
        } else {
            EXPECT_FALSE(vars.contains("duration"));
        }
        // Whatever was given, the variables can be written as JSON.
        EXPECT_NO_THROW(json::write(vars));
    }
}

// decodeReport reads reportLyricTiming.lyricTiming into a timing. Unlike decodeFetch, a null at
// either level throws instead of giving none.
TEST(SharedLyricTimingReport, DecodesTheStoredTiming) {
    const auto stored = SharedLyricTiming::decodeReport(data(
        R"({"reportLyricTiming":{"lyricTiming":{"spotifyTrackId":"abc","title":"Song","matchedLines":2,
            "lines":[{"time":0.5,"digest":"aaaaaaaaaaaaaaaa"},{"time":3,"digest":"bbbbbbbbbbbbbbbb"}]}}})"));
    EXPECT_EQ(stored, (SharedLyricTiming{QStringLiteral("abc"), QStringLiteral("Song"), 2,
                                         {{0.5, QStringLiteral("aaaaaaaaaaaaaaaa")}, {3, QStringLiteral("bbbbbbbbbbbbbbbb")}}}));
    EXPECT_THROW(SharedLyricTiming::decodeReport(data(R"({"reportLyricTiming":{"lyricTiming":null}})")), json::DecodingError);
    EXPECT_THROW(SharedLyricTiming::decodeReport(data(R"({"reportLyricTiming":null})")), json::DecodingError);
}
