/*
 * Builds and runs the staff GraphQL documents for events, event series and the people list. Each
 * operation follows one path: a document function supplies the text, a builder pairs it with its
 * variables in a StaffOperation, runStaffOperation sends it through the runner, and a decoder
 * turns the reply data into the result. Event documents embed VenueEvent::selection(), so what
 * they ask for and what decodeEvent and decodeSavedEvent read stay in step. Deletes and series
 * saves are built by VenueChatOperations::templateOperation, and their replies go to
 * VenueChatOperations::acceptAnyReply instead of a decoder here.
 */
#include "StaffKitServices/VenueEventOperations.h"

#include "StaffKitServices/StaffOperationRun.h"
#include "StaffKitServices/VenueChatOperations.h"

#include "AudienceCore/CorvantaError.h"

namespace staffkit {

namespace {

// Turns the editor's GraphQLValue dictionary into a plain QJsonObject, so the builders can insert
// identifiers into it before sending.
QJsonObject objectOf(corvanta::GraphQLValue::Object fields) {
    return corvanta::GraphQLValue(std::move(fields)).toJson().toObject();
}

QJsonObject idInput(const QString &id) {
    return QJsonObject{{QStringLiteral("id"), id}};
}

// An absent mutation field gives no event; a present one must carry "event", since get makes a
// missing one throw.
std::optional<VenueEvent> savedEventUnder(const json::Object &data, const QString &field) {
    const auto payload = data.optional(field);
    if (!payload) {
        return std::nullopt;
    }
    return payload->object().get<VenueEvent>(QStringLiteral("event"));
}

} // namespace

// ---- documents

const QString &VenueEventOperations::eventDocument() {
    // Built once on first use; the $id variable is the one idInput supplies under "id".
    static const QString text = QStringLiteral("query QuilletEvent($id: ID!) { events { event(id: $id) { ") +
                                VenueEvent::selection() + QStringLiteral(" } } }");
    return text;
}

// Not cached, since it has two forms. With update true it reads "mutation QuilletEventSave($input:
// EventUpdateInput!) { updateEvent(input: $input) { event { … } } }", the dots standing for
// VenueEvent::selection().
QString VenueEventOperations::saveEventDocument(bool update) {
    const QString type = update ? QStringLiteral("EventUpdateInput") : QStringLiteral("EventCreateInput");
    const QString field = update ? QStringLiteral("updateEvent") : QStringLiteral("createEvent");
    return QStringLiteral("mutation QuilletEventSave($input: ") + type + QStringLiteral("!) { ") + field +
           QStringLiteral("(input: $input) { event { ") + VenueEvent::selection() + QStringLiteral(" } } }");
}

const QString &VenueEventOperations::seriesDocument() {
    // The owner id is sent as $id and passed to the server's ownerId argument.
    static const QString text = QStringLiteral("query QuilletSeries($id: ID!) { events { series(ownerId: $id) { nodes { ") +
                                VenueSeries::selection() + QStringLiteral(" } } } }");
    return text;
}

const QString &VenueEventOperations::peopleDocument() {
    static const QString text = QStringLiteral("query QuilletPeople { people { list { nodes { id name avatarUrl } } } }");
    return text;
}

// ---- builders

StaffOperation VenueEventOperations::eventOperation(const QString &eventId) {
    return StaffOperation{eventDocument(), idInput(eventId)};
}

StaffOperation VenueEventOperations::saveEventOperation(const std::optional<QString> &eventId, const QString &venueId,
                                                        const corvanta::GraphQLValue::Object &fields) {
    // Example without an event id: fields {name: "Quiz"} and venue "v1" become input {"event":
    // {"name": "Quiz", "venueId": "v1"}}; with id "e1" they become {"id": "e1", "event": {"name":
    // "Quiz"}}.
    QJsonObject event = objectOf(fields);
    QJsonObject input;
    if (eventId) {
        input.insert(QStringLiteral("id"), *eventId);
    } else {
        event.insert(QStringLiteral("venueId"), venueId);
    }
    input.insert(QStringLiteral("event"), event);
    // eventId.has_value() picks the same create or update form here as the branch above, so the
    // document's input type always matches the shape of the input.
    return StaffOperation{saveEventDocument(eventId.has_value()), QJsonObject{{QStringLiteral("input"), input}}};
}

StaffOperation VenueEventOperations::deleteEventOperation(const QString &eventId) {
    // The input type, the mutation field, its selection "deletedId" and the input are passed to
    // the shared template builder rather than spelled out here.
    return VenueChatOperations::templateOperation(QStringLiteral("EventDeleteInput"), QStringLiteral("deleteEvent"),
                                                  QStringLiteral("deletedId"), idInput(eventId));
}

StaffOperation VenueEventOperations::saveSeriesOperation(const std::optional<QString> &seriesId,
                                                         const QString &venueId,
                                                         const corvanta::GraphQLValue::Object &fields) {
    QJsonObject series = objectOf(fields);
    QJsonObject input;
    if (seriesId) {
        input.insert(QStringLiteral("id"), *seriesId);
    } else {
        series.insert(QStringLiteral("ownerVenueId"), venueId);
        series.insert(QStringLiteral("venueId"), venueId);
    }
    input.insert(QStringLiteral("eventSeries"), series);
    // The reply selects "eventSeries { id }", but saveSeries passes acceptAnyReply, so the saved
    // series is not read back.
    return VenueChatOperations::templateOperation(
        seriesId ? QStringLiteral("EventSeriesUpdateInput") : QStringLiteral("EventSeriesCreateInput"),
        seriesId ? QStringLiteral("updateEventSeries") : QStringLiteral("createEventSeries"),
        QStringLiteral("eventSeries { id }"), input);
}

StaffOperation VenueEventOperations::deleteSeriesOperation(const QString &seriesId) {
    return VenueChatOperations::templateOperation(QStringLiteral("EventSeriesDeleteInput"),
                                                  QStringLiteral("deleteEventSeries"), QStringLiteral("deletedId"),
                                                  idInput(seriesId));
}

StaffOperation VenueEventOperations::seriesOperation(const QString &ownerId) {
    return StaffOperation{seriesDocument(), idInput(ownerId)};
}

StaffOperation VenueEventOperations::peopleOperation() {
    // Passes std::nullopt rather than an empty object, matching a document that declares no
    // variables.
    return StaffOperation{peopleDocument(), std::nullopt};
}

// ---- readers

std::optional<VenueEvent> VenueEventOperations::decodeEvent(const json::Value &data) {
    // "events" is required and throws when missing, while an "event" that getOptional does not
    // find yields no event.
    return data.object().required(QStringLiteral("events")).object().getOptional<VenueEvent>(QStringLiteral("event"));
}

VenueEvent VenueEventOperations::decodeSavedEvent(const json::Value &data) {
    const auto object = data.object();
    // Both keys are decoded before either is chosen, so a malformed payload under one throws even
    // when the other holds a good event; if both hold one, the created event wins.
    auto created = savedEventUnder(object, QStringLiteral("createEvent"));
    auto updated = savedEventUnder(object, QStringLiteral("updateEvent"));
    if (created) {
        return std::move(*created);
    }
    if (updated) {
        return std::move(*updated);
    }
    throw corvanta::CorvantaError::decoding(QStringLiteral("The saved event was missing"));
}

std::vector<VenueSeries> VenueEventOperations::decodeSeries(const json::Value &data) {
    // Only the outer "events" may be missing; once it is present, "series" and its "nodes" are
    // required.
    const auto events = data.object().optional(QStringLiteral("events"));
    if (!events) {
        return {};
    }
    return events->object()
        .required(QStringLiteral("series"))
        .object()
        .get<std::vector<VenueSeries>>(QStringLiteral("nodes"));
}

std::vector<VenueEvent::Person> VenueEventOperations::decodePeople(const json::Value &data) {
    // Every level is required: a reply without "people", "list" or "nodes" throws instead of
    // giving an empty list.
    return data.object()
        .required(QStringLiteral("people"))
        .object()
        .required(QStringLiteral("list"))
        .object()
        .get<std::vector<VenueEvent::Person>>(QStringLiteral("nodes"));
}

// ---- operations

QCoro::Task<std::optional<VenueEvent>> VenueEventOperations::event(staffcore::StaffGraphQLRunning &runner,
                                                                   QString eventId,
                                                                   platform::CancellationToken cancel) {
    // Parameters are taken by value because a coroutine copies them into its frame; references
    // could dangle once the caller's arguments are gone while the request is in flight.
    StaffOperation operation = eventOperation(eventId);
    // decodeEvent is passed as a function pointer for runStaffOperation to apply to the reply
    // data.
    co_return co_await runStaffOperation(runner, std::move(operation), &decodeEvent, std::move(cancel));
}

QCoro::Task<VenueEvent> VenueEventOperations::saveEvent(staffcore::StaffGraphQLRunning &runner,
                                                        std::optional<QString> eventId, QString venueId,
                                                        corvanta::GraphQLValue::Object fields,
                                                        platform::CancellationToken cancel) {
    StaffOperation operation = saveEventOperation(eventId, venueId, fields);
    co_return co_await runStaffOperation(runner, std::move(operation), &decodeSavedEvent, std::move(cancel));
}

QCoro::Task<void> VenueEventOperations::deleteEvent(staffcore::StaffGraphQLRunning &runner, QString eventId,
                                                    platform::CancellationToken cancel) {
    StaffOperation operation = deleteEventOperation(eventId);
    // Nothing is co_returned; the reply goes to acceptAnyReply and a void task is all the caller
    // gets.
    co_await runStaffOperation(runner, std::move(operation), &VenueChatOperations::acceptAnyReply, std::move(cancel));
}

QCoro::Task<void> VenueEventOperations::saveSeries(staffcore::StaffGraphQLRunning &runner,
                                                   std::optional<QString> seriesId, QString venueId,
                                                   corvanta::GraphQLValue::Object fields,
                                                   platform::CancellationToken cancel) {
    StaffOperation operation = saveSeriesOperation(seriesId, venueId, fields);
    co_await runStaffOperation(runner, std::move(operation), &VenueChatOperations::acceptAnyReply, std::move(cancel));
}

QCoro::Task<void> VenueEventOperations::deleteSeries(staffcore::StaffGraphQLRunning &runner, QString seriesId,
                                                     platform::CancellationToken cancel) {
    StaffOperation operation = deleteSeriesOperation(seriesId);
    co_await runStaffOperation(runner, std::move(operation), &VenueChatOperations::acceptAnyReply, std::move(cancel));
}

QCoro::Task<std::vector<VenueSeries>> VenueEventOperations::series(staffcore::StaffGraphQLRunning &runner,
                                                                   QString ownerId,
                                                                   platform::CancellationToken cancel) {
    StaffOperation operation = seriesOperation(ownerId);
    co_return co_await runStaffOperation(runner, std::move(operation), &decodeSeries, std::move(cancel));
}

QCoro::Task<std::vector<VenueEvent::Person>> VenueEventOperations::people(staffcore::StaffGraphQLRunning &runner,
                                                                          platform::CancellationToken cancel) {
    StaffOperation operation = peopleOperation();
    co_return co_await runStaffOperation(runner, std::move(operation), &decodePeople, std::move(cancel));
}

} // namespace staffkit
