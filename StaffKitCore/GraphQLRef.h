#pragma once

#include "platform/Json.h"

#include <QHashFunctions>
#include <QString>

namespace staffcore {

// A reference to a GraphQL object by its id alone; equal and hashed by id.
struct GraphQLRef {
    QString id;

    static GraphQLRef fromJson(const json::Value &value) {
        return GraphQLRef{value.object().get<QString>(QStringLiteral("id"))};
    }
    bool operator==(const GraphQLRef &) const = default;
};

inline size_t qHash(const GraphQLRef &ref, size_t seed = 0) { return qHash(ref.id, seed); }

} // namespace staffcore
