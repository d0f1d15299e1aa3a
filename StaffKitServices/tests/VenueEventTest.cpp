/*
 * Tests how VenueEvent and VenueSeries decode from JSON, what their selections and computed
 * accessors return, and what VenueEventOperations builds and decodes. The eventJson and seriesJson
 * builders start from a reply holding every selected key and overlay each test's changes, so a
 * case differs from a fully valid object only in the keys it names. decodes<T> turns a
 * DecodingError into false, so tables of required and optional keys can be checked in a loop. The
 * series fixture embeds one full event, so the series tests run the event decoder too, and the
 * operation tests splice the same selections into the expected documents.
 */
#include "StaffKitServices/VenueEvent.h"
#include "StaffKitServices/VenueEventOperations.h"
#include "StaffKitServices/VenueSeries.h"

#include "AudienceCore/CorvantaError.h"
#include "platform/testsupport/JsonText.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using staffkit::EventPlace;
using staffkit::VenueEvent;
using staffkit::VenueEventOperations;
using staffkit::VenueSeries;

namespace {

using testsupport::object;

// An event with every key of the event selection.
QJsonObject eventJson(const QString &id, const QJsonObject &changes = {}) {
    // The base already holds partial records: ownSessionCode and joinUrl are null, and p-2 has
    // only an id, so a valid event must accept both.
    QJsonObject event = object(R"j({
        "name": "Open Mic", "description": "Bring a song", "startAt": "2026-10-11T01:00:00Z",
        "endAt": "2026-10-11T05:00:00Z", "isCanceled": false,
        "tags": [{"id": "t-1", "name": "Music", "color": "#ff0000"}],
        "karaoke": {"providerName": "Sing", "sessionCode": "ABCD", "ownSessionCode": null, "joinUrl": null},
        "venue": {"name": "The Quillet Room"},
        "tickets": {"url": "https://tickets.example/1", "cover": {"cents": 1500}},
        "bannerUrl": "https://pics.example/b.png",
        "people": {"lineup": {"nodes": [{"id": "p-1", "name": "Ana", "avatarUrl": null}, {"id": "p-2"}]}},
        "eventSeries": {"id": "s-1", "name": "Tuesdays"}, "seriesOverride": false, "isFeatured": true,
        "occurrenceOn": "2026-10-10", "ping": {"count": 7}, "rsvp": {"counts": {"going": 12, "interested": 30}}
    })j");
    // The id is inserted after the base and the changes last, so a change can still override id or
    // any other key.
    event.insert(QStringLiteral("id"), id);
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        event.insert(it.key(), it.value());
    }
    return event;
}

// Uses the same overlay scheme as eventJson. Hosts come from people.hosts.nodes, and tickets holds
// only a null url.
QJsonObject seriesJson(const QJsonObject &changes = {}) {
    QJsonObject series = object(R"j({
        "id": "s-1", "name": "Tuesdays", "description": null, "karaoke": true, "karaokeSessionCode": "K1",
        "tags": [], "rrule": "FREQ=WEEKLY;BYDAY=TU", "recurrenceText": "Every Tuesday", "startsOn": "2026-10-06",
        "startTime": "20:00", "timeZone": "America/Chicago", "durationMinutes": 240, "tickets": {"url": null},
        "skippedDates": ["2026-12-22"], "upcomingStarts": ["2026-10-13T01:00:00Z"], "bannerUrl": null,
        "generatedThrough": "2026-12-31", "people": {"hosts": {"nodes": [{"id": "p-1", "name": "Ana"}]}}
    })j");
    // One full event e-1 sits under events, so every series decode also runs the event decoder.
    series.insert(QStringLiteral("events"), QJsonArray{eventJson(QStringLiteral("e-1"))});
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        series.insert(it.key(), it.value());
    }
    return series;
}

// Reports whether T::fromJson accepts the object. Only json::DecodingError is caught, so any other
// exception still fails the test.
template<typename T>
bool decodes(const QJsonObject &object) {
    try {
        (void)T::fromJson(json::Value(object));
        return true;
    } catch (const json::DecodingError &) {
        return false;
    }
}

} // namespace

