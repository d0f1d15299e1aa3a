/*
 * Decodes the night query's answer into nested optional parts and offers flat accessors over them.
 * fromJson fills tickets and people only when they are present. Each accessor then walks down
 * through tickets and cover, or through people, and answers an empty list or none wherever a level
 * is missing, so callers never unwrap the layers themselves. The cover night of the charged night
 * is found by matching its date among the cover's nights.
 */
#include "StaffKitServices/VenueNight.h"

#include "StaffKitServices/VenueRecordReading.h"

namespace staffkit {

VenueCoverNight VenueCoverNight::fromJson(const json::Value &value) {
    const auto object = value.object();
    return VenueCoverNight{
        object.get<QString>(QStringLiteral("night")),
        object.getOptional<qint64>(QStringLiteral("coverCents")),
        object.getOptional<QString>(QStringLiteral("from")),
        object.getOptional<QString>(QStringLiteral("until")),
    };
}

// Hashes all four fields, the same ones the defaulted operator== compares, so equal cover nights
// hash alike in a QHash or QSet.
size_t qHash(const VenueCoverNight &night, size_t seed) noexcept {
    seed = qHashMulti(seed, night.night);
    seed = venuejson::hashOptional(seed, night.coverCents);
    seed = venuejson::hashOptional(seed, night.from);
    return venuejson::hashOptional(seed, night.until);
}

VenueNight::Cover VenueNight::Cover::fromJson(const json::Value &value) {
    const auto object = value.object();
    Cover cover;
    cover.charge = object.getOptional<VenueCoverSettings::Charge>(QStringLiteral("charge"));
    // Required: a cover without "nights" fails to decode, while a missing charge stays none.
    cover.nights = object.get<std::vector<VenueCoverNight>>(QStringLiteral("nights"));
    return cover;
}

VenueNight::Tickets VenueNight::Tickets::fromJson(const json::Value &value) {
    return Tickets{value.object().getOptional<Cover>(QStringLiteral("cover"))};
}

VenueNight::People VenueNight::People::fromJson(const json::Value &value) {
    const auto object = value.object();
    People people;
    // lineup and onNow are required, while runningOrder may be absent. runningOrder() tests that
    // absence, which is kept distinct from an empty list.
    people.lineup = venuejson::requiredNodes<VenueAppearance>(object, QStringLiteral("lineup"));
    people.onNow = venuejson::requiredNodes<VenueAppearance>(object, QStringLiteral("onNow"));
    people.runningOrder = venuejson::optionalNodes<VenueAppearance>(object, QStringLiteral("runningOrder"));
    people.onStage = object.getOptional<VenueAppearance>(QStringLiteral("onStage"));
    people.upNext = object.getOptional<VenueAppearance>(QStringLiteral("upNext"));
    return people;
}

VenueNight VenueNight::fromJson(const json::Value &value) {
    const auto object = value.object();
    VenueNight night;
    night.tickets = object.getOptional<Tickets>(QStringLiteral("tickets"));
    night.people = object.getOptional<People>(QStringLiteral("people"));
    return night;
}

std::optional<VenueNight::Cover> VenueNight::cover() const {
    return tickets ? tickets->cover : std::nullopt;
}

std::optional<VenueCoverSettings::Charge> VenueNight::coverCharge() const {
    const auto settings = cover();
    return settings ? settings->charge : std::nullopt;
}

std::vector<VenueCoverNight> VenueNight::coverNights() const {
    const auto settings = cover();
    return settings ? settings->nights : std::vector<VenueCoverNight>{};
}

std::vector<VenueAppearance> VenueNight::lineup() const {
    return people ? people->lineup : std::vector<VenueAppearance>{};
}

std::vector<VenueAppearance> VenueNight::onNow() const {
    return people ? people->onNow : std::vector<VenueAppearance>{};
}

std::vector<VenueAppearance> VenueNight::runningOrder() const {
    if (!people) {
        return {};
    }
    // A running order that the server sent empty is returned as empty, not replaced: only an
    // absent one falls back to the lineup.
    return people->runningOrder ? *people->runningOrder : people->lineup;
}

std::optional<VenueAppearance> VenueNight::onStage() const {
    return people ? people->onStage : std::nullopt;
}

std::optional<VenueAppearance> VenueNight::upNext() const {
    return people ? people->upNext : std::nullopt;
}

std::optional<VenueCoverNight> VenueNight::coverNight() const {
    const auto charge = coverCharge();
    // With no charge, or a charge without a night, the answer is none and no search is made.
    if (!charge || !charge->night) {
        return std::nullopt;
    }
    return coverNight(*charge->night);
}

std::optional<VenueCoverNight> VenueNight::coverNight(const QString &night) const {
    // Linear search over a copy of the nights, so with duplicate dates the first entry wins.
    // Example: with entries A, B and C, where C has A's date, asking for that date returns A.
    for (const auto &entry : coverNights()) {
        if (entry.night == night) {
            return entry;
        }
    }
    return std::nullopt;
}

} // namespace staffkit
