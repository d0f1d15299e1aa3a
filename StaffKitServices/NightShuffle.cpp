/*
 * Gives a playlist a fixed per-night order. seed joins a key with the civil date six hours before
 * a moment. The constructor drops repeated uris and shuffles the rest with Fisher–Yates, drawing
 * from SplitMix64 seeded with the FNV-1a hash of that seed text, so the same tracks and seed
 * always give the same order. current, upNext, next, previous and select then read or move one
 * wrapping index over that order.
 */
#include "StaffKitServices/NightShuffle.h"

#include <QSet>

#include <algorithm>
#include <utility>

namespace staffkit {

QString NightShuffle::seed(const QString &key, const QDateTime &moment, const CivilCalendar &calendar) {
    // Going back six hours puts 00:00–05:59 on the previous day's date, so one night keeps one
    // seed. If the hours cannot be added the moment itself is used; missing components give a
    // value-initialised Components.
    const QDateTime earlier = calendar.addingHours(moment, -6).value_or(moment);
    const auto parts = calendar.components(earlier).value_or(CivilCalendar::Components{});
    return key + u'|' + QString::number(parts.year) + u'-' + QString::number(parts.month) + u'-' +
           QString::number(parts.day);
}

std::uint64_t NightShuffle::fnv1a(const QByteArray &bytes) {
    // 64-bit FNV-1a: offset basis, then XOR each byte and multiply by the prime.
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char byte : bytes) {
        hash ^= std::uint64_t(static_cast<unsigned char>(byte));
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

std::uint64_t NightShuffle::splitMix64(std::uint64_t &state) {
    // One SplitMix64 step: the state advances by a fixed odd increment, and the result is a mixed
    // copy of it.
    state += 0x9e3779b97f4a7c15ULL;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

NightShuffle::NightShuffle(const std::vector<PlaylistTrack> &tracks, const QString &seed) {
    QSet<QString> seen;
    for (const auto &track : tracks) {
        if (!seen.contains(track.uri)) {
            seen.insert(track.uri);
            order.push_back(track);
        }
    }
    // With fewer than two tracks there is nothing to shuffle, and no hash is computed.
    if (order.size() < 2) {
        return;
    }
    std::uint64_t state = fnv1a(seed.toUtf8());
    for (size_t i = order.size() - 1; i >= 1; --i) {
        // For five tracks i runs 4, 3, 2, 1, and each j is drawn from 0 to i.
        const auto j = size_t(splitMix64(state) % std::uint64_t(i + 1));
        if (i != j) {
            std::swap(order[i], order[j]);
        }
    }
}

std::optional<PlaylistTrack> NightShuffle::current() const {
    if (index < 0 || index >= qint64(order.size())) {
        return std::nullopt;
    }
    return order[size_t(index)];
}

std::vector<PlaylistTrack> NightShuffle::upNext(int count) const {
    std::vector<PlaylistTrack> out;
    const auto size = qint64(order.size());
    if (size < 2 || count < 1) {
        return out;
    }
    // count is capped at size - 1, so the current track never comes back. Example: 3 tracks, index
    // 2, count 5 gives k = 2 and order[0], order[1].
    const qint64 k = std::min<qint64>(count, size - 1);
    // An index moved out of range by hand still yields tracks of the order, never a bad access.
    const qint64 base = ((index % size) + size) % size;
    for (qint64 step = 1; step <= k; ++step) {
        out.push_back(order[size_t((base + step) % size)]);
    }
    return out;
}

std::optional<PlaylistTrack> NightShuffle::next() {
    const auto size = qint64(order.size());
    if (size == 0) {
        return std::nullopt;
    }
    // The index is first brought into range. Example: size 4 and index -1 gives 3, then 3 + 1
    // wraps to 0.
    index = (((index % size) + size) % size + 1) % size;
    return order[size_t(index)];
}

std::optional<PlaylistTrack> NightShuffle::previous() {
    const auto size = qint64(order.size());
    if (size == 0) {
        return std::nullopt;
    }
    // Adding size before subtracting keeps the value non-negative: index 0 in size 4 becomes 3.
    index = (((index % size) + size) % size + size - 1) % size;
    return order[size_t(index)];
}

bool NightShuffle::select(const QString &uri) {
    // The first track with the uri wins; the constructor already keeps uris unique.
    const auto it = std::find_if(order.begin(), order.end(), [&](const PlaylistTrack &t) { return t.uri == uri; });
    if (it == order.end()) {
        return false;
    }
    index = qint64(it - order.begin());
    return true;
}

} // namespace staffkit
