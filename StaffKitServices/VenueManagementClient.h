#pragma once

#include "StaffKitServices/EventPlaylist.h"
#include "StaffKitServices/KaraokeSignups.h"
#include "StaffKitServices/LineupChanges.h"
#include "StaffKitServices/Money.h"
#include "StaffKitServices/PlaylistTrack.h"
#include "StaffKitServices/SocialLinkInput.h"
#include "StaffKitServices/VenueAppearance.h"
#include "StaffKitServices/VenueNight.h"
#include "StaffKitServices/VenuePhotos.h"
#include "StaffKitServices/VenueWorkspace.h"

#include "AudienceCore/GraphQLValue.h"

#include "platform/Cancellation.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace staffcore {
class AudienceManagementSession;
}

namespace staffkit {

// The staff side's handle on one staff session: every query and mutation that a staff app or the
// display runs against a venue goes through it, on the session's staff endpoint. The client is a
// small value: copies share the session, and it keeps nothing between calls. Each operation builds
// its variables and its fixed document, runs them through the session's GraphQL runner and walks
// the answer down to its result; the runner's failures (no audience chosen, transport, GraphQL,
// decoding, update required, ended sign-in, cancellation) reach the caller unchanged. Every
// operation takes a cancellation token last: cancelling it aborts the request's transfer, and the
// caller sees a cancellation (corvanta::isCancellation).
//
// The client does not own the session. An operation started after the session is gone ends with
// platform::CancellationError.
class VenueManagementClient {
public:
    explicit VenueManagementClient(staffcore::AudienceManagementSession &session);

    staffcore::AudienceManagementSession *session() const;

    // ---- venues and their workspace
    // The venues whose door the staff member (or device) works, in the server's order: the whole
    // workspace when `detailed`, the short list otherwise. Empty when the answer has no "me".
    QCoro::Task<std::vector<VenueWorkspace>> venues(bool detailed, platform::CancellationToken cancel = {}) const;
    // None when the server knows no such venue.
    QCoro::Task<std::optional<VenueWorkspace>> venue(QString id, platform::CancellationToken cancel = {}) const;

    // ---- the upcoming events' music and the venue profile
    // Event id to its tracks (events without tracks are left out).
    QCoro::Task<QHash<QString, std::vector<PlaylistTrack>>>
    playlistTracks(QString venueID, platform::CancellationToken cancel = {}) const;
    // Event id to its playlist, with whether the night is a sing-along.
    QCoro::Task<QHash<QString, EventPlaylist>> eventPlaylists(QString venueID,
                                                              platform::CancellationToken cancel = {}) const;
    QCoro::Task<VenueWorkspace> updateVenue(QString id, QString name, QString description, QString website,
                                            std::optional<std::vector<SocialLinkInput>> socialLinks = std::nullopt,
                                            std::optional<QString> phone = std::nullopt,
                                            std::optional<QString> photo = std::nullopt,
                                            platform::CancellationToken cancel = {}) const;

    // ---- tonight's night
    // The venue's night; without a night the server answers for tonight. NOT_FOUND when the answer
    // holds no venue.
    QCoro::Task<VenueNight> night(QString venueID, std::optional<QString> night = std::nullopt,
                                  platform::CancellationToken cancel = {}) const;

    // ---- lineup changes
    QCoro::Task<VenueAppearance> addAppearance(QString venueID, QString personID, VenueAppearance::Role role,
                                               QString startsAt, std::optional<QString> endsAt,
                                               platform::CancellationToken cancel = {}) const;
    QCoro::Task<VenueAppearance> addLineupEntry(QString venueID, corvanta::GraphQLValue::Object fields,
                                                platform::CancellationToken cancel = {}) const;
    QCoro::Task<LineupAdvance> advanceLineup(QString venueID, std::optional<QString> eventID, bool back,
                                             platform::CancellationToken cancel = {}) const;
    // NOT_FOUND when the server does not return the event.
    QCoro::Task<std::vector<VenueAppearance>> eventLineup(QString eventID,
                                                          platform::CancellationToken cancel = {}) const;
    QCoro::Task<std::vector<VenueAppearance>> reorderLineup(QString venueID, std::optional<QString> night,
                                                            std::optional<QString> eventID, QStringList ids,
                                                            platform::CancellationToken cancel = {}) const;
    QCoro::Task<VenueAppearance> updateAppearance(QString id, corvanta::GraphQLValue::Object fields,
                                                  platform::CancellationToken cancel = {}) const;
    QCoro::Task<void> deleteAppearance(QString id, platform::CancellationToken cancel = {}) const;

    // ---- karaoke, song requests and cover nights
    // The sign-up state. When the read with the newer fields (cut-off, reopened, closing time)
    // fails, it is asked once more in the older form (KaraokeOperations::retriesInOlderForm); the
    // second read's failure reaches the caller.
    QCoro::Task<KaraokeSignups> karaokeSignups(QString venueID, platform::CancellationToken cancel = {}) const;
    QCoro::Task<KaraokeSignups> setKaraokeReopened(QString venueID, bool reopened,
                                                   platform::CancellationToken cancel = {}) const;
    QCoro::Task<KaraokeSignups> setKaraokePaused(QString venueID, bool paused,
                                                 platform::CancellationToken cancel = {}) const;
    QCoro::Task<void> setSongRequestState(QString id, VenueAppearance::SongRequest::State state,
                                          platform::CancellationToken cancel = {}) const;
    QCoro::Task<void> setCoverNight(QString venueID, QString night, std::optional<Money> amount,
                                    std::optional<QString> from, std::optional<QString> until,
                                    platform::CancellationToken cancel = {}) const;
    QCoro::Task<void> clearCoverNight(QString venueID, QString night, platform::CancellationToken cancel = {}) const;

    // ---- photos
    // Hidden photos included, in the server's order; empty when the venue, event or its
    // photography is missing.
    QCoro::Task<std::vector<VenueEventPhoto>> photos(VenuePhotoSubject subject, qint64 first,
                                                     platform::CancellationToken cancel = {}) const;
    // The reason is sent only when given and not empty.
    QCoro::Task<VenueEventPhoto> hidePhoto(QString id, std::optional<QString> reason = std::nullopt,
                                           platform::CancellationToken cancel = {}) const;
    QCoro::Task<VenueEventPhoto> showPhoto(QString id, platform::CancellationToken cancel = {}) const;

private:
    QPointer<staffcore::AudienceManagementSession> m_session;
};

} // namespace staffkit