// Checks one field of each shape: plain strings, a bool, the first tag, nested records, and the
// accessors that dig through tickets, people, ping and rsvp.
TEST(VenueEventDecoding, EveryField) {
    const auto event = VenueEvent::fromJson(json::Value(eventJson(QStringLiteral("e-1"))));
    EXPECT_EQ(event.id, QStringLiteral("e-1"));
    EXPECT_EQ(event.name, QStringLiteral("Open Mic"));
    EXPECT_EQ(event.description, QStringLiteral("Bring a song"));
    EXPECT_EQ(event.startAt, QStringLiteral("2026-10-11T01:00:00Z"));
    EXPECT_FALSE(event.isCanceled);
    ASSERT_TRUE(event.tags);
    EXPECT_EQ(event.tags->at(0).color, QStringLiteral("#ff0000"));
    EXPECT_EQ(event.karaoke->sessionCode, QStringLiteral("ABCD"));
    // Only name is selected for venue, so the other two EventPlace fields stay nullopt.
    EXPECT_EQ(event.venue, (EventPlace{QStringLiteral("The Quillet Room"), std::nullopt, std::nullopt}));
    EXPECT_EQ(event.ticketsUrl(), QStringLiteral("https://tickets.example/1"));
    EXPECT_EQ(event.coverCents(), 1500);
    // A lineup node with only an id yields a Person whose name and avatar are nullopt.
    EXPECT_EQ(event.people(), (std::vector<VenueEvent::Person>{{QStringLiteral("p-1"), QStringLiteral("Ana"), std::nullopt},
                                                               {QStringLiteral("p-2"), std::nullopt, std::nullopt}}));
    EXPECT_EQ(event.eventSeries, (VenueEvent::Series{QStringLiteral("s-1"), QStringLiteral("Tuesdays")}));
    EXPECT_EQ(event.isFeatured, true);
    EXPECT_EQ(event.occurrenceOn, QStringLiteral("2026-10-10"));
    EXPECT_EQ(event.pingCount(), 7);
    // RSVPCounts is positional: going, then interested.
    EXPECT_EQ(event.rsvpCounts(), (VenueEvent::RSVPCounts{12, 30}));
}

// Separates the keys that must be present and non-null from the optional ones, which may all be
// null at once. The required keys are isCanceled, seriesOverride, the names inside tags, series
// and venue, a person's id, lineup under people and interested under counts.
TEST(VenueEventDecoding, NestedRecordsAndRequiredKeys) {
    struct Case {
        const char *name;
        QJsonObject changes;
        bool decodes;
    };
    const std::vector<Case> cases = {
        {"empty lineup", object(R"j({"people": {"lineup": {"nodes": []}}})j"), true},
        {"people without lineup", object(R"j({"people": {}})j"), false},
        {"null isCanceled", object(R"j({"isCanceled": null})j"), false},
        {"null seriesOverride", object(R"j({"seriesOverride": null})j"), false},
        {"counts without interested", object(R"j({"rsvp": {"counts": {"going": 1}}})j"), false},
        {"series without name", object(R"j({"eventSeries": {"id": "s"}})j"), false},
        {"tag without name", object(R"j({"tags": [{"id": "t"}]})j"), false},
        {"venue without name", object(R"j({"venue": {}})j"), false},
        {"person without id", object(R"j({"people": {"lineup": {"nodes": [{"name": "x"}]}}})j"), false},
        {"everything optional null",
         object(R"j({"name": null, "description": null, "startAt": null, "endAt": null, "tags": null, "karaoke": null,
                     "venue": null, "tickets": null, "bannerUrl": null, "people": null, "eventSeries": null,
                     "isFeatured": null, "occurrenceOn": null, "ping": null, "rsvp": null})j"),
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row changes only its named keys of a valid event, so a false result comes from that
        // change alone.
        EXPECT_EQ(decodes<VenueEvent>(eventJson(QStringLiteral("e"), c.changes)), c.decodes);
    }
}

