/*
 * Checks NightShuffle, which gives a playlist one fixed order per venue night. seed names the
 * night as the key, a bar and an unpadded year-month-day, where a night runs from 06:00 to 06:00
 * on the calendar's clock. Building from tracks and a seed drops repeated URIs, keeping the first,
 * orders what is left by the seed and sets index to 0. current, next, previous, select and upNext
 * then move through that order. The last tests cover PlaylistTrack and UpNextSong JSON and
 * hashing.
 */
#include "StaffKitServices/NightShuffle.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using staffkit::CivilCalendar;
using staffkit::NightShuffle;
using staffkit::PlaylistTrack;
using staffkit::UpNextSong;

namespace {

// One track per letter, with a URI ending in the letter and the letter as its title, so titles can
// compare a whole order as one string.
std::vector<PlaylistTrack> tracks(const QString &letters) {
    std::vector<PlaylistTrack> out;
    for (const QChar c : letters) {
        out.push_back(PlaylistTrack{QStringLiteral("spotify:track:") + c, QString(c), std::nullopt, std::nullopt});
    }
    return out;
}

QString titles(const std::vector<PlaylistTrack> &list) {
    QString out;
    for (const auto &t : list) {
        out += t.title;
    }
    return out;
}

// Pairs a named zone with US English, so only the zone changes between calendars.
CivilCalendar calendarIn(const char *zone) {
    return CivilCalendar{QTimeZone(zone), QLocale(QLocale::English, QLocale::UnitedStates)};
}

} // namespace

// A moment before 06:00 belongs to the previous day's night, even across a year end, and 06:00
// exactly starts the new night. An invalid QDateTime gives zero for all three parts.
TEST(NightShuffleSeed, OneSeedFromSixInTheMorningToSixTheNext) {
    const auto berlin = calendarIn("Europe/Berlin");
    const QTimeZone zone("Europe/Berlin");
    struct Case {
        QDateTime moment;
        const char *seed;
    };
    const std::vector<Case> cases = {
        {QDateTime(QDate(2024, 3, 7), QTime(23, 0), zone), "k|2024-3-7"},
        {QDateTime(QDate(2024, 3, 8), QTime(2, 0), zone), "k|2024-3-7"},
        {QDateTime(QDate(2024, 3, 8), QTime(5, 59, 59), zone), "k|2024-3-7"},
        {QDateTime(QDate(2024, 3, 8), QTime(6, 0), zone), "k|2024-3-8"},
        {QDateTime(QDate(2025, 1, 1), QTime(3, 0), zone), "k|2024-12-31"},
        // The same instant read on another calendar's clock belongs to that calendar's night.
        {QDateTime(QDate(2024, 3, 8), QTime(4, 59), Qt::UTC), "k|2024-3-7"},
        {QDateTime(QDate(2024, 3, 8), QTime(5, 0), Qt::UTC), "k|2024-3-8"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(c.moment.toString(Qt::ISODate)));
        EXPECT_EQ(NightShuffle::seed(QStringLiteral("k"), c.moment, berlin), QString::fromLatin1(c.seed));
    }
    // 12:00 UTC on 8 March is still the night of 7 March in Honolulu (02:00 there).
    EXPECT_EQ(NightShuffle::seed(QStringLiteral("k"), QDateTime(QDate(2024, 3, 8), QTime(12, 0), Qt::UTC),
                                 calendarIn("Pacific/Honolulu")),
              QStringLiteral("k|2024-3-7"));
    // No date at all: every component counts as 0.
    EXPECT_EQ(NightShuffle::seed(QStringLiteral("k"), QDateTime(), berlin), QStringLiteral("k|0-0-0"));
}

