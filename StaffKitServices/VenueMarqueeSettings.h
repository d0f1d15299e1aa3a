#pragma once

#include "StaffKitServices/StaffOperation.h"
#include "platform/Json.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace staffkit {

// A venue's two switches for its screens: slogan slides on or off, and whether it is an adult
// venue (adult slides may show).
struct VenueMarqueeSettings {
    bool marqueeSlogans = false;
    bool adultVenue = false;

    // Both keys are required.
    static VenueMarqueeSettings fromJson(const json::Value &value);
    friend bool operator==(const VenueMarqueeSettings &, const VenueMarqueeSettings &) = default;

    // ---- QuilletMarqueeSettings (query): the venue's settings
    static const QString queryDocument;
    static StaffOperation query(const QString &venueId);
    // venues → venue → the settings. A missing venue throws CorvantaError::notFound(); a missing
    // "venues" or switch fails with json::DecodingError.
    static VenueMarqueeSettings decodeQuery(const json::Value &data);

    // ---- QuilletMarqueeSettings (mutation): change either switch
    static const QString updateDocument;
    // Only the switches given go into "venue"; with neither it is an empty object.
    static StaffOperation update(const QString &venueId, std::optional<bool> marqueeSlogans,
                                 std::optional<bool> adultVenue);
    // updateVenue → venue, both required.
    static VenueMarqueeSettings decodeUpdate(const json::Value &data);

    // ---- QuilletSafetyPoster: the venue's safety poster
    static const QString safetyPosterDocument;
    static StaffOperation safetyPoster(const QString &venueId);
    // venues → venue → safetyPoster → url, taken as it stands (never resolved against a base). No
    // venue, no poster, or a text that is no http(s) address give none; a poster without "url"
    // fails with json::DecodingError.
    static std::optional<QUrl> decodeSafetyPoster(const json::Value &data);
};

} // namespace staffkit