// Accessors that walk optional chains give nothing, or an empty list, as soon as a link is
// missing; they do not throw.
TEST(VenueEventDecoding, ComputedChains) {
    const auto read = [](const char *changes) {
        return VenueEvent::fromJson(json::Value(eventJson(QStringLiteral("e"), object(changes))));
    };
    const auto noPeople = read(R"j({"people": null})j");
    // people() is empty both for null people and for an empty lineup, so a caller cannot tell the
    // two apart through it.
    EXPECT_TRUE(noPeople.people().empty());
    EXPECT_TRUE(read(R"j({"people": {"lineup": {"nodes": []}}})j").people().empty());

    const auto bareTickets = read(R"j({"tickets": {"url": null}})j");
    EXPECT_EQ(bareTickets.ticketsUrl(), std::nullopt);
    EXPECT_EQ(bareTickets.coverCents(), std::nullopt);
    // A cover of {} decodes: cover() is set, but its cents and so coverCents() are nullopt.
    const auto emptyCover = read(R"j({"tickets": {"cover": {}}})j");
    ASSERT_TRUE(emptyCover.cover());
    EXPECT_EQ(emptyCover.cover()->cents, std::nullopt);

    // rsvp and ping may lack their inner keys, and the counts are then nullopt rather than zero,
    // whereas counts present without interested fail to decode.
    EXPECT_EQ(read(R"j({"rsvp": {}})j").rsvpCounts(), std::nullopt);
    EXPECT_EQ(read(R"j({"ping": {}})j").pingCount(), std::nullopt);
}

