#pragma once

#include "AudienceCore/GraphQLValue.h"
#include "platform/Json.h"

#include <QHashFunctions>
#include <QString>

#include <optional>
#include <vector>

namespace staffkit {

// A photo taken at a venue's event, as staff and the display see it (hidden ones included).
struct VenueEventPhoto {
    struct Photographer {
        QString name;
        static Photographer fromJson(const json::Value &value);
        friend bool operator==(const Photographer &, const Photographer &) = default;
    };
    // The event at which the photo was taken.
    struct Event {
        QString id;
        std::optional<QString> name;
        static Event fromJson(const json::Value &value);
        friend bool operator==(const Event &, const Event &) = default;
    };

    QString id;
    QString url;
    std::optional<QString> caption;
    std::optional<QString> altText; // the description for people who cannot see the image
    std::optional<QString> takenAt; // ISO 8601, as the server writes it
    std::optional<qint64> width;
    std::optional<qint64> height;
    bool isHidden = false; // staff have hidden the photo
    Photographer photographer;
    std::optional<Event> event;

    static VenueEventPhoto fromJson(const json::Value &value);
    friend bool operator==(const VenueEventPhoto &, const VenueEventPhoto &) = default;
};

size_t qHash(const VenueEventPhoto &photo, size_t seed = 0) noexcept;

// Whose photos are listed: a venue's or an event's.
struct VenuePhotoSubject {
    enum class Kind { Venue, Event };
    Kind kind = Kind::Venue;
    QString id;

    static VenuePhotoSubject venue(QString id) { return VenuePhotoSubject{Kind::Venue, std::move(id)}; }
    static VenuePhotoSubject event(QString id) { return VenuePhotoSubject{Kind::Event, std::move(id)}; }
    friend bool operator==(const VenuePhotoSubject &, const VenuePhotoSubject &) = default;
};

size_t qHash(const VenuePhotoSubject &subject, size_t seed = 0) noexcept;

// The documents, inputs and answers of the photo listing and its moderation.
struct VenuePhotoOperations {
    static const QString &photoSelection();
    // QuilletVenuePhotos or QuilletEventPhotos; the count is written into the text.
    static QString photosDocument(const VenuePhotoSubject &subject, qint64 first);
    static corvanta::GraphQLVariables photosVariables(const VenuePhotoSubject &subject);
    // QuilletPhotoHide: {"input": {"id"} plus "reason" only when given and not empty}.
    static QString hideDocument();
    static corvanta::GraphQLVariables hideVariables(const QString &id, const std::optional<QString> &reason);
    // QuilletPhotoShow: {"input": {"id"}}.
    static QString showDocument();
    static corvanta::GraphQLVariables showVariables(const QString &id);

    // (venues|events, required) → venue|event → photography → photos (required) → nodes (required);
    // an empty list when the owner or its photography is null.
    struct PhotosResponse {
        std::vector<VenueEventPhoto> photos;
        static PhotosResponse fromVenue(const json::Value &data);
        static PhotosResponse fromEvent(const json::Value &data);
    };
    struct VenuePhotosResponse : PhotosResponse {
        static VenuePhotosResponse fromJson(const json::Value &data) { return {fromVenue(data)}; }
    };
    struct EventPhotosResponse : PhotosResponse {
        static EventPhotosResponse fromJson(const json::Value &data) { return {fromEvent(data)}; }
    };
    // hideEventPhoto / showEventPhoto → photo, all required.
    struct HideResponse {
        VenueEventPhoto photo;
        static HideResponse fromJson(const json::Value &data);
    };
    struct ShowResponse {
        VenueEventPhoto photo;
        static ShowResponse fromJson(const json::Value &data);
    };
};

} // namespace staffkit
