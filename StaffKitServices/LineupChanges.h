#pragma once

#include "StaffKitServices/VenueAppearance.h"

#include "AudienceCore/GraphQLValue.h"
#include "platform/Json.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace staffkit {

// The lineup as it stands after advancing it (or stepping it back).
struct LineupAdvance {
    std::optional<VenueAppearance> onStage;
    std::optional<VenueAppearance> upNext;
    std::vector<VenueAppearance> runningOrder; // a plain list here, required

    static LineupAdvance fromJson(const json::Value &value);
};

// The documents, inputs and answers of the staff operations that change a night's lineup: add an
// appearance or a prepared entry, advance, read an event's running order, reorder, update, delete.
struct LineupChanges {
    // ---- documents
    static QString addAppearanceDocument();   // QuilletAppearanceAdd
    static QString addLineupEntryDocument();  // QuilletLineupEntryAdd
    static QString advanceDocument();         // QuilletLineupAdvance
    static QString eventLineupDocument();     // QuilletEventLineup
    static QString reorderDocument();         // QuilletLineupReorder
    static QString updateAppearanceDocument(); // QuilletAppearanceUpdate
    static QString deleteAppearanceDocument(); // QuilletAppearanceDelete

    // ---- variables ("input" for the mutations, "id" for the event's running order)
    // "endsAt" is always sent, null without an end.
    static corvanta::GraphQLVariables addAppearanceVariables(const QString &venueID, const QString &personID,
                                                             const VenueAppearance::Role &role, const QString &startsAt,
                                                             const std::optional<QString> &endsAt);
    // The field map goes out exactly as given.
    static corvanta::GraphQLVariables addLineupEntryVariables(const QString &venueID,
                                                              const corvanta::GraphQLValue::Object &fields);
    // "eventId" is always sent, null without an event.
    static corvanta::GraphQLVariables advanceVariables(const QString &venueID, const std::optional<QString> &eventID,
                                                       bool back);
    static corvanta::GraphQLVariables eventLineupVariables(const QString &eventID);
    // "night" is always sent (null without one); "eventId" only when given.
    static corvanta::GraphQLVariables reorderVariables(const QString &venueID, const std::optional<QString> &night,
                                                       const std::optional<QString> &eventID, const QStringList &ids);
    static corvanta::GraphQLVariables updateAppearanceVariables(const QString &id,
                                                                const corvanta::GraphQLValue::Object &fields);
    static corvanta::GraphQLVariables deleteAppearanceVariables(const QString &id);

    // ---- answers
    // createAppearance (required) → appearance; also the answer of the entry add.
    struct CreateResponse {
        std::optional<VenueAppearance> appearance;
        static CreateResponse fromJson(const json::Value &data);
    };
    // updateAppearance (required) → appearance.
    struct UpdateResponse {
        std::optional<VenueAppearance> appearance;
        static UpdateResponse fromJson(const json::Value &data);
    };
    struct AdvanceResponse {
        std::optional<LineupAdvance> advance; // advanceLineup
        static AdvanceResponse fromJson(const json::Value &data);
    };
    // events (required) → event → people (required) → runningOrder (required) → nodes.
    struct EventLineupResponse {
        std::optional<std::vector<VenueAppearance>> runningOrder; // none when the event is missing
        static EventLineupResponse fromJson(const json::Value &data);
    };
    // reorderLineup (required) → runningOrder (required, a plain list).
    struct ReorderResponse {
        std::vector<VenueAppearance> runningOrder;
        static ReorderResponse fromJson(const json::Value &data);
    };

    // The appearance, or DECODING "The appearance was missing".
    static VenueAppearance appearance(const std::optional<VenueAppearance> &appearance);
    // The advance, or DECODING "The advance was missing".
    static LineupAdvance advance(AdvanceResponse response);
    // The running order, or NOT_FOUND when the event is missing.
    static std::vector<VenueAppearance> eventLineup(EventLineupResponse response);
};

} // namespace staffkit
