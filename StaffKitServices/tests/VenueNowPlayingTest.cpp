/*
 * Checks the now-playing report of VenueNowPlaying. It pins the exact text of its two mutation
 * documents and its report interval. It checks how report turns an optional record into variables
 * and picks one of the documents, and how decodeReport and fromJson read the server's echo. The
 * songs helper builds up-next lists in which odd entries carry an artist and even ones don't, so
 * both JSON shapes of UpNextSong are exercised.
 */
#include "StaffKitServices/VenueNowPlaying.h"
#include "platform/testsupport/JsonText.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using staffkit::UpNextSong;
using staffkit::VenueNowPlaying;

namespace {

using testsupport::object;

// Builds count songs titled "Song 1" up to "Song count". Odd numbers get "Artist i" and even
// numbers no artist, so songs(2) gives Song 1 by Artist 1, then Song 2 with none. A count below 1
// gives an empty vector.
std::vector<UpNextSong> songs(int count) {
    std::vector<UpNextSong> out;
    for (int i = 1; i <= count; ++i) {
        out.push_back({QStringLiteral("Song %1").arg(i), i % 2 ? std::optional<QString>(QStringLiteral("Artist %1").arg(i))
                                                               : std::nullopt});
    }
    return out;
}

} // namespace

TEST(VenueNowPlayingReport, DocumentsExactly) {
    // Both documents are compared character for character, so any spacing change to either
    // constant fails here. The Next variant differs only by the $upNext variable and the upNext
    // input field.
    EXPECT_EQ(VenueNowPlaying::reportDocument,
              QStringLiteral("mutation QuilletNowPlaying($title: String, $artist: String, $album: String, $artworkUrl: "
                             "String, $source: String, $stopped: Boolean) {\n"
                             "  reportNowPlaying(input: { title: $title, artist: $artist, album: $album, artworkUrl: "
                             "$artworkUrl, source: $source, stopped: $stopped }) { nowPlaying { title artist album "
                             "artworkUrl source } }\n"
                             "}"));
    EXPECT_EQ(VenueNowPlaying::reportNextDocument,
              QStringLiteral("mutation QuilletNowPlayingNext($title: String, $artist: String, $album: String, "
                             "$artworkUrl: String, $source: String, $stopped: Boolean, $upNext: [UpNextTrackInput!]) {\n"
                             "  reportNowPlaying(input: { title: $title, artist: $artist, album: $album, artworkUrl: "
                             "$artworkUrl, source: $source, stopped: $stopped, upNext: $upNext }) { nowPlaying { title "
                             "artist album artworkUrl source } }\n"
                             "}"));
    EXPECT_EQ(VenueNowPlaying::reportInterval, 60.0);
}

TEST(VenueNowPlayingReport, Variables) {
    // Each case pairs an optional record with whether reportNextDocument is expected and the exact
    // variables object that report must build.
    struct Case {
        const char *name;
        std::optional<VenueNowPlaying> record;
        bool next;
        QJsonObject variables;
    };
    const VenueNowPlaying full{QStringLiteral("Jolene"), QStringLiteral("Dolly Parton"), QStringLiteral("Jolene"),
                               QStringLiteral("https://i.scdn.co/image/ab67"), QStringLiteral("spotify-mac"), songs(2)};
    // Optional fields that are absent are left out rather than sent as null: Song 2 has no artist,
    // so its entry holds only a title.
    QJsonObject fullVariables = object(R"j({"stopped": false, "title": "Jolene", "artist": "Dolly Parton",
        "album": "Jolene", "artworkUrl": "https://i.scdn.co/image/ab67", "source": "spotify-mac",
        "upNext": [{"title": "Song 1", "artist": "Artist 1"}, {"title": "Song 2"}]})j");
    // The expected upNext for the twelve-song case is only the first ten songs, built through the
    // same toJson, so the case shows that report keeps at most ten entries.
    QJsonArray ten;
    for (const auto &song : songs(10)) {
        ten.append(song.toJson());
    }
    // A nullopt record sends only stopped true with the plain document. An empty upNext vector
    // picks the plain document and sends no upNext key, the same as a record without a list. Only
    // a non-empty list selects reportNextDocument.
    const std::vector<Case> cases = {
        {"stop", std::nullopt, false, object(R"j({"stopped": true})j")},
        {"title only", VenueNowPlaying{QStringLiteral("Jolene")}, false, object(R"j({"stopped": false, "title": "Jolene"})j")},
        {"empty up next", VenueNowPlaying{QStringLiteral("Jolene"), std::nullopt, std::nullopt, std::nullopt,
                                          QStringLiteral("spotify-mac"), std::vector<UpNextSong>{}},
         false, object(R"j({"stopped": false, "title": "Jolene", "source": "spotify-mac"})j")},
        {"everything", full, true, fullVariables},
        {"twelve next songs", VenueNowPlaying{QStringLiteral("T"), std::nullopt, std::nullopt, std::nullopt,
                                              std::nullopt, songs(12)},
         true, QJsonObject{{QStringLiteral("stopped"), false}, {QStringLiteral("title"), QStringLiteral("T")},
                           {QStringLiteral("upNext"), ten}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto operation = VenueNowPlaying::report(c.record);
        EXPECT_EQ(operation.document, c.next ? VenueNowPlaying::reportNextDocument : VenueNowPlaying::reportDocument);
        // The variables are compared as a whole QJsonObject, so an extra key such as a null album
        // fails the case just as a missing one does.
        EXPECT_EQ(operation.variables, c.variables);
    }
}

TEST(VenueNowPlayingReport, ReadingTheEcho) {
    // JSON nulls in the echo become nullopt, and upNext, which the documents' selection doesn't
    // request, stays nullopt in the decoded record.
    const auto echo = VenueNowPlaying::decodeReport(json::Value::parse(R"j({"reportNowPlaying": {"nowPlaying":
        {"title": "Jolene", "artist": null, "album": "Jolene", "artworkUrl": null, "source": "spotify-mac"}}})j"));
    EXPECT_EQ(echo, (VenueNowPlaying{QStringLiteral("Jolene"), std::nullopt, QStringLiteral("Jolene"), std::nullopt,
                                     QStringLiteral("spotify-mac"), std::nullopt}));
    // A null nowPlaying decodes to nullopt rather than failing. A missing reportNowPlaying, or a
    // nowPlaying object without its fields, throws json::DecodingError.
    EXPECT_EQ(VenueNowPlaying::decodeReport(json::Value::parse(R"j({"reportNowPlaying": {"nowPlaying": null}})j")),
              std::nullopt);
    EXPECT_THROW(VenueNowPlaying::decodeReport(json::Value::parse(R"j({})j")), json::DecodingError);
    EXPECT_THROW(VenueNowPlaying::decodeReport(json::Value::parse(R"j({"reportNowPlaying": {"nowPlaying": {}}})j")),
                 json::DecodingError);
    // The record reads an "upNext" list when one is given.
    const auto withNext = VenueNowPlaying::fromJson(
        json::Value::parse(R"j({"title": "T", "upNext": [{"title": "A"}, {"title": "B", "artist": "C"}]})j"));
    // fromJson keeps the list in order and reads an entry without an artist as nullopt.
    EXPECT_EQ(withNext.upNext, (std::vector<UpNextSong>{{QStringLiteral("A"), std::nullopt},
                                                        {QStringLiteral("B"), QStringLiteral("C")}}));
}
