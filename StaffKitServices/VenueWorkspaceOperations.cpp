/*
 * Builds the GraphQL texts for the venue workspace operations by splicing VenueWorkspace's field
 * selections into fixed query paths, builds their variables, and reads each answer's data into a
 * response struct. A caller sends a document with its variables, passes the returned data to the
 * matching Response::fromJson, and then hands that response to venues, playlistTracks or
 * eventPlaylists to get a flat list or a map keyed by event id. A null "me" or null "venue" leads
 * to an empty response instead of a read of deeper fields.
 */
#include "StaffKitServices/VenueWorkspaceOperations.h"

#include "StaffKitServices/VenueRecordReading.h"

namespace staffkit {

using corvanta::GraphQLValue;

namespace {

// venues → venue (optional) → events → upcoming → nodes, the path both playlist queries walk.
std::optional<json::Array> upcomingNodes(const json::Value &data) {
    // Only "venue" is read as optional, since a venue can be null for the id asked; in that case
    // both playlist responses return with no nodes.
    const auto venue = data.object().required(QStringLiteral("venues")).object().optional(QStringLiteral("venue"));
    if (!venue) {
        return std::nullopt;
    }
    return venue->object()
        .required(QStringLiteral("events"))
        .object()
        .required(QStringLiteral("upcoming"))
        .object()
        .required(QStringLiteral("nodes"))
        .array();
}

} // namespace

// ---- venue lists

QString VenueWorkspaceOperations::venuesDocument(bool detailed) {
    // Both branches wrap their fields in the same me → cover → doorVenues → nodes path that
    // VenuesResponse::fromJson reads back; only the selection differs.
    if (detailed) {
        return QStringLiteral("query QuilletVenues { me { cover { doorVenues { nodes { ") + VenueWorkspace::selection() +
               QStringLiteral(" } } } } }");
    }
    return QStringLiteral("query QuilletVenueList { me { cover { doorVenues { nodes { ") +
           VenueWorkspace::shortSelection() + QStringLiteral(" } } } } }");
}

VenueWorkspaceOperations::VenuesResponse VenueWorkspaceOperations::VenuesResponse::fromJson(const json::Value &data) {
    // A null "me" leaves doorVenues as none, which venues() turns into an empty list.
    const auto me = data.object().optional(QStringLiteral("me"));
    if (!me) {
        return VenuesResponse{};
    }
    const auto cover = me->object().required(QStringLiteral("cover"));
    return VenuesResponse{venuejson::requiredNodes<VenueWorkspace>(cover.object(), QStringLiteral("doorVenues"))};
}

std::vector<VenueWorkspace> VenueWorkspaceOperations::venues(VenuesResponse response) {
    // The response is taken by value, so the vector can be moved out rather than copied.
    return response.doorVenues ? std::move(*response.doorVenues) : std::vector<VenueWorkspace>{};
}

QString VenueWorkspaceOperations::venueDocument() {
    return QStringLiteral("query QuilletVenue($id: ID!) { venues { venue(id: $id) { ") + VenueWorkspace::selection() +
           QStringLiteral(" } } }");
}

// The same single variable serves venueDocument, playlistTracksDocument and
// eventPlaylistsDocument, which all declare $id: ID!.
corvanta::GraphQLVariables VenueWorkspaceOperations::idVariables(const QString &id) {
    return corvanta::GraphQLVariables{{QStringLiteral("id"), GraphQLValue(id)}};
}

VenueWorkspaceOperations::VenueResponse VenueWorkspaceOperations::VenueResponse::fromJson(const json::Value &data) {
    const auto venues = data.object().required(QStringLiteral("venues"));
    return VenueResponse{venues.object().getOptional<VenueWorkspace>(QStringLiteral("venue"))};
}

// ---- playlist tracks

const QString &VenueWorkspaceOperations::playlistTracksDocument() {
    // A function-local static is built on the first call, so the returned reference stays valid
    // for the program's lifetime.
    static const QString text = QStringLiteral(
        "query QuilletPlaylistTracks($id: ID!) {\n"
        "  venues { venue(id: $id) { events { upcoming { nodes { id playlist { tracks { uri title artist durationMs } } } } } } }\n"
        "}");
    return text;
}

VenueWorkspaceOperations::PlaylistTracksResponse
VenueWorkspaceOperations::PlaylistTracksResponse::fromJson(const json::Value &data) {
    const auto list = upcomingNodes(data);
    if (!list) {
        return PlaylistTracksResponse{};
    }
    std::vector<Node> nodes;
    for (qsizetype i = 0; i < list->size(); ++i) {
        const auto node = list->at(i).object();
        Node read;
        // tracks stays none both when "playlist" is missing or null and when its "tracks" is.
        read.id = node.get<QString>(QStringLiteral("id"));
        if (const auto playlist = node.optional(QStringLiteral("playlist"))) {
            read.tracks = playlist->object().getOptional<std::vector<PlaylistTrack>>(QStringLiteral("tracks"));
        }
        nodes.push_back(std::move(read));
    }
    return PlaylistTracksResponse{std::move(nodes)};
}

QHash<QString, std::vector<PlaylistTrack>>
VenueWorkspaceOperations::playlistTracks(const PlaylistTracksResponse &response) {
    QHash<QString, std::vector<PlaylistTrack>> map;
    // A response with no nodes is treated as an empty list. For example, nodes a:[t1], b:[],
    // a:[t2] give the map {a: [t1]}.
    for (const auto &node : response.nodes.value_or(std::vector<PlaylistTracksResponse::Node>{})) {
        // The contains check keeps the first node for a repeated id, because QHash::insert would
        // replace it with the later one.
        if (!node.tracks || node.tracks->empty() || map.contains(node.id)) {
            continue;
        }
        map.insert(node.id, *node.tracks);
    }
    return map;
}

// ---- event playlists

const QString &VenueWorkspaceOperations::eventPlaylistsDocument() {
    static const QString text = QStringLiteral(
        "query QuilletEventPlaylists($id: ID!) {\n"
        "  venues { venue(id: $id) { events { upcoming { nodes { id playlist { url uri provider shuffle } karaoke { singAlong } tags { facet } } } } } }\n"
        "}");
    return text;
}

VenueWorkspaceOperations::EventPlaylistsResponse
VenueWorkspaceOperations::EventPlaylistsResponse::fromJson(const json::Value &data) {
    const auto list = upcomingNodes(data);
    if (!list) {
        return EventPlaylistsResponse{};
    }
    std::vector<Node> nodes;
    for (qsizetype i = 0; i < list->size(); ++i) {
        const auto node = list->at(i).object();
        Node read;
        read.id = node.get<QString>(QStringLiteral("id"));
        // The playlist is read as a whole, while karaoke and tags are stepped into by hand because
        // only one field of each is kept.
        read.playlist = node.getOptional<EventPlaylist>(QStringLiteral("playlist"));
        if (const auto karaoke = node.optional(QStringLiteral("karaoke"))) {
            read.karaokeSingAlong = karaoke->object().getOptional<bool>(QStringLiteral("singAlong"));
        }
        if (const auto tags = node.optional(QStringLiteral("tags"))) {
            const auto tagList = tags->array();
            std::vector<std::optional<QString>> facets;
            for (qsizetype t = 0; t < tagList.size(); ++t) {
                // Each tag adds its facet even when that facet is none, so the facet list matches
                // the tags in order and count.
                facets.push_back(tagList.at(t).object().getOptional<QString>(QStringLiteral("facet")));
            }
            read.tagFacets = std::move(facets);
        }
        nodes.push_back(std::move(read));
    }
    return EventPlaylistsResponse{std::move(nodes)};
}

bool VenueWorkspaceOperations::isSingAlong(const EventPlaylistsResponse::Node &node) {
    // Only an explicit true counts here; a missing karaoke, a missing singAlong or false all fall
    // through to the tags.
    if (node.karaokeSingAlong && *node.karaokeSingAlong == true) {
        return true;
    }
    if (!node.tagFacets) {
        return false;
    }
    for (const auto &facet : *node.tagFacets) {
        // This is an exact, case-sensitive comparison, so "Sing_Along" does not match.
        if (facet && *facet == QStringLiteral("sing_along")) {
            return true;
        }
    }
    return false;
}

QHash<QString, EventPlaylist> VenueWorkspaceOperations::eventPlaylists(const EventPlaylistsResponse &response) {
    QHash<QString, EventPlaylist> map;
    for (const auto &node : response.nodes.value_or(std::vector<EventPlaylistsResponse::Node>{})) {
        if (!node.playlist || map.contains(node.id)) {
            continue;
        }
        EventPlaylist playlist = *node.playlist;
        // Whatever singAlong the playlist held is replaced by the combined karaoke-or-tag answer.
        playlist.singAlong = isSingAlong(node);
        map.insert(node.id, playlist);
    }
    return map;
}

// ---- venue update

QString VenueWorkspaceOperations::updateVenueDocument() {
    return QStringLiteral("mutation QuilletUpdateVenue($input: VenueUpdateInput!) {\n  updateVenue(input: $input) { venue { ") +
           VenueWorkspace::selection() + QStringLiteral(" } }\n}");
}

corvanta::GraphQLVariables VenueWorkspaceOperations::updateVenueVariables(
    const QString &id, const QString &name, const QString &description, const QString &website,
    const std::optional<std::vector<SocialLinkInput>> &socialLinks, const std::optional<QString> &phone,
    const std::optional<QString> &photo) {
    // name, description and website are always sent. The three optional fields are added only when
    // given, so a none leaves the key out of the input entirely.
    GraphQLValue::Object venue{
        {QStringLiteral("name"), GraphQLValue(name)},
        {QStringLiteral("description"), GraphQLValue(description)},
        {QStringLiteral("website"), GraphQLValue(website)},
    };
    // An empty vector still sends an empty "socialLinks" array, which is different from sending
    // none.
    if (socialLinks) {
        GraphQLValue::Array links;
        for (const auto &link : *socialLinks) {
            links.push_back(link.graphQLValue());
        }
        venue.emplace(QStringLiteral("socialLinks"), GraphQLValue(std::move(links)));
    }
    if (phone) {
        venue.emplace(QStringLiteral("phone"), GraphQLValue(*phone));
    }
    if (photo) {
        venue.emplace(QStringLiteral("photo"), GraphQLValue(*photo));
    }
    GraphQLValue::Object input{
        {QStringLiteral("id"), GraphQLValue(id)},
        {QStringLiteral("venue"), GraphQLValue(std::move(venue))},
    };
    return corvanta::GraphQLVariables{{QStringLiteral("input"), GraphQLValue(std::move(input))}};
}

VenueWorkspaceOperations::UpdateVenueResponse
VenueWorkspaceOperations::UpdateVenueResponse::fromJson(const json::Value &data) {
    // Here both "updateVenue" and "venue" are read as required, unlike the optional venue in
    // VenueResponse.
    const auto payload = data.object().required(QStringLiteral("updateVenue"));
    return UpdateVenueResponse{payload.object().get<VenueWorkspace>(QStringLiteral("venue"))};
}

} // namespace staffkit
