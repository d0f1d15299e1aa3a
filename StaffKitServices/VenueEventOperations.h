#pragma once

#include "StaffKitServices/StaffOperation.h"
#include "StaffKitServices/VenueEvent.h"
#include "StaffKitServices/VenueSeries.h"
#include "platform/Cancellation.h"
#include "platform/Json.h"

#include "AudienceCore/GraphQLValue.h"

#include <QCoroTask>
#include <QString>

#include <optional>
#include <vector>

namespace staffcore {
class StaffGraphQLRunning;
}

namespace staffkit {

// The staff operations on a venue's events and recurring series, and the staff schema's people
// list. Each is one document run on the staff endpoint through the staff session (`runner`),
// whose failures reach the caller unchanged. Event and series fields are the caller's editor's
// (a dictionary of GraphQL values); only the identifiers are added here.
struct VenueEventOperations {
    // ---- documents
    static const QString &eventDocument();  // QuilletEvent
    static QString saveEventDocument(bool update); // QuilletEventSave
    static const QString &seriesDocument(); // QuilletSeries
    static const QString &peopleDocument(); // QuilletPeople

    // ---- builders
    static StaffOperation eventOperation(const QString &eventId);
    // With an event id: EventUpdateInput / updateEvent and {"event", "id"}; without one:
    // EventCreateInput / createEvent and {"event"} with "venueId" added to the fields.
    static StaffOperation saveEventOperation(const std::optional<QString> &eventId, const QString &venueId,
                                             const corvanta::GraphQLValue::Object &fields);
    static StaffOperation deleteEventOperation(const QString &eventId);
    // With a series id: {"eventSeries", "id"}; without one "ownerVenueId" and "venueId" (both the
    // venue) join the fields.
    static StaffOperation saveSeriesOperation(const std::optional<QString> &seriesId, const QString &venueId,
                                              const corvanta::GraphQLValue::Object &fields);
    static StaffOperation deleteSeriesOperation(const QString &seriesId);
    static StaffOperation seriesOperation(const QString &ownerId);
    // Sent without variables.
    static StaffOperation peopleOperation();

    // ---- readers (json::DecodingError for a reply that lacks a required key)
    static std::optional<VenueEvent> decodeEvent(const json::Value &data);
    // The event under "createEvent", else under "updateEvent"; neither throws the DECODING
    // CorvantaError "The saved event was missing".
    static VenueEvent decodeSavedEvent(const json::Value &data);
    // An empty list when "events" is absent.
    static std::vector<VenueSeries> decodeSeries(const json::Value &data);
    static std::vector<VenueEvent::Person> decodePeople(const json::Value &data);

    // ---- operations
    static QCoro::Task<std::optional<VenueEvent>> event(staffcore::StaffGraphQLRunning &runner, QString eventId,
                                                        platform::CancellationToken cancel = {});
    static QCoro::Task<VenueEvent> saveEvent(staffcore::StaffGraphQLRunning &runner, std::optional<QString> eventId,
                                             QString venueId, corvanta::GraphQLValue::Object fields,
                                             platform::CancellationToken cancel = {});
    static QCoro::Task<void> deleteEvent(staffcore::StaffGraphQLRunning &runner, QString eventId,
                                         platform::CancellationToken cancel = {});
    static QCoro::Task<void> saveSeries(staffcore::StaffGraphQLRunning &runner, std::optional<QString> seriesId,
                                        QString venueId, corvanta::GraphQLValue::Object fields,
                                        platform::CancellationToken cancel = {});
    static QCoro::Task<void> deleteSeries(staffcore::StaffGraphQLRunning &runner, QString seriesId,
                                          platform::CancellationToken cancel = {});
    static QCoro::Task<std::vector<VenueSeries>> series(staffcore::StaffGraphQLRunning &runner, QString ownerId,
                                                        platform::CancellationToken cancel = {});
    static QCoro::Task<std::vector<VenueEvent::Person>> people(staffcore::StaffGraphQLRunning &runner,
                                                               platform::CancellationToken cancel = {});
};

} // namespace staffkit
