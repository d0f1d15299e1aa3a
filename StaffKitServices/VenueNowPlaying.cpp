/*
 * Builds and sends the report of what music is playing in the room, and reads back what the
 * platform echoes. report() picks one of two mutation texts, which differ only in the $upNext
 * variable, and fills a JSON variables object. reportNowPlaying runs that operation through
 * runStaffOperation, using decodeReport as the decoder. decodeReport in turn reads the echoed
 * record with fromJson.
 */
#include "StaffKitServices/VenueNowPlaying.h"

#include "StaffKitServices/StaffOperationRun.h"

#include <QJsonArray>

#include <algorithm>

namespace staffkit {

// Used for stops and for songs with nothing queued; this text declares no $upNext.
const QString VenueNowPlaying::reportDocument = QStringLiteral(
    "mutation QuilletNowPlaying($title: String, $artist: String, $album: String, $artworkUrl: String, "
    "$source: String, $stopped: Boolean) {\n"
    "  reportNowPlaying(input: { title: $title, artist: $artist, album: $album, artworkUrl: $artworkUrl, "
    "source: $source, stopped: $stopped }) { nowPlaying { title artist album artworkUrl source } }\n"
    "}");

// Used only when at least one next song is sent.
const QString VenueNowPlaying::reportNextDocument = QStringLiteral(
    "mutation QuilletNowPlayingNext($title: String, $artist: String, $album: String, $artworkUrl: String, "
    "$source: String, $stopped: Boolean, $upNext: [UpNextTrackInput!]) {\n"
    "  reportNowPlaying(input: { title: $title, artist: $artist, album: $album, artworkUrl: $artworkUrl, "
    "source: $source, stopped: $stopped, upNext: $upNext }) { nowPlaying { title artist album artworkUrl source } }\n"
    "}");

// Only "title" must be present; "upNext" elements are each read by UpNextSong's own reader.
VenueNowPlaying VenueNowPlaying::fromJson(const json::Value &value) {
    const auto object = value.object();
    VenueNowPlaying record;
    record.title = object.get<QString>(QStringLiteral("title"));
    record.artist = object.getOptional<QString>(QStringLiteral("artist"));
    record.album = object.getOptional<QString>(QStringLiteral("album"));
    record.artworkUrl = object.getOptional<QString>(QStringLiteral("artworkUrl"));
    record.source = object.getOptional<QString>(QStringLiteral("source"));
    record.upNext = object.getOptional<std::vector<UpNextSong>>(QStringLiteral("upNext"));
    return record;
}

StaffOperation VenueNowPlaying::report(const std::optional<VenueNowPlaying> &nowPlaying) {
    // "stopped" is set in every report: true when nowPlaying is empty, false otherwise.
    QJsonObject variables{{QStringLiteral("stopped"), !nowPlaying.has_value()}};
    // A stop report carries nothing but {"stopped": true}.
    if (!nowPlaying) {
        return StaffOperation{reportDocument, variables};
    }
    // The title is sent whenever a song plays, even when it is an empty string.
    variables.insert(QStringLiteral("title"), nowPlaying->title);
    // Unset optionals are left out entirely rather than sent as null.
    const auto insertIfSet = [&variables](const QString &key, const std::optional<QString> &value) {
        if (value) {
            variables.insert(key, *value);
        }
    };
    insertIfSet(QStringLiteral("artist"), nowPlaying->artist);
    insertIfSet(QStringLiteral("album"), nowPlaying->album);
    insertIfSet(QStringLiteral("artworkUrl"), nowPlaying->artworkUrl);
    insertIfSet(QStringLiteral("source"), nowPlaying->source);
    // A missing list and an empty list both fall back to the plain document, so an empty "upNext"
    // array is never sent.
    if (!nowPlaying->upNext || nowPlaying->upNext->empty()) {
        return StaffOperation{reportDocument, variables};
    }
    QJsonArray upNext;
    // Caps the list at upNextLimit, keeping order: with 14 queued songs, the first 10 are sent and
    // the last 4 are dropped.
    const size_t count = std::min(nowPlaying->upNext->size(), upNextLimit);
    for (size_t i = 0; i < count; ++i) {
        upNext.append(nowPlaying->upNext->at(i).toJson());
    }
    variables.insert(QStringLiteral("upNext"), upNext);
    return StaffOperation{reportNextDocument, variables};
}

// "reportNowPlaying" must be present. A missing or null "nowPlaying" gives std::nullopt rather
// than an error.
std::optional<VenueNowPlaying> VenueNowPlaying::decodeReport(const json::Value &data) {
    return data.object()
        .required(QStringLiteral("reportNowPlaying"))
        .object()
        .getOptional<VenueNowPlaying>(QStringLiteral("nowPlaying"));
}

QCoro::Task<std::optional<VenueNowPlaying>> VenueNowPlaying::reportNowPlaying(staffcore::StaffGraphQLRunning &runner,
                                                                              std::optional<VenueNowPlaying> nowPlaying,
                                                                              platform::CancellationToken cancel) {
    // nowPlaying is a by-value parameter, so the coroutine owns it while the operation is built
    // and awaited.
    StaffOperation operation = report(nowPlaying);
    co_return co_await runStaffOperation(runner, std::move(operation), &decodeReport, std::move(cancel));
}

} // namespace staffkit
