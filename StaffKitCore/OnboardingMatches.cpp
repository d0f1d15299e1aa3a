/*
 * Parses search matches and builds the listing part of an acceptance request.
 * OnboardingListingChoice holds one of three alternatives, and isMatch, name and body each test
 * Existing, then Place, so their last branch can use std::get on Typed without a check, being the
 * only alternative left.
 */
#include "OnboardingMatches.h"

#include "AudienceCore/OptionalURL.h"

namespace staffcore {

OnboardingMatches::Place OnboardingMatches::Place::fromJson(const json::Value &value) {
    const auto o = value.object();
    Place place;
    place.name = o.getOptional<QString>(QStringLiteral("name"));
    place.address = o.getOptional<QString>(QStringLiteral("address"));
    place.placeId = o.get<QString>(QStringLiteral("place_id"));
    place.venueId = o.getOptional<QString>(QStringLiteral("venue_id"));
    return place;
}

// Passes the stored text through the shared optional-URL helper; the raw text stays available as
// imageUrl.
std::optional<QUrl> OnboardingMatches::Listing::imageURL() const {
    return corvanta::optionalURL(imageUrl);
}

OnboardingMatches::Listing OnboardingMatches::Listing::fromJson(const json::Value &value) {
    const auto o = value.object();
    Listing listing;
    listing.id = o.get<QString>(QStringLiteral("id"));
    listing.name = o.getOptional<QString>(QStringLiteral("name"));
    listing.owned = o.getOptional<bool>(QStringLiteral("owned"));
    listing.imageUrl = o.getOptional<QString>(QStringLiteral("image_url"));
    return listing;
}

bool OnboardingMatches::isEmpty() const {
    // A missing list and an empty list count the same, so places absent, venues [] and people []
    // gives true; one entry in any list gives false.
    return (!places || places->empty()) && (!venues || venues->empty()) && (!people || people->empty());
}

OnboardingMatches OnboardingMatches::fromJson(const json::Value &value) {
    const auto o = value.object();
    OnboardingMatches matches;
    matches.places = o.getOptional<std::vector<Place>>(QStringLiteral("places"));
    matches.venues = o.getOptional<std::vector<Listing>>(QStringLiteral("venues"));
    matches.people = o.getOptional<std::vector<Listing>>(QStringLiteral("people"));
    return matches;
}

bool OnboardingListingChoice::isMatch() const {
    if (std::holds_alternative<Existing>(m_value)) {
        return true;
    }
    if (const auto *place = std::get_if<OnboardingMatches::Place>(&m_value)) {
        // A map place already linked to a venue is a match; an unlinked place is not, even though
        // it came from the search.
        return place->venueId.has_value();
    }
    return false;
}

std::optional<QString> OnboardingListingChoice::name() const {
    if (const auto *existing = std::get_if<Existing>(&m_value)) {
        return existing->name;
    }
    if (const auto *place = std::get_if<OnboardingMatches::Place>(&m_value)) {
        return place->name;
    }
    return std::get<Typed>(m_value).name;
}

QJsonObject OnboardingListingChoice::body() const {
    if (const auto *existing = std::get_if<Existing>(&m_value)) {
        return QJsonObject{{QStringLiteral("match_id"), existing->id}};
    }
    if (const auto *place = std::get_if<OnboardingMatches::Place>(&m_value)) {
        // A linked place is sent as a match_id of its venue, the same shape as Existing. An
        // unlinked place becomes a new listing with its place identifier and a name that is empty
        // text when none is known.
        if (place->venueId) {
            return QJsonObject{{QStringLiteral("match_id"), *place->venueId}};
        }
        return QJsonObject{{QStringLiteral("listing"),
                            QJsonObject{{QStringLiteral("google_place_id"), place->placeId},
                                        {QStringLiteral("name"), place->name.value_or(QString())}}}};
    }
    const auto &typed = std::get<Typed>(m_value);
    QJsonObject listing{{QStringLiteral("name"), typed.name}};
    // The address is sent only when present and non-empty, so typed("Bar", "") yields
    // {"listing":{"name":"Bar"}}.
    if (typed.address && !typed.address->isEmpty()) {
        listing.insert(QStringLiteral("address"), *typed.address);
    }
    return QJsonObject{{QStringLiteral("listing"), listing}};
}

size_t qHash(const OnboardingAcceptance &acceptance, size_t seed) {
    return qHashMulti(seed, acceptance.audience, acceptance.subject, acceptance.role);
}

} // namespace staffcore
