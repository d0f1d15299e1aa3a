#pragma once

#include "platform/Json.h"

#include <vector>

namespace staffcore {

// A GraphQL connection given as an object with a "nodes" list. The list is required (a missing or
// null "nodes" fails) and every element must decode; other keys ("totalCount", "__typename") are
// ignored.
template<typename T>
struct GraphQLNodes {
    std::vector<T> nodes;

    static GraphQLNodes fromJson(const json::Value &value) {
        return GraphQLNodes{value.object().template get<std::vector<T>>(QStringLiteral("nodes"))};
    }
};

} // namespace staffcore
