/*
 * Tests three pieces: SpotifyLink::uri's normalisation of links and URIs, EventPlaylist's JSON
 * shape and its choice of Spotify URI, and the selection of which venue event's playlist plays at
 * a given instant. eventAt builds events with ISO start and end texts. playlistsFor builds a
 * playable playlist keyed by each event id. The fixed `now` anchors every timing case.
 */
#include "StaffKitServices/EventPlaylist.h"
#include "StaffKitServices/SpotifyLink.h"

#include <gtest/gtest.h>

using staffkit::EventPlaylist;
using staffkit::SpotifyLink;
using staffkit::VenueEvent;

TEST(SpotifyLinkTest, NormalisesLinksAndUris) {
    struct Case {
        const char *text;
        const char *uri; // nullptr: none
    };
    // The scheme and type are case-insensitive and come out lower-case, but the id keeps its case.
    // Empty segments between colons collapse, and anything after the id is ignored. Track,
    // playlist, album and artist URIs read, while user-scoped and episode URIs give nullopt.
    const std::vector<Case> cases = {
        {"spotify:track:ABCDEFGHIJ", "spotify:track:ABCDEFGHIJ"},
        {"  SPOTIFY:Playlist:abcDEF1234 \n", "spotify:playlist:abcDEF1234"},
        {"spotify::album::ABCDEFGHIJ", "spotify:album:ABCDEFGHIJ"},
        {"spotify:artist:ABCDEFGHIJ:extra", "spotify:artist:ABCDEFGHIJ"},
        {"spotify:user:someone:playlist:abcDEF1234", nullptr},
        {"spotify:episode:ABCDEFGHIJ", nullptr},
        {"spotify:track", nullptr},
        {"https://open.spotify.com/intl-de/album/ABCDEFGHIJ?si=xyz#top", "spotify:album:ABCDEFGHIJ"},
        {"https://open.spotify.com/track/4uLU6hMCjMI75M1A2tKUQC", "spotify:track:4uLU6hMCjMI75M1A2tKUQC"},
        {"https://OPEN.Spotify.com/Playlist/ABCDEFGHIJ", "spotify:playlist:ABCDEFGHIJ"},
        {"http://play.spotify.com/artist/ABCDEFGHIJ", "spotify:artist:ABCDEFGHIJ"},
        {"https://open.spotify.com/embed/track/ABCDEFGHIJ", nullptr},
        {"https://example.com/track/ABCDEFGHIJ", nullptr},
        {"https://www.open.spotify.com/track/ABCDEFGHIJ", nullptr},
        {"https://open.spotify.com.evil.example/track/ABCDEFGHIJ", nullptr},
        {"open.spotify.com/track/ABCDEFGHIJ", nullptr},
        {"https://open.spotify.com/track", nullptr},
        {"https://open.spotify.com/", nullptr},
        {"", nullptr},
        {"spotify:track:ABCDEFGHI", nullptr},                                   // 9 characters
        {"spotify:track:ABCDEFGHIJ0123456789ABCDEFGHIJ0123456789", "spotify:track:ABCDEFGHIJ0123456789ABCDEFGHIJ0123456789"},
        {"spotify:track:ABCDEFGHIJ0123456789ABCDEFGHIJ0123456789X", nullptr},  // 41 characters
        {"spotify:track:ABCDE-GHIJ", nullptr},
        {"spotify:track:ABCDEFGHIÉ", nullptr},
        {"https://open.spotify.com/track/ABCDE%20GHIJ", nullptr},
    };
    // Web links need http or https and exactly the open.spotify.com or play.spotify.com host, with
    // an optional intl-xx segment, and they drop any query or fragment. Embed paths, other or
    // look-alike hosts and links without a scheme fail. Ids must be 10 to 40 characters long, and
    // hyphens, accented letters and escaped spaces make the whole input fail.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const auto uri = SpotifyLink::uri(QString::fromUtf8(c.text));
        if (c.uri) {
            EXPECT_EQ(uri, QString::fromLatin1(c.uri));
        } else {
            EXPECT_EQ(uri, std::nullopt);
        }
    }
}

