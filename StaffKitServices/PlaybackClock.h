#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace staffkit {

// Where the music stands: read from the player at `readAt`, projected to any later moment.
struct PlaybackClock {
    std::optional<QString> trackID;
    double position = 0; // seconds into the track at readAt
    QDateTime readAt;
    bool playing = false;
    std::optional<double> duration; // track length in seconds

    // The position at `date`: while playing it runs on from `readAt` (never backwards, never past
    // the duration when known); when paused it stays where it was read.
    double positionAt(const QDateTime &date) const;

    friend bool operator==(const PlaybackClock &, const PlaybackClock &) = default;
};

} // namespace staffkit
