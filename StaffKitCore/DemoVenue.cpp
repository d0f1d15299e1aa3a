/*
 * Decodes a demo venue and its audience from JSON and hashes both in line with their defaulted
 * equality.
 */
#include "DemoVenue.h"

#include <QHashFunctions>

namespace staffcore {

DemoVenue::Venue DemoVenue::Venue::fromJson(const json::Value &value) {
    const auto o = value.object();
    return Venue{o.get<QString>(QStringLiteral("id")), o.get<QString>(QStringLiteral("name")),
                 o.getOptional<QString>(QStringLiteral("locale"))};
}

DemoVenue DemoVenue::fromJson(const json::Value &value) {
    const auto o = value.object();
    return DemoVenue{o.get<ManagedAudience>(QStringLiteral("audience")), o.getOptional<Venue>(QStringLiteral("venue"))};
}

size_t qHash(const DemoVenue::Venue &venue, size_t seed) {
    // The flag is hashed alongside the text, so a missing locale and an empty one feed different
    // inputs to the hash.
    return qHashMulti(seed, venue.id, venue.name, venue.locale.has_value(), venue.locale.value_or(QString()));
}

size_t qHash(const DemoVenue &demo, size_t seed) {
    // A missing venue contributes zero after its flag; a present one contributes its own hash, so
    // equal demos hash equal.
    return qHashMulti(seed, demo.audience, demo.venue.has_value(), demo.venue ? qHash(*demo.venue) : size_t(0));
}

} // namespace staffcore
