/*
 * Holds the three fixed GraphQL documents for a venue's screen switches and safety poster, builds
 * each one as a StaffOperation with its variables, and reads the matching answers back. query
 * pairs with decodeQuery, update with decodeUpdate, and safetyPoster with decodeSafetyPoster. The
 * query and the mutation share an operation name and select the same two fields, so fromJson reads
 * the venue from both answers.
 */
#include "StaffKitServices/VenueMarqueeSettings.h"

#include "AudienceCore/CorvantaError.h"

namespace staffkit {

const QString VenueMarqueeSettings::queryDocument = QStringLiteral(
    "query QuilletMarqueeSettings($id: ID!) { venues { venue(id: $id) { marqueeSlogans adultVenue } } }");

const QString VenueMarqueeSettings::updateDocument = QStringLiteral(
    "mutation QuilletMarqueeSettings($input: VenueUpdateInput!) {\n"
    "  updateVenue(input: $input) { venue { marqueeSlogans adultVenue } }\n"
    "}");

const QString VenueMarqueeSettings::safetyPosterDocument = QStringLiteral(
    "query QuilletSafetyPoster($id: ID!) { venues { venue(id: $id) { safetyPoster { url } } } }");

VenueMarqueeSettings VenueMarqueeSettings::fromJson(const json::Value &value) {
    const auto object = value.object();
    // get<bool> requires each key, so an answer that lacks either switch fails to decode instead
    // of defaulting to false.
    return VenueMarqueeSettings{object.get<bool>(QStringLiteral("marqueeSlogans")),
                                object.get<bool>(QStringLiteral("adultVenue"))};
}

StaffOperation VenueMarqueeSettings::query(const QString &venueId) {
    return StaffOperation{queryDocument, QJsonObject{{QStringLiteral("id"), venueId}}};
}

VenueMarqueeSettings VenueMarqueeSettings::decodeQuery(const json::Value &data) {
    const auto venue = data.object().required(QStringLiteral("venues")).object().optional(QStringLiteral("venue"));
    // An absent venue becomes notFound here, whereas decodeSafetyPoster answers none for the same
    // shape.
    if (!venue) {
        throw corvanta::CorvantaError::notFound();
    }
    return venue->as<VenueMarqueeSettings>();
}

StaffOperation VenueMarqueeSettings::update(const QString &venueId, std::optional<bool> marqueeSlogans,
                                            std::optional<bool> adultVenue) {
    // Example: marqueeSlogans true and adultVenue none give the variables {input: {id, venue:
    // {marqueeSlogans: true}}}, so adultVenue is left out of the input entirely.
    QJsonObject venue;
    if (marqueeSlogans) {
        venue.insert(QStringLiteral("marqueeSlogans"), *marqueeSlogans);
    }
    if (adultVenue) {
        venue.insert(QStringLiteral("adultVenue"), *adultVenue);
    }
    const QJsonObject input{{QStringLiteral("id"), venueId}, {QStringLiteral("venue"), venue}};
    return StaffOperation{updateDocument, QJsonObject{{QStringLiteral("input"), input}}};
}

VenueMarqueeSettings VenueMarqueeSettings::decodeUpdate(const json::Value &data) {
    return data.object()
        .required(QStringLiteral("updateVenue"))
        .object()
        .get<VenueMarqueeSettings>(QStringLiteral("venue"));
}

StaffOperation VenueMarqueeSettings::safetyPoster(const QString &venueId) {
    return StaffOperation{safetyPosterDocument, QJsonObject{{QStringLiteral("id"), venueId}}};
}

std::optional<QUrl> VenueMarqueeSettings::decodeSafetyPoster(const json::Value &data) {
    const auto venue = data.object().required(QStringLiteral("venues")).object().optional(QStringLiteral("venue"));
    if (!venue) {
        return std::nullopt;
    }
    const auto poster = venue->object().optional(QStringLiteral("safetyPoster"));
    if (!poster) {
        return std::nullopt;
    }
    const QString text = poster->object().get<QString>(QStringLiteral("url"));
    // In StrictMode, text with characters that QUrl would otherwise repair comes out invalid.
    const QUrl url(text, QUrl::StrictMode);
    // The poster is downloaded and shown on the venue's screens: only a web address will do.
    const QString scheme = url.scheme();
    if (text.isEmpty() || !url.isValid() || url.host().isEmpty() ||
        (scheme != QStringLiteral("https") && scheme != QStringLiteral("http"))) {
        return std::nullopt;
    }
    return url;
}

} // namespace staffkit
