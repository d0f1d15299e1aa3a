#pragma once

#include "StaffKitServices/EventPlaylist.h"
#include "StaffKitServices/PlaylistTrack.h"
#include "StaffKitServices/SocialLinkInput.h"
#include "StaffKitServices/VenueWorkspace.h"

#include "AudienceCore/GraphQLValue.h"
#include "platform/Json.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace staffkit {

// The documents, variables and answers of the venue client's workspace operations: the venues whose
// door the signed-in staff member (or device) works, one venue by id, the upcoming events'
// playlists and tracks, and the venue profile update. The client runs them on the staff session.
struct VenueWorkspaceOperations {
    // ---- QuilletVenues (detailed) and QuilletVenueList: no variables.
    static QString venuesDocument(bool detailed);
    struct VenuesResponse {
        // me → cover → doorVenues → nodes; none when "me" is null.
        std::optional<std::vector<VenueWorkspace>> doorVenues;
        static VenuesResponse fromJson(const json::Value &data);
    };
    static std::vector<VenueWorkspace> venues(VenuesResponse response);

    // ---- QuilletVenue, and the "id" variable every venue query passes.
    static QString venueDocument();
    static corvanta::GraphQLVariables idVariables(const QString &id);
    struct VenueResponse {
        std::optional<VenueWorkspace> venue; // venues → venue
        static VenueResponse fromJson(const json::Value &data);
    };

    // ---- QuilletPlaylistTracks
    static const QString &playlistTracksDocument();
    struct PlaylistTracksResponse {
        struct Node {
            QString id;
            std::optional<std::vector<PlaylistTrack>> tracks; // playlist → tracks
        };
        std::optional<std::vector<Node>> nodes; // none when the venue is null
        static PlaylistTracksResponse fromJson(const json::Value &data);
    };
    // Event id to its tracks; events without tracks are left out, a repeated id keeps the first.
    static QHash<QString, std::vector<PlaylistTrack>> playlistTracks(const PlaylistTracksResponse &response);

    // ---- QuilletEventPlaylists
    static const QString &eventPlaylistsDocument();
    struct EventPlaylistsResponse {
        struct Node {
            QString id;
            std::optional<EventPlaylist> playlist;
            std::optional<std::optional<bool>> karaokeSingAlong; // karaoke (optional) → singAlong (optional)
            std::optional<std::vector<std::optional<QString>>> tagFacets;
        };
        std::optional<std::vector<Node>> nodes;
        static EventPlaylistsResponse fromJson(const json::Value &data);
    };
    // A sing-along night: the karaoke settings say so, or a tag's facet is exactly "sing_along"
    // (an explicit karaoke "no" does not overrule the tag).
    static bool isSingAlong(const EventPlaylistsResponse::Node &node);
    // Event id to its playlist with the sing-along answer; events without a playlist are left out.
    static QHash<QString, EventPlaylist> eventPlaylists(const EventPlaylistsResponse &response);

    // ---- QuilletUpdateVenue
    static QString updateVenueDocument();
    // {"input": {"id", "venue": {"name", "description", "website", and "socialLinks", "phone",
    // "photo" only when given}}}
    static corvanta::GraphQLVariables updateVenueVariables(const QString &id, const QString &name,
                                                           const QString &description, const QString &website,
                                                           const std::optional<std::vector<SocialLinkInput>> &socialLinks,
                                                           const std::optional<QString> &phone,
                                                           const std::optional<QString> &photo);
    struct UpdateVenueResponse {
        VenueWorkspace venue; // updateVenue → venue, both required
        static UpdateVenueResponse fromJson(const json::Value &data);
    };
};

} // namespace staffkit