// Repeats are removed before shuffling, so the doubled letters give the same order as the plain
// five under that seed. One track or none come back unchanged. fnv1a is pinned for two seeds, one
// with a non-ASCII character, so a change in the hash or in how the seed becomes bytes shows up
// here.
TEST(NightShuffleOrder, WorkedExamples) {
    struct Case {
        const char *seed;
        const char *given;
        const char *order;
    };
    const std::vector<Case> cases = {
        {"night|2024-3-7", "ABCDE", "CABDE"},
        {"abc|2025-12-31", "ABCDE", "EDACB"},
        {"abc|2025-12-31", "AB", "BA"},
        {"clé|2024-3-7", "ABCDE", "DABEC"}, // a key outside ASCII hashes its UTF-8 bytes
        {"night|2024-3-7", "A", "A"},
        {"night|2024-3-7", "", ""},
        {"night|2024-3-7", "AABBCCDDEE", "CABDE"}, // repeats go before shuffling
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.seed);
        const NightShuffle shuffle(tracks(QString::fromLatin1(c.given)), QString::fromUtf8(c.seed));
        EXPECT_EQ(titles(shuffle.order), QString::fromLatin1(c.order));
        EXPECT_EQ(shuffle.index, 0);
    }
    EXPECT_EQ(NightShuffle::fnv1a(QByteArray("night|2024-3-7")), 0xb30ff5f46e11a667ULL);
    EXPECT_EQ(NightShuffle::fnv1a(QByteArray("clé|2024-3-7")), 0xb2449f39faa8e3eeULL);
}

// 23:00 and 02:00 fall in the same night and so give equal shuffles. 06:00 the next morning gives
// a new seed and, for these sixteen tracks, a different order.
TEST(NightShuffleOrder, SameNightSameOrder) {
    const auto berlin = calendarIn("Europe/Berlin");
    const QTimeZone zone("Europe/Berlin");
    const auto list = tracks(QStringLiteral("ABCDEFGHIJKLMNOP"));
    const NightShuffle late(list, NightShuffle::seed("key", QDateTime(QDate(2024, 3, 7), QTime(23, 0), zone), berlin));
    const NightShuffle early(list, NightShuffle::seed("key", QDateTime(QDate(2024, 3, 8), QTime(2, 0), zone), berlin));
    const NightShuffle next(list, NightShuffle::seed("key", QDateTime(QDate(2024, 3, 8), QTime(6, 0), zone), berlin));
    EXPECT_EQ(late, early);
    EXPECT_NE(late.order, next.order);
}

// Only the first track with the repeated URI survives, so the order holds one track. upNext has
// nothing besides that current track, and select on the URI lands on it.
TEST(NightShuffleOrder, FirstTrackOfARepeatedUriIsKept) {
    std::vector<PlaylistTrack> list = {
        {QStringLiteral("u1"), QStringLiteral("first"), std::nullopt, std::nullopt},
        {QStringLiteral("u1"), QStringLiteral("second"), QStringLiteral("x"), 1},
    };
    NightShuffle shuffle(list, QStringLiteral("s"));
    ASSERT_EQ(shuffle.order.size(), 1u);
    EXPECT_EQ(shuffle.order[0].title, QStringLiteral("first"));
    EXPECT_TRUE(shuffle.upNext(NightShuffle::upNextCount).empty());
    EXPECT_TRUE(shuffle.select(QStringLiteral("u1")));
    EXPECT_EQ(shuffle.current()->title, QStringLiteral("first"));
}

// upNext lists the tracks after the current one, wrapping to the start, and stops before it
// reaches the current track again. It gives at most count tracks and at most one fewer than the
// order's size, and a count of zero or less gives nothing. An out-of-range index is taken modulo
// the size: 7 in a three-track order acts as 1, giving C then A.
TEST(NightShuffleMoves, UpNextWrapsAndNeverRepeats) {
    struct Case {
        const char *letters;
        qint64 index;
        int count;
        const char *expected;
    };
    const std::vector<Case> cases = {
        {"ABC", 2, 5, "AB"},
        {"ABCDEF", 4, 5, "FABCD"},
        {"ABCDEF", 0, 2, "BC"},
        {"ABCDEF", 0, 1, "B"},
        {"ABCDEF", 0, 0, ""},
        {"ABCDEF", 0, -3, ""},
        {"A", 0, 5, ""},
        {"", 0, 5, ""},
        {"ABC", 7, 2, "CA"}, // an index set out of range by hand still lands inside the order
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.letters << " index " << c.index << " count " << c.count);
        NightShuffle shuffle;
        shuffle.order = tracks(QString::fromLatin1(c.letters));
        shuffle.index = c.index;
        EXPECT_EQ(titles(shuffle.upNext(c.count)), QString::fromLatin1(c.expected));
    }
}

