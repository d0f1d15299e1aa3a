/*
 * Reads event photos, hashes photo records and subjects, and builds the photo listing query and
 * the hide and show mutations with their variables. For a listing, photosDocument chooses the
 * venue or event root by the subject's kind, photosVariables supplies the id, and the answer must
 * be read with the matching fromVenue or fromEvent, since each walks a different root. Hide and
 * show request the same photoSelection as the listing, so every answer is read by
 * VenueEventPhoto::fromJson.
 */
#include "StaffKitServices/VenuePhotos.h"

#include "StaffKitServices/VenueRecordReading.h"

namespace staffkit {

using corvanta::GraphQLValue;
using corvanta::GraphQLVariables;

namespace {

// The connection must be present. A missing or null owner or "photography" gives an empty list.
// Below that, "photos" and its "nodes" must be present.
std::vector<VenueEventPhoto> ownerPhotos(const json::Value &data, const QString &connection, const QString &owner) {
    const auto found = data.object().required(connection).object().optional(owner);
    if (!found) {
        return {};
    }
    const auto photography = found->object().optional(QStringLiteral("photography"));
    if (!photography) {
        return {};
    }
    const auto photos = photography->object().required(QStringLiteral("photos"));
    return venuejson::nodes<VenueEventPhoto>(photos);
}

// Wraps the fields as {"input": {...}}, matching the single $input variable both mutations
// declare.
GraphQLVariables input(GraphQLValue::Object fields) {
    return GraphQLVariables{{QStringLiteral("input"), GraphQLValue(std::move(fields))}};
}

} // namespace

VenueEventPhoto::Photographer VenueEventPhoto::Photographer::fromJson(const json::Value &value) {
    return Photographer{value.object().get<QString>(QStringLiteral("name"))};
}

VenueEventPhoto::Event VenueEventPhoto::Event::fromJson(const json::Value &value) {
    const auto object = value.object();
    return Event{object.get<QString>(QStringLiteral("id")), object.getOptional<QString>(QStringLiteral("name"))};
}

// Only "id", "url", "isHidden" and "photographer" must be present; every other field may be
// missing or null.
VenueEventPhoto VenueEventPhoto::fromJson(const json::Value &value) {
    const auto object = value.object();
    VenueEventPhoto photo;
    photo.id = object.get<QString>(QStringLiteral("id"));
    photo.url = object.get<QString>(QStringLiteral("url"));
    photo.caption = object.getOptional<QString>(QStringLiteral("caption"));
    photo.altText = object.getOptional<QString>(QStringLiteral("altText"));
    photo.takenAt = object.getOptional<QString>(QStringLiteral("takenAt"));
    photo.width = object.getOptional<qint64>(QStringLiteral("width"));
    photo.height = object.getOptional<qint64>(QStringLiteral("height"));
    photo.isHidden = object.get<bool>(QStringLiteral("isHidden"));
    photo.photographer = object.get<Photographer>(QStringLiteral("photographer"));
    photo.event = object.getOptional<Event>(QStringLiteral("event"));
    return photo;
}

// Mixes in every field that operator== compares, so equal photos hash equal. Optionals and the
// event add a 0/1 presence marker first, so an absent field and a present one do not feed the same
// inputs.
size_t qHash(const VenueEventPhoto &photo, size_t seed) noexcept {
    using venuejson::hashOptional;
    seed = qHashMulti(seed, photo.id, photo.url);
    seed = hashOptional(seed, photo.caption);
    seed = hashOptional(seed, photo.altText);
    seed = hashOptional(seed, photo.takenAt);
    seed = hashOptional(seed, photo.width);
    seed = hashOptional(seed, photo.height);
    seed = qHashMulti(seed, photo.isHidden, photo.photographer.name, photo.event.has_value() ? 1 : 0);
    if (photo.event) {
        seed = qHashMulti(seed, photo.event->id);
        seed = hashOptional(seed, photo.event->name);
    }
    return seed;
}

size_t qHash(const VenuePhotoSubject &subject, size_t seed) noexcept {
    // The kind is mixed in along with the id, so a venue and an event sharing an id feed different
    // inputs to the hash.
    return qHashMulti(seed, int(subject.kind), subject.id);
}

const QString &VenuePhotoOperations::photoSelection() {
    // Built once and shared by the listing and both mutations; adding a field here also requires
    // VenueEventPhoto::fromJson to accept it.
    static const QString text = QStringLiteral(
        "id url caption altText takenAt width height isHidden photographer { name } event { id name }");
    return text;
}

QString VenuePhotoOperations::photosDocument(const VenuePhotoSubject &subject, qint64 first) {
    // The count is written into the text as a decimal rather than passed as a variable. For
    // example, first = 24 yields "photos(first: 24, includeHidden: true)". includeHidden makes the
    // listing include hidden photos.
    const QString photography = QStringLiteral("photography { photos(first: ") + QString::number(first) +
                                QStringLiteral(", includeHidden: true) { nodes { ") + photoSelection() +
                                QStringLiteral(" } } }");
    // Only Kind::Event selects the events root; every other kind builds the venue query.
    if (subject.kind == VenuePhotoSubject::Kind::Event) {
        return QStringLiteral("query QuilletEventPhotos($id: ID!) { events { event(id: $id) { ") + photography +
               QStringLiteral(" } } }");
    }
    return QStringLiteral("query QuilletVenuePhotos($id: ID!) { venues { venue(id: $id) { ") + photography +
           QStringLiteral(" } } }");
}

GraphQLVariables VenuePhotoOperations::photosVariables(const VenuePhotoSubject &subject) {
    return GraphQLVariables{{QStringLiteral("id"), GraphQLValue(subject.id)}};
}

QString VenuePhotoOperations::hideDocument() {
    return QStringLiteral("mutation QuilletPhotoHide($input: EventPhotoHideInput!) { hideEventPhoto(input: $input) { photo { ") +
           photoSelection() + QStringLiteral(" } } }");
}

GraphQLVariables VenuePhotoOperations::hideVariables(const QString &id, const std::optional<QString> &reason) {
    GraphQLValue::Object fields{{QStringLiteral("id"), GraphQLValue(id)}};
    // An empty reason is dropped just like a missing one, so the input then holds only "id".
    if (reason && !reason->isEmpty()) {
        fields.emplace(QStringLiteral("reason"), GraphQLValue(*reason));
    }
    return input(std::move(fields));
}

QString VenuePhotoOperations::showDocument() {
    return QStringLiteral("mutation QuilletPhotoShow($input: EventPhotoShowInput!) { showEventPhoto(input: $input) { photo { ") +
           photoSelection() + QStringLiteral(" } } }");
}

GraphQLVariables VenuePhotoOperations::showVariables(const QString &id) {
    return input({{QStringLiteral("id"), GraphQLValue(id)}});
}

// Pairs with the QuilletVenuePhotos document; reading an event answer here fails because "venues"
// is required.
VenuePhotoOperations::PhotosResponse VenuePhotoOperations::PhotosResponse::fromVenue(const json::Value &data) {
    return PhotosResponse{ownerPhotos(data, QStringLiteral("venues"), QStringLiteral("venue"))};
}

// Pairs with the QuilletEventPhotos document, reading the "events" root.
VenuePhotoOperations::PhotosResponse VenuePhotoOperations::PhotosResponse::fromEvent(const json::Value &data) {
    return PhotosResponse{ownerPhotos(data, QStringLiteral("events"), QStringLiteral("event"))};
}

VenuePhotoOperations::HideResponse VenuePhotoOperations::HideResponse::fromJson(const json::Value &data) {
    // Both "hideEventPhoto" and its "photo" must be present.
    const auto payload = data.object().required(QStringLiteral("hideEventPhoto"));
    return HideResponse{payload.object().get<VenueEventPhoto>(QStringLiteral("photo"))};
}

VenuePhotoOperations::ShowResponse VenuePhotoOperations::ShowResponse::fromJson(const json::Value &data) {
    // Same shape as the hide answer, under "showEventPhoto".
    const auto payload = data.object().required(QStringLiteral("showEventPhoto"));
    return ShowResponse{payload.object().get<VenueEventPhoto>(QStringLiteral("photo"))};
}

} // namespace staffkit
