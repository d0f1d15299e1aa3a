/*
 * Builds the GraphQL document text, the variable maps and the answer readers for the staff lineup
 * mutations and for the query of an event's running order. Every document splices
 * VenueAppearance::selection() into fixed text, so each answer carries the appearance fields that
 * VenueAppearance reads back. Mutation variables wrap their fields under a single "input" key; the
 * event lineup query passes only "id". The fromJson readers only parse, keeping missing parts as
 * empty optionals, and the appearance, advance and eventLineup helpers turn those into errors
 * afterwards, so a caller reads an answer first and unwraps it second.
 */
#include "StaffKitServices/LineupChanges.h"

#include "StaffKitServices/VenueRecordReading.h"

#include "AudienceCore/CorvantaError.h"

namespace staffkit {

using corvanta::GraphQLValue;
using corvanta::GraphQLVariables;
using corvanta::orNull;

namespace {

// Wraps a field map as the one "input" variable that each mutation here declares as $input; the
// map is moved in, so callers hand over temporaries.
GraphQLVariables input(GraphQLValue::Object fields) {
    return GraphQLVariables{{QStringLiteral("input"), GraphQLValue(std::move(fields))}};
}

} // namespace

// onStage and upNext are read as optional and stay empty when absent or null, while runningOrder
// is read with get as a required list.
LineupAdvance LineupAdvance::fromJson(const json::Value &value) {
    const auto object = value.object();
    LineupAdvance advance;
    advance.onStage = object.getOptional<VenueAppearance>(QStringLiteral("onStage"));
    advance.upNext = object.getOptional<VenueAppearance>(QStringLiteral("upNext"));
    advance.runningOrder = object.get<std::vector<VenueAppearance>>(QStringLiteral("runningOrder"));
    return advance;
}

// ---- documents

QString LineupChanges::addAppearanceDocument() {
    // This document and the lineup-entry one differ only in operation name: both call
    // createAppearance with AppearanceCreateInput, which is why CreateResponse reads either
    // answer.
    return QStringLiteral("mutation QuilletAppearanceAdd($input: AppearanceCreateInput!) {\n"
                          "  createAppearance(input: $input) { appearance { ") +
           VenueAppearance::selection() + QStringLiteral(" } }\n}");
}

QString LineupChanges::addLineupEntryDocument() {
    return QStringLiteral("mutation QuilletLineupEntryAdd($input: AppearanceCreateInput!) {\n"
                          "  createAppearance(input: $input) { appearance { ") +
           VenueAppearance::selection() + QStringLiteral(" } }\n}");
}

// The selection is fetched once and spliced three times, for onStage, upNext and runningOrder,
// matching the three fields LineupAdvance::fromJson reads.
QString LineupChanges::advanceDocument() {
    const QString &appearance = VenueAppearance::selection();
    return QStringLiteral("mutation QuilletLineupAdvance($input: LineupAdvanceInput!) {\n"
                          "  advanceLineup(input: $input) {\n"
                          "    onStage { ") +
           appearance + QStringLiteral(" } upNext { ") + appearance + QStringLiteral(" } runningOrder { ") + appearance +
           QStringLiteral(" }\n  }\n}");
}

// The running order sits under nodes here, unlike the plain lists of the advance and reorder
// documents, which is why EventLineupResponse reads it through requiredNodes.
QString LineupChanges::eventLineupDocument() {
    return QStringLiteral("query QuilletEventLineup($id: ID!) {\n"
                          "  events { event(id: $id) { people { runningOrder { nodes { ") +
           VenueAppearance::selection() + QStringLiteral(" } } } } }\n}");
}

QString LineupChanges::reorderDocument() {
    return QStringLiteral("mutation QuilletLineupReorder($input: LineupReorderInput!) {\n"
                          "  reorderLineup(input: $input) { runningOrder { ") +
           VenueAppearance::selection() + QStringLiteral(" } }\n}");
}

QString LineupChanges::updateAppearanceDocument() {
    return QStringLiteral("mutation QuilletAppearanceUpdate($input: AppearanceUpdateInput!) {\n"
                          "  updateAppearance(input: $input) { appearance { ") +
           VenueAppearance::selection() + QStringLiteral(" } }\n}");
}

// Only the id of the deleted appearance is selected, and no answer reader is defined for it.
QString LineupChanges::deleteAppearanceDocument() {
    return QStringLiteral("mutation QuilletAppearanceDelete($input: AppearanceDeleteInput!) { "
                          "deleteAppearance(input: $input) { appearance { id } } }");
}

// ---- variables

GraphQLVariables LineupChanges::addAppearanceVariables(const QString &venueID, const QString &personID,
                                                       const VenueAppearance::Role &role, const QString &startsAt,
                                                       const std::optional<QString> &endsAt) {
    // orNull sends an explicit null for "endsAt" when there is no end, so the key is present in
    // every input.
    GraphQLValue::Object appearance{
        {QStringLiteral("personId"), GraphQLValue(personID)},
        {QStringLiteral("role"), GraphQLValue(role.rawValue)},
        {QStringLiteral("startsAt"), GraphQLValue(startsAt)},
        {QStringLiteral("endsAt"), orNull(endsAt)},
    };
    return input({{QStringLiteral("venueId"), GraphQLValue(venueID)},
                  {QStringLiteral("appearance"), GraphQLValue(std::move(appearance))}});
}

// The caller's fields are copied into "appearance" untouched, so they must already use the
// server's input field names.
GraphQLVariables LineupChanges::addLineupEntryVariables(const QString &venueID, const GraphQLValue::Object &fields) {
    return input({{QStringLiteral("venueId"), GraphQLValue(venueID)}, {QStringLiteral("appearance"), GraphQLValue(fields)}});
}

// "eventId" is null without an event; "back" is always sent as a boolean.
GraphQLVariables LineupChanges::advanceVariables(const QString &venueID, const std::optional<QString> &eventID, bool back) {
    return input({{QStringLiteral("venueId"), GraphQLValue(venueID)},
                  {QStringLiteral("eventId"), orNull(eventID)},
                  {QStringLiteral("back"), GraphQLValue(back)}});
}

GraphQLVariables LineupChanges::eventLineupVariables(const QString &eventID) {
    return GraphQLVariables{{QStringLiteral("id"), GraphQLValue(eventID)}};
}

GraphQLVariables LineupChanges::reorderVariables(const QString &venueID, const std::optional<QString> &night,
                                                 const std::optional<QString> &eventID, const QStringList &ids) {
    // The ids keep the given order in the array; an empty list sends an empty array.
    GraphQLValue::Array order;
    for (const auto &id : ids) {
        order.push_back(GraphQLValue(id));
    }
    GraphQLValue::Object fields{
        {QStringLiteral("venueId"), GraphQLValue(venueID)},
        {QStringLiteral("night"), orNull(night)},
        {QStringLiteral("ids"), GraphQLValue(std::move(order))},
    };
    // Unlike "night", which goes out as null, "eventId" is left out of the input altogether when
    // not given.
    if (eventID) {
        fields.emplace(QStringLiteral("eventId"), GraphQLValue(*eventID));
    }
    return input(std::move(fields));
}

GraphQLVariables LineupChanges::updateAppearanceVariables(const QString &id, const GraphQLValue::Object &fields) {
    return input({{QStringLiteral("id"), GraphQLValue(id)}, {QStringLiteral("appearance"), GraphQLValue(fields)}});
}

GraphQLVariables LineupChanges::deleteAppearanceVariables(const QString &id) {
    return input({{QStringLiteral("id"), GraphQLValue(id)}});
}

// ---- answers

LineupChanges::CreateResponse LineupChanges::CreateResponse::fromJson(const json::Value &data) {
    // createAppearance must be present, but its appearance may be missing or null; rejecting that
    // is left to LineupChanges::appearance.
    const auto payload = data.object().required(QStringLiteral("createAppearance"));
    return CreateResponse{payload.object().getOptional<VenueAppearance>(QStringLiteral("appearance"))};
}

LineupChanges::UpdateResponse LineupChanges::UpdateResponse::fromJson(const json::Value &data) {
    const auto payload = data.object().required(QStringLiteral("updateAppearance"));
    return UpdateResponse{payload.object().getOptional<VenueAppearance>(QStringLiteral("appearance"))};
}

// The whole advanceLineup field may be absent or null here; advance() turns that into a decoding
// error.
LineupChanges::AdvanceResponse LineupChanges::AdvanceResponse::fromJson(const json::Value &data) {
    return AdvanceResponse{data.object().getOptional<LineupAdvance>(QStringLiteral("advanceLineup"))};
}

LineupChanges::EventLineupResponse LineupChanges::EventLineupResponse::fromJson(const json::Value &data) {
    // events is required but event is optional: a missing event gives an empty response before
    // people is read, which eventLineup reports as NOT_FOUND.
    const auto event = data.object().required(QStringLiteral("events")).object().optional(QStringLiteral("event"));
    if (!event) {
        return EventLineupResponse{};
    }
    const auto people = event->object().required(QStringLiteral("people")).object();
    return EventLineupResponse{venuejson::requiredNodes<VenueAppearance>(people, QStringLiteral("runningOrder"))};
}

LineupChanges::ReorderResponse LineupChanges::ReorderResponse::fromJson(const json::Value &data) {
    const auto payload = data.object().required(QStringLiteral("reorderLineup"));
    return ReorderResponse{payload.object().get<std::vector<VenueAppearance>>(QStringLiteral("runningOrder"))};
}

// Unwraps the appearance of both CreateResponse and UpdateResponse.
VenueAppearance LineupChanges::appearance(const std::optional<VenueAppearance> &appearance) {
    if (!appearance) {
        throw corvanta::CorvantaError::decoding(QStringLiteral("The appearance was missing"));
    }
    return *appearance;
}

LineupAdvance LineupChanges::advance(AdvanceResponse response) {
    if (!response.advance) {
        throw corvanta::CorvantaError::decoding(QStringLiteral("The advance was missing"));
    }
    return std::move(*response.advance);
}

// An empty running order is returned as it is; only an absent one, from a missing event, throws.
std::vector<VenueAppearance> LineupChanges::eventLineup(EventLineupResponse response) {
    if (!response.runningOrder) {
        throw corvanta::CorvantaError::notFound();
    }
    return std::move(*response.runningOrder);
}

} // namespace staffkit
