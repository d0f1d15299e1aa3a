/*
 * Builds the mutation documents and variables that set or clear a venue's cover charge for one
 * night, as GraphQLValue trees rather than QJsonObject. Set always sends every input key, using
 * null for an absent amount, from or until. Clear sends only the venue and the night.
 */
#include "StaffKitServices/VenueCoverNightOperations.h"

namespace staffkit {

using corvanta::GraphQLValue;
using corvanta::GraphQLVariables;
using corvanta::orNull;

QString VenueCoverNightOperations::setDocument() {
    // The reply selects only coverNight.night; nothing else comes back.
    return QStringLiteral("mutation QuilletCoverNightSet($input: CoverNightSetInput!) { "
                          "setCoverNight(input: $input) { coverNight { night } } }");
}

GraphQLVariables VenueCoverNightOperations::setVariables(const QString &venueID, const QString &night,
                                                         const std::optional<Money> &amount,
                                                         const std::optional<QString> &from,
                                                         const std::optional<QString> &until) {
    // The amount starts as GraphQL null and is replaced by {cents, currency} only when an amount
    // is given; for example, 1500 cents becomes {"cents": 1500, "currency": …}.
    GraphQLValue amountValue(nullptr);
    if (amount) {
        amountValue = GraphQLValue::object({{QStringLiteral("cents"), GraphQLValue(amount->cents)},
                                            {QStringLiteral("currency"), GraphQLValue(amount->currency)}});
    }
    GraphQLValue::Object input{
        {QStringLiteral("venueId"), GraphQLValue(venueID)},
        {QStringLiteral("night"), GraphQLValue(night)},
        {QStringLiteral("amount"), std::move(amountValue)},
        {QStringLiteral("from"), orNull(from)},
        {QStringLiteral("until"), orNull(until)},
    };
    return GraphQLVariables{{QStringLiteral("input"), GraphQLValue(std::move(input))}};
}

QString VenueCoverNightOperations::clearDocument() {
    // The reply selects venue.id only.
    return QStringLiteral("mutation QuilletCoverNightClear($input: CoverNightClearInput!) { "
                          "clearCoverNight(input: $input) { venue { id } } }");
}

GraphQLVariables VenueCoverNightOperations::clearVariables(const QString &venueID, const QString &night) {
    GraphQLValue::Object input{{QStringLiteral("venueId"), GraphQLValue(venueID)},
                               {QStringLiteral("night"), GraphQLValue(night)}};
    // Like setVariables, the input object is wrapped under the single variable "input" that the
    // document declares.
    return GraphQLVariables{{QStringLiteral("input"), GraphQLValue(std::move(input))}};
}

} // namespace staffkit
