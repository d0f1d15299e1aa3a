#pragma once

#include "StaffKitServices/CivilCalendar.h"
#include "StaffKitServices/PlaylistTrack.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace staffkit {

// A night's play order of one playlist: the same for every start within one night (06:00 to 05:59
// the next morning) and different from night to night.
struct NightShuffle {
    std::vector<PlaylistTrack> order; // no two tracks with the same uri
    qint64 index = 0;                 // the track that plays

    static constexpr int upNextCount = 5;

    // key + "|" + year-month-day of the moment six hours earlier, in the calendar's zone.
    static QString seed(const QString &key, const QDateTime &moment, const CivilCalendar &calendar);

    // Repeated uris dropped (the first wins), then shuffled deterministically from the seed.
    NightShuffle(const std::vector<PlaylistTrack> &tracks, const QString &seed);
    NightShuffle() = default;

    std::optional<PlaylistTrack> current() const;
    // The next `count` tracks after the current one, wrapping, never the current one nor a repeat;
    // empty for a count below 1.
    std::vector<PlaylistTrack> upNext(int count = upNextCount) const;
    // Move one track on or back, wrapping; none (and no move) for an empty order.
    std::optional<PlaylistTrack> next();
    std::optional<PlaylistTrack> previous();
    // Moves to the first track with that uri; false and no move when there is none.
    bool select(const QString &uri);

    static std::uint64_t fnv1a(const QByteArray &bytes);
    static std::uint64_t splitMix64(std::uint64_t &state);

    friend bool operator==(const NightShuffle &, const NightShuffle &) = default;
};

} // namespace staffkit
