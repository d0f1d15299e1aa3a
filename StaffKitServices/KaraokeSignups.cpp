/*
 * Builds the GraphQL documents and variables for reading and changing a venue's karaoke signups,
 * and decodes the replies. Queries and mutations all select the signups under venue → requests →
 * karaoke, using either the full field list or an older one without cutOff, reopened and closesAt;
 * the pause mutation always uses the older list. Replies go through venueSignups, and signups()
 * turns a missing venue into a not-found error. retriesInOlderForm decides from a failure whether
 * to try again.
 */
#include "StaffKitServices/KaraokeSignups.h"

#include "StaffKitServices/VenueRecordReading.h"

namespace staffkit {

using corvanta::GraphQLValue;
using corvanta::GraphQLVariables;

namespace {

// requests → karaoke under one venue object.
KaraokeSignups venueSignups(const json::Value &venue) {
    // Both levels are required, so a venue lacking requests or karaoke fails decoding rather than
    // giving empty signups.
    const auto requests = venue.object().required(QStringLiteral("requests"));
    return requests.object().get<KaraokeSignups>(QStringLiteral("karaoke"));
}

// Builds {input: {id, venue: {field: value}}}, the shape shared by the reopen and pause mutations.
GraphQLVariables venueUpdate(const QString &venueID, const QString &field, bool value) {
    GraphQLValue::Object venue{{field, GraphQLValue(value)}};
    GraphQLValue::Object input{{QStringLiteral("id"), GraphQLValue(venueID)},
                               {QStringLiteral("venue"), GraphQLValue(std::move(venue))}};
    return GraphQLVariables{{QStringLiteral("input"), GraphQLValue(std::move(input))}};
}

} // namespace

KaraokeSignups KaraokeSignups::fromJson(const json::Value &value) {
    const auto object = value.object();
    KaraokeSignups signups;
    signups.permitted = object.get<bool>(QStringLiteral("permitted"));
    signups.open = object.get<bool>(QStringLiteral("open"));
    signups.paused = object.get<bool>(QStringLiteral("paused"));
    signups.closedReason = object.getOptional<QString>(QStringLiteral("closedReason"));
    signups.host = object.getOptional<VenueAppearance>(QStringLiteral("host"));
    // cutOff and reopened default to false when absent, so a reply to the older selection still
    // decodes.
    signups.cutOff = object.getOptional<bool>(QStringLiteral("cutOff")).value_or(false);
    signups.reopened = object.getOptional<bool>(QStringLiteral("reopened")).value_or(false);
    signups.closesAt = object.getOptional<QString>(QStringLiteral("closesAt"));
    return signups;
}

size_t qHash(const KaraokeSignups &signups, size_t seed) noexcept {
    // Fields are mixed in declaration order, with optionals going through hashOptional.
    seed = qHashMulti(seed, signups.permitted, signups.open, signups.paused);
    seed = venuejson::hashOptional(seed, signups.closedReason);
    seed = venuejson::hashOptional(seed, signups.host);
    seed = qHashMulti(seed, signups.cutOff, signups.reopened);
    return venuejson::hashOptional(seed, signups.closesAt);
}

const QString &KaraokeOperations::olderSelection() {
    // Built once on first use, with the appearance selection nested inside host.
    static const QString text =
        QStringLiteral("permitted open paused closedReason host { ") + VenueAppearance::selection() + QStringLiteral(" }");
    return text;
}

const QString &KaraokeOperations::selection() {
    // The full selection is the older one plus three appended fields.
    static const QString text = olderSelection() + QStringLiteral(" cutOff reopened closesAt");
    return text;
}

// Takes the selection so a caller can ask with either the full or the older field list.
QString KaraokeOperations::signupsDocument(const QString &selection) {
    return QStringLiteral("query QuilletKaraokeSignups($id: ID!) {\n"
                          "  venues { venue(id: $id) { requests { karaoke { ") +
           selection + QStringLiteral(" } } } }\n}");
}

GraphQLVariables KaraokeOperations::signupsVariables(const QString &venueID) {
    return GraphQLVariables{{QStringLiteral("id"), GraphQLValue(venueID)}};
}

QString KaraokeOperations::reopenDocument() {
    return QStringLiteral("mutation QuilletKaraokeSignupsUpdate($input: VenueUpdateInput!) {\n"
                          "  updateVenue(input: $input) { venue { requests { karaoke { ") +
           selection() + QStringLiteral(" } } } }\n}");
}

// Selects only the older fields, unlike reopenDocument.
QString KaraokeOperations::pauseDocument() {
    return QStringLiteral("mutation QuilletKaraokePause($input: VenueUpdateInput!) {\n"
                          "  updateVenue(input: $input) { venue { requests { karaoke { ") +
           olderSelection() + QStringLiteral(" } } } }\n}");
}

GraphQLVariables KaraokeOperations::reopenVariables(const QString &venueID, bool reopened) {
    return venueUpdate(venueID, QStringLiteral("karaokeReopened"), reopened);
}

GraphQLVariables KaraokeOperations::pauseVariables(const QString &venueID, bool paused) {
    return venueUpdate(venueID, QStringLiteral("karaokePaused"), paused);
}

QString KaraokeOperations::songRequestStateDocument() {
    return QStringLiteral("mutation QuilletSongRequestState($input: SongRequestSetStateInput!) {\n"
                          "  setSongRequestState(input: $input) { request { id state } }\n}");
}

// The state travels as its raw value.
GraphQLVariables KaraokeOperations::songRequestStateVariables(const QString &id,
                                                              const VenueAppearance::SongRequest::State &state) {
    GraphQLValue::Object input{{QStringLiteral("id"), GraphQLValue(id)},
                               {QStringLiteral("state"), GraphQLValue(state.rawValue)}};
    return GraphQLVariables{{QStringLiteral("input"), GraphQLValue(std::move(input))}};
}

KaraokeOperations::SignupsResponse KaraokeOperations::SignupsResponse::fromJson(const json::Value &data) {
    // venues is required, but venue may be null or absent, which gives empty signups rather than a
    // decoding error.
    const auto venue = data.object().required(QStringLiteral("venues")).object().optional(QStringLiteral("venue"));
    if (!venue) {
        return SignupsResponse{};
    }
    return SignupsResponse{venueSignups(*venue)};
}

KaraokeOperations::UpdateResponse KaraokeOperations::UpdateResponse::fromJson(const json::Value &data) {
    const auto payload = data.object().required(QStringLiteral("updateVenue"));
    return UpdateResponse{venueSignups(payload.object().required(QStringLiteral("venue")))};
}

// Throws CorvantaError::notFound when the venue was not there; otherwise moves the signups out.
KaraokeSignups KaraokeOperations::signups(SignupsResponse response) {
    if (!response.signups) {
        throw corvanta::CorvantaError::notFound();
    }
    return std::move(*response.signups);
}

// A null failure or a cancellation never retries; a CorvantaError retries unless it is
// unauthenticated or updateRequired, and any other exception type retries.
bool KaraokeOperations::retriesInOlderForm(const std::exception_ptr &failure) {
    if (!failure || corvanta::isCancellation(failure)) {
        return false;
    }
    try {
        std::rethrow_exception(failure);
    } catch (const corvanta::CorvantaError &error) {
        return error.code() != corvanta::CorvantaError::Code::unauthenticated &&
               error.code() != corvanta::CorvantaError::Code::updateRequired;
    } catch (...) {
        return true;
    }
}

} // namespace staffkit
