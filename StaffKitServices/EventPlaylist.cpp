/*
 * Decodes and encodes an event's playlist and picks which event's music plays at a given moment.
 * nightUnderWay checks one event against cancellation, its start and end, and the presence of a
 * playlist with a usable Spotify URI; currentNight runs it over every event and keeps the latest
 * start.
 */
#include "StaffKitServices/EventPlaylist.h"

#include "StaffKitServices/CivilDate.h"
#include "StaffKitServices/SpotifyLink.h"

namespace staffkit {

EventPlaylist EventPlaylist::fromJson(const json::Value &value) {
    const auto object = value.object();
    return EventPlaylist{
        object.get<QString>(QStringLiteral("url")),
        object.getOptional<QString>(QStringLiteral("uri")),
        object.getOr<QString>(QStringLiteral("provider"), QStringLiteral("spotify")),
        object.getOr<bool>(QStringLiteral("shuffle"), true),
        object.getOr<bool>(QStringLiteral("singAlong"), false),
    };
}

QJsonObject EventPlaylist::toJson() const {
    QJsonObject object{
        {QStringLiteral("url"), url},
        {QStringLiteral("provider"), provider},
        {QStringLiteral("shuffle"), shuffle},
        {QStringLiteral("singAlong"), singAlong},
    };
    if (uri) {
        object.insert(QStringLiteral("uri"), *uri);
    }
    return object;
}

// A uri that does not parse falls back to the url, so a bad uri never hides a usable link.
std::optional<QString> EventPlaylist::spotifyURI() const {
    if (uri) {
        if (auto parsed = SpotifyLink::uri(*uri)) {
            return parsed;
        }
    }
    return SpotifyLink::uri(url);
}

std::optional<EventPlaylist::Night> EventPlaylist::nightUnderWay(const VenueEvent &event,
                                                                 const QHash<QString, EventPlaylist> &playlists,
                                                                 const QDateTime &now) {
    if (event.isCanceled) {
        return std::nullopt;
    }
    const auto start = CivilDate::iso8601Date(event.startAt);
    // The start is inclusive: an event starting exactly at `now` is under way; an unreadable start
    // excludes it.
    if (!start || *start > now) {
        return std::nullopt;
    }
    const auto playlist = playlists.constFind(event.id);
    if (playlist == playlists.constEnd() || !playlist->spotifyURI()) {
        return std::nullopt;
    }
    // Without a readable end the night lasts four hours: starting at 20:00, it plays until just
    // before 00:00, since the end is exclusive.
    const QDateTime end = CivilDate::iso8601Date(event.endAt).value_or(start->addSecs(assumedLengthSeconds));
    if (!(now < end)) {
        return std::nullopt;
    }
    return Night{event, *playlist, *start};
}

std::optional<EventPlaylist::Night> EventPlaylist::currentNight(const std::vector<VenueEvent> &events,
                                                                const QHash<QString, EventPlaylist> &playlists,
                                                                const QDateTime &now) {
    std::optional<Night> chosen;
    for (const auto &event : events) {
        auto night = nightUnderWay(event, playlists, now);
        // Only a strictly later start replaces the choice, so of two equal starts the earlier
        // listed event stays.
        if (night && (!chosen || night->start > chosen->start)) {
            chosen = std::move(night);
        }
    }
    return chosen;
}

size_t qHash(const EventPlaylist &playlist, size_t seed) noexcept {
    // The presence flag of uri is hashed before its value, so a missing uri mixes in differently
    // from a set one.
    seed = qHashMulti(seed, playlist.url, playlist.uri.has_value());
    if (playlist.uri) {
        seed = qHashMulti(seed, *playlist.uri);
    }
    return qHashMulti(seed, playlist.provider, playlist.shuffle, playlist.singAlong);
}

} // namespace staffkit
