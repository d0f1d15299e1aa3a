#pragma once

#include "platform/Json.h"

#include <QHashFunctions>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace staffkit {

// One track of an event's playlist.
struct PlaylistTrack {
    QString uri; // the track's Spotify URI
    QString title;
    std::optional<QString> artist;
    std::optional<qint64> durationMs;

    static PlaylistTrack fromJson(const json::Value &value);
    // "artist" and "durationMs" only when set.
    QJsonObject toJson() const;
    friend bool operator==(const PlaylistTrack &, const PlaylistTrack &) = default;
};

// A song that comes next, as the now-playing report lists it.
struct UpNextSong {
    QString title;
    std::optional<QString> artist;

    static UpNextSong fromJson(const json::Value &value);
    QJsonObject toJson() const;
    friend bool operator==(const UpNextSong &, const UpNextSong &) = default;
};

size_t qHash(const PlaylistTrack &track, size_t seed = 0) noexcept;
size_t qHash(const UpNextSong &song, size_t seed = 0) noexcept;

} // namespace staffkit