TEST(EventPlaylistJson, DefaultsAndRequiredUrl) {
    // Only `url` is required. Without the other keys the playlist has no uri, provider "spotify",
    // shuffle on and sing-along off.
    const auto bare = json::decode<EventPlaylist>(R"({"url":"https://open.spotify.com/playlist/ABCDEFGHIJ"})");
    EXPECT_EQ(bare, (EventPlaylist{QStringLiteral("https://open.spotify.com/playlist/ABCDEFGHIJ"), std::nullopt,
                                   QStringLiteral("spotify"), true, false}));
    // Explicit nulls give the same defaults as absent keys, and these equal the defaults of
    // EventPlaylist{url}.
    const auto nulls = json::decode<EventPlaylist>(R"({"url":"u","uri":null,"provider":null,"shuffle":null,"singAlong":null})");
    EXPECT_EQ(nulls, (EventPlaylist{QStringLiteral("u")}));
    const auto full = json::decode<EventPlaylist>(R"({"url":"u","uri":"spotify:playlist:ABCDEFGHIJ","provider":"other","shuffle":false,"singAlong":true})");
    EXPECT_EQ(EventPlaylist::fromJson(json::Value(full.toJson())), full);
    // With no uri the written object has no "uri" key. The remaining keys are listed in the sorted
    // order QJsonObject keeps them in.
    EXPECT_EQ(bare.toJson().keys(), (QStringList{"provider", "shuffle", "singAlong", "url"}));
    // A missing or null url, and a value of the wrong type, throw DecodingError instead of falling
    // back to a default.
    for (const char *broken : {R"({})", R"({"url":null})", R"({"url":"u","shuffle":"yes"})", R"({"url":"u","uri":3})"}) {
        SCOPED_TRACE(broken);
        EXPECT_THROW(json::decode<EventPlaylist>(broken), json::DecodingError);
    }
    // An empty uri is not the same as none: the two playlists hash differently.
    EXPECT_NE(qHash(EventPlaylist{QStringLiteral("u")}), qHash(EventPlaylist{QStringLiteral("u"), QString()}));
}

TEST(EventPlaylistJson, SpotifyUriPrefersAParsableUri) {
    struct Case {
        std::optional<QString> uri;
        QString url;
        std::optional<QString> expected;
    };
    // spotifyURI uses `uri` when it normalises. Otherwise it normalises `url`, and if neither
    // reads it gives nullopt, as in the last case.
    const std::vector<Case> cases = {
        {QStringLiteral("spotify:playlist:AAAAAAAAAA"), QStringLiteral("spotify:album:BBBBBBBBBB"), QStringLiteral("spotify:playlist:AAAAAAAAAA")},
        {QStringLiteral("not a uri"), QStringLiteral("https://open.spotify.com/album/BBBBBBBBBB"), QStringLiteral("spotify:album:BBBBBBBBBB")},
        {std::nullopt, QStringLiteral("spotify:album:BBBBBBBBBB"), QStringLiteral("spotify:album:BBBBBBBBBB")},
        {QStringLiteral("nope"), QStringLiteral("nope"), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(c.url));
        EventPlaylist playlist{c.url};
        playlist.uri = c.uri;
        EXPECT_EQ(playlist.spotifyURI(), c.expected);
    }
}

namespace {

const QDateTime now(QDate(2026, 6, 5), QTime(23, 0), Qt::UTC);

VenueEvent eventAt(const char *id, const QDateTime &start, std::optional<QDateTime> end = std::nullopt) {
    VenueEvent event;
    event.id = QString::fromLatin1(id);
    // The start is written without milliseconds and the end with them, so both ISO spellings have
    // to read.
    event.startAt = start.toString(Qt::ISODate);
    if (end) {
        event.endAt = end->toString(Qt::ISODateWithMs);
    }
    return event;
}

QHash<QString, EventPlaylist> playlistsFor(const QStringList &ids) {
    QHash<QString, EventPlaylist> out;
    for (const auto &id : ids) {
        out.insert(id, EventPlaylist{QStringLiteral("spotify:playlist:") + id + QStringLiteral("0000000000")});
    }
    return out;
}

} // namespace

TEST(EventPlaylistNight, WhichEventPlaysNow) {
    struct Case {
        const char *name;
        VenueEvent event;
        bool plays;
    };
    VenueEvent canceled = eventAt("e", now.addSecs(-3600));
    canceled.isCanceled = true;
    VenueEvent noStart = eventAt("e", now);
    noStart.startAt.reset();
    VenueEvent badStart = eventAt("e", now);
    badStart.startAt = QStringLiteral("tonight");
    VenueEvent badEnd = eventAt("e", now.addSecs(-3 * 3600));
    badEnd.endAt = QStringLiteral("late");
    VenueEvent noPlaylist = eventAt("x", now.addSecs(-60));
    // With no end, an event counts as running for four hours from its start: 3 hours in it plays,
    // 5 hours in it does not. The start is included and the end excluded, so starting now plays,
    // ending now does not, and ending one millisecond later plays. An explicit end overrides the
    // four hours, while an unreadable end falls back to them. A cancellation, a missing or
    // unreadable start, or no playlist under the event's id rules the event out.
    const std::vector<Case> cases = {
        {"started 3 hours ago, no end", eventAt("e", now.addSecs(-3 * 3600)), true},
        {"started 5 hours ago, no end", eventAt("e", now.addSecs(-5 * 3600)), false},
        {"started exactly now", eventAt("e", now), true},
        {"starts in a minute", eventAt("e", now.addSecs(60)), false},
        {"ends exactly now", eventAt("e", now.addSecs(-3600), now), false},
        {"ends in a millisecond", eventAt("e", now.addSecs(-3600), now.addMSecs(1)), true},
        {"long event with its own end", eventAt("e", now.addSecs(-6 * 3600), now.addSecs(3600)), true},
        {"an unreadable end counts as four hours", badEnd, true},
        {"canceled", canceled, false},
        {"no start", noStart, false},
        {"unreadable start", badStart, false},
        {"no playlist for the event", noPlaylist, false},
    };
    auto playlists = playlistsFor({QStringLiteral("e")});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto night = EventPlaylist::nightUnderWay(c.event, playlists, now);
        EXPECT_EQ(night.has_value(), c.plays);
        if (night) {
            // The result carries the event itself and its start read from startAt.
            EXPECT_EQ(night->event, c.event);
            EXPECT_EQ(night->start, QDateTime::fromString(*c.event.startAt, Qt::ISODate));
        }
    }
    // Once the playlist's url is not a Spotify link and it has no uri, the event no longer counts
    // as under way.
    playlists[QStringLiteral("e")].url = QStringLiteral("https://example.com/not-music");
    EXPECT_FALSE(EventPlaylist::nightUnderWay(eventAt("e", now.addSecs(-60)), playlists, now));
}

