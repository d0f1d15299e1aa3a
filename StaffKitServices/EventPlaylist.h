#pragma once

#include "StaffKitServices/VenueEvent.h"
#include "platform/Json.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <vector>

namespace staffkit {

struct EventPlaylistNight;

// The playlist an event carries on the platform, and the rule that picks which event's music
// plays now.
struct EventPlaylist {
    QString url;                // a web link or a Spotify URI
    std::optional<QString> uri; // a Spotify URI of the same playlist, tried first
    QString provider = QStringLiteral("spotify");
    bool shuffle = true;
    bool singAlong = false;

    static constexpr qint64 assumedLengthSeconds = 4 * 3600; // an event without a readable end

    static EventPlaylist fromJson(const json::Value &value);
    // "uri" only when set.
    QJsonObject toJson() const;

    std::optional<QString> spotifyURI() const;

    using Night = EventPlaylistNight;
    // The event with its playlist and start when its music should play at `now`.
    static std::optional<Night> nightUnderWay(const VenueEvent &event, const QHash<QString, EventPlaylist> &playlists,
                                              const QDateTime &now);
    // Of the events under way, the one that started last (the earlier in the list on a tie).
    static std::optional<Night> currentNight(const std::vector<VenueEvent> &events,
                                             const QHash<QString, EventPlaylist> &playlists, const QDateTime &now);

    friend bool operator==(const EventPlaylist &, const EventPlaylist &) = default;
};

// An event whose music plays now, with its playlist and its start.
struct EventPlaylistNight {
    VenueEvent event;
    EventPlaylist playlist;
    QDateTime start;
};

size_t qHash(const EventPlaylist &playlist, size_t seed = 0) noexcept;

} // namespace staffkit
