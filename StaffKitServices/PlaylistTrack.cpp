/*
 * JSON reading, JSON writing and hashing for playlist tracks and up-next songs. fromJson requires
 * the text keys (uri and title, or only title) and takes artist and duration when present. toJson
 * writes the optional keys only when they are set. qHash mixes every field into the seed.
 */
#include "StaffKitServices/PlaylistTrack.h"

#include "StaffKitServices/VenueRecordReading.h"

namespace staffkit {

PlaylistTrack PlaylistTrack::fromJson(const json::Value &value) {
    const auto object = value.object();
    return PlaylistTrack{
        object.get<QString>(QStringLiteral("uri")),
        object.get<QString>(QStringLiteral("title")),
        object.getOptional<QString>(QStringLiteral("artist")),
        object.getOptional<qint64>(QStringLiteral("durationMs")),
    };
}

QJsonObject PlaylistTrack::toJson() const {
    QJsonObject object{{QStringLiteral("uri"), uri}, {QStringLiteral("title"), title}};
    if (artist) {
        object.insert(QStringLiteral("artist"), *artist);
    }
    if (durationMs) {
        object.insert(QStringLiteral("durationMs"), *durationMs);
    }
    return object;
}

UpNextSong UpNextSong::fromJson(const json::Value &value) {
    const auto object = value.object();
    return UpNextSong{object.get<QString>(QStringLiteral("title")), object.getOptional<QString>(QStringLiteral("artist"))};
}

QJsonObject UpNextSong::toJson() const {
    QJsonObject object{{QStringLiteral("title"), title}};
    if (artist) {
        object.insert(QStringLiteral("artist"), *artist);
    }
    return object;
}

size_t qHash(const PlaylistTrack &track, size_t seed) noexcept {
    seed = qHashMulti(seed, track.uri, track.title);
    // The optional fields are folded in one after another, each call taking the seed returned by
    // the one before.
    seed = venuejson::hashOptional(seed, track.artist);
    return venuejson::hashOptional(seed, track.durationMs);
}

size_t qHash(const UpNextSong &song, size_t seed) noexcept {
    return venuejson::hashOptional(qHashMulti(seed, song.title), song.artist);
}

} // namespace staffkit
