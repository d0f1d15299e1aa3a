#pragma once

#include "StaffKitServices/PlaylistTrack.h"
#include "StaffKitServices/StaffOperation.h"
#include "platform/Cancellation.h"
#include "platform/Json.h"

#include <QCoroTask>
#include <QString>

#include <optional>
#include <vector>

namespace staffcore {
class StaffGraphQLRunning;
}

namespace staffkit {

// What music plays in the room and what comes next, as the display reports it to the platform.
struct VenueNowPlaying {
    QString title;
    std::optional<QString> artist;
    std::optional<QString> album;
    std::optional<QString> artworkUrl;
    std::optional<QString> source; // the display's follower sends "spotify-mac"
    std::optional<std::vector<UpNextSong>> upNext;

    // "title" is required, the other keys optional.
    static VenueNowPlaying fromJson(const json::Value &value);
    friend bool operator==(const VenueNowPlaying &, const VenueNowPlaying &) = default;

    // How often the same report is sent again while a song plays.
    static constexpr double reportInterval = 60.0;
    // At most this many next songs are sent.
    static constexpr size_t upNextLimit = 10;

    static const QString reportDocument;     // QuilletNowPlaying
    static const QString reportNextDocument; // QuilletNowPlayingNext
    // The report of `nowPlaying`, or of a stop when none: then exactly {"stopped": true}. Unset
    // fields are left out; songs up next (at most 10) switch to QuilletNowPlayingNext.
    static StaffOperation report(const std::optional<VenueNowPlaying> &nowPlaying);
    // reportNowPlaying (required) → nowPlaying (optional).
    static std::optional<VenueNowPlaying> decodeReport(const json::Value &data);

    // Sends the report through the staff session (`runner`); answers what the platform echoes.
    static QCoro::Task<std::optional<VenueNowPlaying>> reportNowPlaying(staffcore::StaffGraphQLRunning &runner,
                                                                        std::optional<VenueNowPlaying> nowPlaying,
                                                                        platform::CancellationToken cancel = {});
};

} // namespace staffkit