// The series' lists, schedule keys and name are required, unlike most event keys; the loop nulls
// each one in turn.
TEST(VenueSeriesDecoding, FieldsHostsAndRequiredLists) {
    const auto series = VenueSeries::fromJson(json::Value(seriesJson()));
    EXPECT_EQ(series.rrule, QStringLiteral("FREQ=WEEKLY;BYDAY=TU"));
    EXPECT_EQ(series.karaoke, true);
    EXPECT_EQ(series.durationMinutes, 240);
    // A tickets object with a null url decodes to a default-constructed TicketsLink.
    EXPECT_EQ(series.tickets, staffkit::TicketsLink{});
    EXPECT_EQ(series.skippedDates, QStringList{QStringLiteral("2026-12-22")});
    ASSERT_EQ(series.events.size(), 1u);
    EXPECT_EQ(series.events[0].id, QStringLiteral("e-1"));
    EXPECT_EQ(series.hosts(), (std::vector<VenueEvent::Person>{{QStringLiteral("p-1"), QStringLiteral("Ana"), std::nullopt}}));

    const auto noPeople = VenueSeries::fromJson(json::Value(seriesJson(object(R"j({"people": null})j"))));
    // hosts() is nullopt for null people, whereas an event's people() gives an empty list.
    EXPECT_EQ(noPeople.hosts(), std::nullopt);

    for (const char *key : {"events", "skippedDates", "upcomingStarts", "rrule", "startsOn", "startTime", "timeZone", "name"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(decodes<VenueSeries>(seriesJson(QJsonObject{{QString::fromLatin1(key), QJsonValue::Null}})));
    }
    // people present without hosts fails, just as people without lineup fails for events.
    EXPECT_FALSE(decodes<VenueSeries>(seriesJson(object(R"j({"people": {}})j"))));
}

// The event selection is spelled out once and expected again inside the series' events block, so
// both texts change together. The newlines sit at fixed points and count in the comparison, and
// the series asks for 8 upcoming starts.
TEST(VenueEventSelections, ExactTexts) {
    const QString event = QStringLiteral(
        "id name description startAt endAt isCanceled tags { id name color }\n"
        "karaoke { providerName sessionCode ownSessionCode joinUrl } venue { name } tickets { url cover { cents } } bannerUrl\n"
        "people { lineup { nodes { id name avatarUrl } } } eventSeries { id name } seriesOverride isFeatured occurrenceOn ping { count }\n"
        "rsvp { counts { going interested } }");
    EXPECT_EQ(VenueEvent::selection(), event);
    EXPECT_EQ(VenueSeries::selection(),
              QStringLiteral("id name description karaoke karaokeSessionCode tags { id name color } rrule recurrenceText "
                             "startsOn startTime timeZone durationMinutes tickets { url }\n"
                             "skippedDates upcomingStarts(count: 8) bannerUrl generatedThrough people { hosts { nodes { "
                             "id name avatarUrl } } } events { ") +
                  event + QStringLiteral(" }"));
}

// Operations compare as whole StaffOperation values, document and variables together.
TEST(VenueEventOperationsDocuments, QueriesAndSaves) {
    const QString E = VenueEvent::selection();
    EXPECT_EQ(VenueEventOperations::eventOperation(QStringLiteral("e-1")),
              (staffkit::StaffOperation{QStringLiteral("query QuilletEvent($id: ID!) { events { event(id: $id) { ") + E +
                                            QStringLiteral(" } } }"),
                                        object(R"j({"id": "e-1"})j")}));
    EXPECT_EQ(VenueEventOperations::seriesOperation(QStringLiteral("v-1")),
              (staffkit::StaffOperation{QStringLiteral("query QuilletSeries($id: ID!) { events { series(ownerId: $id) { nodes { ") +
                                            VenueSeries::selection() + QStringLiteral(" } } } }"),
                                        object(R"j({"id": "v-1"})j")}));
    // A query without variables carries nullopt variables, not an empty object.
    EXPECT_EQ(VenueEventOperations::peopleOperation(),
              (staffkit::StaffOperation{QStringLiteral("query QuilletPeople { people { list { nodes { id name avatarUrl } } } }"),
                                        std::nullopt}));

    // The changes are GraphQLValues; in the variables, the string and the integer 240 come out as
    // a JSON string and a JSON number.
    const corvanta::GraphQLValue::Object fields{{QStringLiteral("name"), corvanta::GraphQLValue("Open Mic")},
                                                {QStringLiteral("durationMinutes"), corvanta::GraphQLValue(240)}};
    // With an id, the save is an update: input carries id and the fields under event, and venueId
    // is not sent.
    const auto update = VenueEventOperations::saveEventOperation(QStringLiteral("e-1"), QStringLiteral("v-1"), fields);
    EXPECT_EQ(update.document, QStringLiteral("mutation QuilletEventSave($input: EventUpdateInput!) { updateEvent(input: "
                                              "$input) { event { ") +
                                   E + QStringLiteral(" } } }"));
    EXPECT_EQ(update.variables,
              object(R"j({"input": {"id": "e-1", "event": {"name": "Open Mic", "durationMinutes": 240}}})j"));
    // Without an id, it becomes createEvent with EventCreateInput, and venueId is added inside
    // event instead of an id.
    const auto create = VenueEventOperations::saveEventOperation(std::nullopt, QStringLiteral("v-1"), fields);
    EXPECT_EQ(create.document, QStringLiteral("mutation QuilletEventSave($input: EventCreateInput!) { createEvent(input: "
                                              "$input) { event { ") +
                                   E + QStringLiteral(" } } }"));
    EXPECT_EQ(create.variables,
              object(R"j({"input": {"event": {"name": "Open Mic", "durationMinutes": 240, "venueId": "v-1"}}})j"));
}

// Series saves follow the same id rule through the QuilletOperation template. A create adds the
// venue twice, as ownerVenueId and venueId, and an update sends neither.
TEST(VenueEventOperationsDocuments, TemplateMutations) {
    const corvanta::GraphQLValue::Object fields{{QStringLiteral("rrule"), corvanta::GraphQLValue("FREQ=WEEKLY")}};
    struct Case {
        staffkit::StaffOperation operation;
        const char *document;
        const char *variables;
    };
    const std::vector<Case> cases = {
        {VenueEventOperations::deleteEventOperation(QStringLiteral("e-1")),
         "mutation QuilletOperation($input: EventDeleteInput!) { deleteEvent(input: $input) { deletedId } }",
         R"j({"input": {"id": "e-1"}})j"},
        {VenueEventOperations::deleteSeriesOperation(QStringLiteral("s-1")),
         "mutation QuilletOperation($input: EventSeriesDeleteInput!) { deleteEventSeries(input: $input) { deletedId } }",
         R"j({"input": {"id": "s-1"}})j"},
        {VenueEventOperations::saveSeriesOperation(QStringLiteral("s-1"), QStringLiteral("v-1"), fields),
         "mutation QuilletOperation($input: EventSeriesUpdateInput!) { updateEventSeries(input: $input) { eventSeries { id } } }",
         R"j({"input": {"id": "s-1", "eventSeries": {"rrule": "FREQ=WEEKLY"}}})j"},
        {VenueEventOperations::saveSeriesOperation(std::nullopt, QStringLiteral("v-1"), fields),
         "mutation QuilletOperation($input: EventSeriesCreateInput!) { createEventSeries(input: $input) { eventSeries { id } } }",
         R"j({"input": {"eventSeries": {"rrule": "FREQ=WEEKLY", "ownerVenueId": "v-1", "venueId": "v-1"}}})j"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.document);
        EXPECT_EQ(c.operation.document, QString::fromLatin1(c.document));
        EXPECT_EQ(c.operation.variables, object(c.variables));
    }
}

// decodeSavedEvent reads whichever of createEvent and updateEvent holds an event, so one decoder
// serves both save mutations.
TEST(VenueEventOperationsReplies, SavedEventSeriesAndPeople) {
    const QJsonObject e = eventJson(QStringLiteral("e-1"));
    const auto reply = [](const QJsonValue &created, const QJsonValue &updated) {
        return json::Value(QJsonObject{{QStringLiteral("createEvent"), created}, {QStringLiteral("updateEvent"), updated}});
    };
    const QJsonObject wrapped{{QStringLiteral("event"), e}};
    EXPECT_EQ(VenueEventOperations::decodeSavedEvent(reply(QJsonValue::Null, wrapped)).id, QStringLiteral("e-1"));
    EXPECT_EQ(VenueEventOperations::decodeSavedEvent(reply(wrapped, QJsonValue::Null)).id, QStringLiteral("e-1"));
    // Both being null gives a CorvantaError with code DECODING, a fixed user-facing message that
    // names the missing part, and no HTTP status.
    try {
        VenueEventOperations::decodeSavedEvent(reply(QJsonValue::Null, QJsonValue::Null));
        FAIL() << "a save without its event fails";
    } catch (const corvanta::CorvantaError &error) {
        EXPECT_EQ(error.code(), QStringLiteral("DECODING"));
        EXPECT_EQ(error.message(),
                  QStringLiteral("The server sent a response the app didn't understand. The saved event was missing"));
        EXPECT_EQ(error.status(), std::nullopt);
    }
    // A present wrapper without its event key is a plain json::DecodingError, not the
    // CorvantaError above.
    EXPECT_THROW(VenueEventOperations::decodeSavedEvent(reply(QJsonObject{}, QJsonValue::Null)), json::DecodingError);

    // A null event decodes to nullopt, so a missing event is not an error on this read.
    EXPECT_EQ(VenueEventOperations::decodeEvent(json::Value(object(R"j({"events": {"event": null}})j"))), std::nullopt);
    EXPECT_EQ(VenueEventOperations::decodeEvent(
                  json::Value(QJsonObject{{QStringLiteral("events"), QJsonObject{{QStringLiteral("event"), e}}}}))
                  ->id,
              QStringLiteral("e-1"));

    // A null events level yields no series, but a null series under events throws, so the two
    // levels are treated differently.
    EXPECT_TRUE(VenueEventOperations::decodeSeries(json::Value(object(R"j({"events": null})j"))).empty());
    EXPECT_THROW(VenueEventOperations::decodeSeries(json::Value(object(R"j({"events": {"series": null}})j"))),
                 json::DecodingError);
    EXPECT_EQ(VenueEventOperations::decodeSeries(json::Value(QJsonObject{
                  {QStringLiteral("events"),
                   QJsonObject{{QStringLiteral("series"), QJsonObject{{QStringLiteral("nodes"), QJsonArray{seriesJson()}}}}}}}))
                  .size(),
              1u);

    // decodePeople returns the nodes of people.list as Person values; a null list throws.
    EXPECT_EQ(VenueEventOperations::decodePeople(
                  json::Value(object(R"j({"people": {"list": {"nodes": [{"id": "p", "name": "Ana"}]}}})j"))),
              (std::vector<VenueEvent::Person>{{QStringLiteral("p"), QStringLiteral("Ana"), std::nullopt}}));
    EXPECT_THROW(VenueEventOperations::decodePeople(json::Value(object(R"j({"people": {"list": null}})j"))),
                 json::DecodingError);
}
