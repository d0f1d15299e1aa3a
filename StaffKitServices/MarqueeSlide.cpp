/*
 * Reads the consumer site's slide manifest and chooses what a venue shows. decodeManifest parses
 * the JSON into slides. visible filters the slides by the venue's marquee settings. imageURL
 * resolves each slide's picture against the same site root that manifestURL builds on.
 */
#include "StaffKitServices/MarqueeSlide.h"

#include "StaffKitServices/ConsumerSite.h"

namespace staffkit {

MarqueeSlide MarqueeSlide::fromJson(const json::Value &value) {
    const auto object = value.object();
    MarqueeSlide slide;
    slide.id = object.get<QString>(QStringLiteral("id"));
    slide.adult = object.get<bool>(QStringLiteral("adult"));
    slide.image = object.get<QString>(QStringLiteral("image"));
    return slide;
}

const QUrl &MarqueeSlide::siteRoot() {
    // Built once on first use. The trailing "/" makes relative paths resolve beneath the origin
    // instead of replacing its last segment.
    static const QUrl root(ConsumerSite::origin() + u'/');
    return root;
}

QUrl MarqueeSlide::manifestURL() {
    return siteRoot().resolved(QUrl(QStringLiteral("marquee/slogans.json")));
}

std::vector<MarqueeSlide> MarqueeSlide::decodeManifest(const QByteArray &body) {
    return json::Value::parse(body).object().get<std::vector<MarqueeSlide>>(QStringLiteral("slides"));
}

std::vector<MarqueeSlide> MarqueeSlide::visible(const std::vector<MarqueeSlide> &slides,
                                                const std::optional<VenueMarqueeSettings> &settings) {
    if (!settings || !settings->marqueeSlogans) {
        return {};
    }
    std::vector<MarqueeSlide> out;
    for (const auto &slide : slides) {
        // An adult venue keeps every slide; any other venue keeps only the slides whose adult flag
        // is false.
        if (settings->adultVenue || !slide.adult) {
            out.push_back(slide);
        }
    }
    return out;
}

std::optional<QUrl> MarqueeSlide::imageURL() const {
    // Parsed in strict mode, so malformed text makes the URL invalid and is not corrected.
    const QUrl relative(image, QUrl::StrictMode);
    if (image.isEmpty() || !relative.isValid()) {
        return std::nullopt;
    }
    // A relative "slides/a.png" lands under the site root; an absolute address keeps its own
    // scheme and host, which are checked below.
    const QUrl resolved = siteRoot().resolved(relative);
    const QString scheme = resolved.scheme();
    // The picture is downloaded and shown on the venue's screens: never from a local file or any
    // other scheme a manifest could name.
    if (!resolved.isValid() || (scheme != QStringLiteral("https") && scheme != QStringLiteral("http")) ||
        resolved.host().isEmpty()) {
        return std::nullopt;
    }
    return resolved;
}

} // namespace staffkit
