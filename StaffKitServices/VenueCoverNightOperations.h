#pragma once

#include "StaffKitServices/Money.h"

#include "AudienceCore/GraphQLValue.h"

#include <QString>

#include <optional>

namespace staffkit {

// Setting and clearing the cover charge of one night ("yyyy-MM-dd" in the venue's zone).
struct VenueCoverNightOperations {
    // QuilletCoverNightSet: "venueId", "night", "amount" ({"cents", "currency"} or null), "from" and
    // "until" (or null) — every key is always sent.
    static QString setDocument();
    static corvanta::GraphQLVariables setVariables(const QString &venueID, const QString &night,
                                                   const std::optional<Money> &amount,
                                                   const std::optional<QString> &from,
                                                   const std::optional<QString> &until);
    // QuilletCoverNightClear: "venueId" and "night".
    static QString clearDocument();
    static corvanta::GraphQLVariables clearVariables(const QString &venueID, const QString &night);
};

} // namespace staffkit
