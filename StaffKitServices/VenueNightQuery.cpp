/*
 * Builds the QuilletNight query text and its variables, then reads the answer and turns a missing
 * venue into a not-found error. A caller sends document() with variables(), passes the "data"
 * object to Response::fromJson, and hands that Response to night() to get the venue's night. The
 * query text reuses the appearance and cover-charge selections, so the reader of each nested
 * record gets the fields it expects.
 */
#include "StaffKitServices/VenueNightQuery.h"

#include "AudienceCore/CorvantaError.h"

namespace staffkit {

using corvanta::GraphQLValue;

QString VenueNightQuery::document() {
    const QString &appearance = VenueAppearance::selection();
    const QString &charge = VenueCoverSettings::Charge::selection();
    // The appearance selection is spliced in five times (lineup nodes, onNow nodes, runningOrder
    // nodes, onStage, upNext) and the charge selection once, so any change to those selections
    // changes every one of these places together.
    return QStringLiteral("query QuilletNight($id: ID!, $night: ISO8601Date) {\n"
                          "  venues {\n"
                          "    venue(id: $id) {\n"
                          "      tickets { cover { charge(night: $night) { ") +
           charge +
           QStringLiteral(" } nights { night coverCents from until } } }\n"
                          "      people {\n"
                          "        lineup(night: $night) { nodes { ") +
           appearance +
           QStringLiteral(" } }\n"
                          "        onNow { nodes { ") +
           appearance +
           QStringLiteral(" } }\n"
                          "        runningOrder(night: $night) { nodes { ") +
           appearance +
           QStringLiteral(" } }\n"
                          "        onStage { ") +
           appearance +
           QStringLiteral(" }\n"
                          "        upNext { ") +
           appearance +
           QStringLiteral(" }\n"
                          "      }\n"
                          "    }\n"
                          "  }\n"
                          "}");
}

// Both keys are always present: with no night, "night" is sent as an explicit JSON null rather
// than being left out.
corvanta::GraphQLVariables VenueNightQuery::variables(const QString &venueID, const std::optional<QString> &night) {
    return corvanta::GraphQLVariables{
        {QStringLiteral("id"), GraphQLValue(venueID)},
        {QStringLiteral("night"), night ? GraphQLValue(*night) : GraphQLValue(nullptr)},
    };
}

VenueNightQuery::Response VenueNightQuery::Response::fromJson(const json::Value &data) {
    // "venues" must be present, but "venue" may be missing or null, which leaves the optional
    // empty instead of failing the read.
    const auto venues = data.object().required(QStringLiteral("venues"));
    return Response{venues.object().getOptional<VenueNight>(QStringLiteral("venue"))};
}

VenueNight VenueNightQuery::night(Response response) {
    // An empty venue is thrown as not found, so callers never get a default-built night.
    if (!response.venue) {
        throw corvanta::CorvantaError::notFound();
    }
    // The Response is taken by value, so the venue is moved out rather than copied.
    return std::move(*response.venue);
}

} // namespace staffkit