TEST(EventPlaylistNight, TheLatestStartWins) {
    const QDateTime eight(QDate(2026, 6, 5), QTime(20, 0), Qt::UTC);
    const QDateTime nine(QDate(2026, 6, 5), QTime(21, 0), Qt::UTC);
    VenueEvent canceled = eventAt("c", now.addSecs(-60));
    canceled.isCanceled = true;
    const auto playlists = playlistsFor({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
    const auto pick = [&](const std::vector<VenueEvent> &events) {
        const auto night = EventPlaylist::currentNight(events, playlists, now);
        return night ? night->event.id : QStringLiteral("none");
    };
    // Among the events under way, the latest start wins whatever the list order. An equal start
    // keeps the one listed first, canceled events are skipped, and an empty list gives no night.
    EXPECT_EQ(pick({eventAt("a", eight), eventAt("b", nine)}), QStringLiteral("b"));
    EXPECT_EQ(pick({eventAt("b", nine), eventAt("a", eight)}), QStringLiteral("b"));
    EXPECT_EQ(pick({eventAt("a", nine), eventAt("b", nine)}), QStringLiteral("a")); // a tie keeps the earlier
    EXPECT_EQ(pick({eventAt("a", eight), canceled}), QStringLiteral("a"));
    EXPECT_EQ(pick({canceled}), QStringLiteral("none"));
    EXPECT_EQ(pick({}), QStringLiteral("none"));
    const auto night = EventPlaylist::currentNight({eventAt("a", eight), eventAt("b", nine)}, playlists, now);
    ASSERT_TRUE(night);
    // The winning night also carries that event's playlist and its start.
    EXPECT_EQ(night->playlist, playlists[QStringLiteral("b")]);
    EXPECT_EQ(night->start, nine);
}
