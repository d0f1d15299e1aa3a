#pragma once

#include "StaffKitServices/VenueMarqueeSettings.h"
#include "platform/Json.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

namespace staffkit {

// One slogan slide of the consumer web site's manifest ("marquee/slogans.json"), shared by every
// venue.
struct MarqueeSlide {
    QString id;
    bool adult = false; // for adult venues only
    QString image;      // absolute, or relative to the site's root

    // All three keys are required; other keys are ignored.
    static MarqueeSlide fromJson(const json::Value &value);
    friend bool operator==(const MarqueeSlide &, const MarqueeSlide &) = default;

    // The pause of the slide rotation before the first slide and between two slides, and how long
    // one slide stays up.
    static constexpr double interval = 45.0;
    static constexpr double duration = 12.0;

    // The consumer web site's root: its https origin followed by "/".
    static const QUrl &siteRoot();
    // "marquee/slogans.json" under the site's root.
    static QUrl manifestURL();

    // The manifest's slides in file order; one malformed slide fails the whole manifest with
    // json::DecodingError.
    static std::vector<MarqueeSlide> decodeManifest(const QByteArray &body);

    // The slides a venue may show, in the given order: none without settings or with slogans off;
    // an adult venue sees every slide, any other venue the non-adult ones.
    static std::vector<MarqueeSlide> visible(const std::vector<MarqueeSlide> &slides,
                                             const std::optional<VenueMarqueeSettings> &settings);

    // The picture's absolute address, resolved against the site's root (not the manifest's
    // folder). Only http and https pictures are given; anything else gives none.
    std::optional<QUrl> imageURL() const;
};

} // namespace staffkit