// previous from index 0 wraps to the last track and stores index 2, and next from there wraps back
// to 0. select matches the URI exactly, case included, and leaves index alone when nothing
// matches. Unlike upNext, current gives nothing for an out-of-range index. On an empty order every
// move gives nothing and leaves index as it was set.
TEST(NightShuffleMoves, NextPreviousAndSelect) {
    NightShuffle shuffle;
    shuffle.order = tracks(QStringLiteral("ABC"));
    EXPECT_EQ(shuffle.current()->title, QStringLiteral("A"));
    EXPECT_EQ(shuffle.previous()->title, QStringLiteral("C"));
    EXPECT_EQ(shuffle.index, 2);
    EXPECT_EQ(shuffle.next()->title, QStringLiteral("A"));
    EXPECT_EQ(shuffle.next()->title, QStringLiteral("B"));
    EXPECT_TRUE(shuffle.select(QStringLiteral("spotify:track:C")));
    EXPECT_EQ(shuffle.index, 2);
    EXPECT_FALSE(shuffle.select(QStringLiteral("spotify:track:Z")));
    EXPECT_FALSE(shuffle.select(QStringLiteral("SPOTIFY:TRACK:C"))); // exact comparison
    EXPECT_EQ(shuffle.index, 2);
    shuffle.index = 99;
    EXPECT_FALSE(shuffle.current());

    NightShuffle empty;
    empty.index = 3;
    EXPECT_FALSE(empty.current());
    EXPECT_FALSE(empty.next());
    EXPECT_FALSE(empty.previous());
    EXPECT_EQ(empty.index, 3);
    EXPECT_TRUE(empty.upNext(5).empty());
}

// Optional keys are written only when set, and the full track reads back equal. A null artist
// reads as absent, uri and title are required, and durationMs must be a whole number. UpNextSong
// requires only its title.
TEST(PlaylistTrackJson, OptionalKeysOnlyWhenSet) {
    const PlaylistTrack bare{QStringLiteral("spotify:track:x"), QStringLiteral("T"), std::nullopt, std::nullopt};
    EXPECT_EQ(bare.toJson(), (QJsonObject{{"uri", "spotify:track:x"}, {"title", "T"}}));
    const PlaylistTrack full{QStringLiteral("u"), QStringLiteral("T"), QStringLiteral("A"), 215000};
    EXPECT_EQ(PlaylistTrack::fromJson(json::Value(full.toJson())), full);
    EXPECT_EQ(json::decode<PlaylistTrack>(R"({"uri":"u","title":"T","artist":null})"),
              (PlaylistTrack{QStringLiteral("u"), QStringLiteral("T"), std::nullopt, std::nullopt}));
    EXPECT_THROW(json::decode<PlaylistTrack>(R"({"title":"T"})"), json::DecodingError);
    EXPECT_THROW(json::decode<PlaylistTrack>(R"({"uri":"u"})"), json::DecodingError);
    EXPECT_THROW(json::decode<PlaylistTrack>(R"({"uri":"u","title":"T","durationMs":1.5})"), json::DecodingError);

    EXPECT_EQ(UpNextSong{QStringLiteral("T")}.toJson(), (QJsonObject{{"title", "T"}}));
    EXPECT_EQ(json::decode<UpNextSong>(R"({"title":"T","artist":"A"})"), (UpNextSong{QStringLiteral("T"), QStringLiteral("A")}));
    EXPECT_THROW(json::decode<UpNextSong>(R"({"artist":"A"})"), json::DecodingError);
}

// An empty artist differs from an absent one in both equality and hash, while a copy hashes the
// same as its source.
TEST(PlaylistTrackJson, HashSeparatesAbsentFromEmpty) {
    const PlaylistTrack a{QStringLiteral("u"), QStringLiteral("T"), std::nullopt, std::nullopt};
    PlaylistTrack b = a;
    b.artist = QString();
    EXPECT_NE(a, b);
    EXPECT_NE(qHash(a), qHash(b));
    EXPECT_EQ(qHash(a), qHash(PlaylistTrack(a)));
}
