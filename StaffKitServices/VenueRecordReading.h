#pragma once

#include "StaffKitServices/VenueEvent.h"
#include "platform/Json.h"

#include <QHashFunctions>
#include <QString>

#include <optional>
#include <vector>

// Small reading and hashing helpers shared by the venue client's records.
namespace staffkit::venuejson {

// A GraphQL connection sent as {"nodes": [...]}: "nodes" is required and every element must read.
template<typename T>
std::vector<T> nodes(const json::Value &connection) {
    return connection.object().get<std::vector<T>>(QStringLiteral("nodes"));
}

// A required connection under `key`.
template<typename T>
std::vector<T> requiredNodes(const json::Object &object, const QString &key) {
    return nodes<T>(object.required(key));
}

// A connection under `key` that may be missing or null.
template<typename T>
std::optional<std::vector<T>> optionalNodes(const json::Object &object, const QString &key) {
    const auto value = object.optional(key);
    if (!value) {
        return std::nullopt;
    }
    return nodes<T>(*value);
}

// A person shown with a lineup entry: "id" required, "name" and "avatarUrl" optional.
VenueEvent::Person person(const json::Value &value);
std::vector<VenueEvent::Person> personNodes(const json::Value &connection);

// Hashing in declaration order: an optional adds a presence marker (0 absent, 1 present) before
// its value.
template<typename T>
size_t hashOptional(size_t seed, const std::optional<T> &value) {
    if (!value) {
        return qHashMulti(seed, 0);
    }
    return qHashMulti(seed, 1, *value);
}

size_t hashPerson(size_t seed, const VenueEvent::Person &person);

} // namespace staffkit::venuejson
