#pragma once

#include "platform/Json.h"

#include <QString>

#include <optional>
#include <vector>

namespace staffkit {

// The payload of one subscription result as the cable delivers it: {"data", "errors"}. Each staff
// subscription decodes its own data type T (with T::fromJson or a json::Decoder).
template<typename T>
struct GraphQLSubscriptionResult {
    struct Failure {
        std::optional<QString> message;

        static Failure fromJson(const json::Value &value) {
            return Failure{value.object().getOptional<QString>(QStringLiteral("message"))};
        }
        friend bool operator==(const Failure &, const Failure &) = default;
    };

    std::optional<T> data;                     // none when absent or null
    std::optional<std::vector<Failure>> errors; // none when absent or null

    static GraphQLSubscriptionResult fromJson(const json::Value &value) {
        const auto object = value.object();
        GraphQLSubscriptionResult result;
        result.data = object.template getOptional<T>(QStringLiteral("data"));
        result.errors = object.template getOptional<std::vector<Failure>>(QStringLiteral("errors"));
        return result;
    }
};

} // namespace staffkit
