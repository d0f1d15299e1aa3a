#pragma once

#include "StaffKitServices/VenueAppearance.h"

#include "AudienceCore/CorvantaError.h"
#include "AudienceCore/GraphQLValue.h"
#include "platform/Json.h"

#include <QString>

#include <exception>
#include <optional>

namespace staffkit {

// A venue's karaoke sign-up state.
struct KaraokeSignups {
    bool permitted = false;
    bool open = false;
    bool paused = false;
    std::optional<QString> closedReason;
    std::optional<VenueAppearance> host;
    bool cutOff = false;   // missing or null reads as false
    bool reopened = false; // missing or null reads as false
    std::optional<QString> closesAt;

    // Sign-ups are on hold: paused by staff or cut off for the night.
    bool closed() const { return paused || cutOff; }

    static KaraokeSignups fromJson(const json::Value &value);
    friend bool operator==(const KaraokeSignups &, const KaraokeSignups &) = default;
};

size_t qHash(const KaraokeSignups &signups, size_t seed = 0) noexcept;

// The documents, inputs and answers of the karaoke sign-up and song-request operations.
struct KaraokeOperations {
    // The fields of the sign-up state that every server knows (292 characters) …
    static const QString &olderSelection();
    // … and the full selection with "cutOff reopened closesAt" (317 characters), built once.
    static const QString &selection();

    // QuilletKaraokeSignups with the given selection.
    static QString signupsDocument(const QString &selection);
    static corvanta::GraphQLVariables signupsVariables(const QString &venueID);
    // QuilletKaraokeSignupsUpdate (full selection) and QuilletKaraokePause (older selection).
    static QString reopenDocument();
    static QString pauseDocument();
    // {"input": {"id", "venue": {"karaokeReopened"}}} and {"input": {"id", "venue": {"karaokePaused"}}}.
    static corvanta::GraphQLVariables reopenVariables(const QString &venueID, bool reopened);
    static corvanta::GraphQLVariables pauseVariables(const QString &venueID, bool paused);
    // QuilletSongRequestState: {"input": {"id", "state"}}.
    static QString songRequestStateDocument();
    static corvanta::GraphQLVariables songRequestStateVariables(const QString &id,
                                                                const VenueAppearance::SongRequest::State &state);

    // venues (required) → venue → requests (required) → karaoke (required).
    struct SignupsResponse {
        std::optional<KaraokeSignups> signups; // none when the venue is missing
        static SignupsResponse fromJson(const json::Value &data);
    };
    // updateVenue → venue → requests → karaoke, all required.
    struct UpdateResponse {
        KaraokeSignups signups;
        static UpdateResponse fromJson(const json::Value &data);
    };
    // The sign-ups, or NOT_FOUND when the venue is missing.
    static KaraokeSignups signups(SignupsResponse response);

    // Whether a failed read of the sign-ups is asked once more in the older form: after any failure
    // (a GraphQL error, an answer that does not read, a lost connection, a failure of another kind),
    // since an older server may fail the newer fields in any of these ways. Never after a
    // cancellation, a refused token (the session ends) or a demand to update the app: those reach
    // the caller as they are.
    static bool retriesInOlderForm(const std::exception_ptr &failure);
};

} // namespace staffkit
