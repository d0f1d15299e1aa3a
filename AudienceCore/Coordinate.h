#pragma once

#include "GraphQLValue.h"

#include "platform/Json.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace corvanta {

// A latitude and longitude in degrees, with its WKT text form and its GraphQL input forms.
struct Coordinate {
    double latitude = 0;
    double longitude = 0;

    // "POINT (<longitude> <latitude>)" in any case, with any prefix; non-numbers inside the
    // parentheses are skipped; out-of-range or NaN values give none.
    static std::optional<Coordinate> fromWKT(const QString &text);
    QString wkt() const;

    GraphQLValue graphQLValue() const;
    // Beacon numbers that are absent or 0 are left out.
    GraphQLValue nearbyInput(std::optional<qint64> beaconMajor = std::nullopt,
                             std::optional<qint64> beaconMinor = std::nullopt) const;

    static Coordinate fromJson(const json::Value &value);
    QJsonObject toJson() const;

    bool operator==(const Coordinate &) const = default;
};

} // namespace corvanta
