/*
 * Exposes the venue management calls as awaitable tasks on a shared AudienceManagementSession.
 * Each public method is an ordinary function that returns a task from a file-local coroutine,
 * handing it the session as a QPointer copy together with either ready-built variables or the
 * values to build them from. That coroutine runs one document through run, which fails with
 * CancellationError when the session is gone, and hands the typed response to a helper that
 * extracts the result. Karaoke signups are the one call that may send a second, older-form query
 * after a first failure.
 */
#include "StaffKitServices/VenueManagementClient.h"

#include "StaffKitServices/VenueCoverNightOperations.h"
#include "StaffKitServices/VenueNightQuery.h"
#include "StaffKitServices/VenueWorkspaceOperations.h"

#include "StaffKitCore/AudienceManagementSession.h"

#include "platform/Outcome.h"

namespace staffkit {

using corvanta::GraphQLValue;
using corvanta::GraphQLVariables;
namespace {

using Session = QPointer<staffcore::AudienceManagementSession>;

// Runs one document on the staff session (StaffGraphQLRunning::run), holding the session handle by
// value so that a call on a temporary client is safe.
template<typename T>
QCoro::Task<T> run(Session session, QString document, std::optional<corvanta::GraphQLVariables> variables,
                   platform::CancellationToken cancel = {}) {
    // QPointer turns null once the session object is destroyed, so a run reached after that ends
    // with CancellationError and sends nothing.
    if (!session) {
        throw platform::CancellationError();
    }
    // The session's run decodes the reply data as T, and whatever it throws leaves through this
    // co_await to the caller.
    co_return co_await session->template run<T>(std::move(document), std::move(variables), std::move(cancel));
}

// Each operation is a coroutine of its own whose arguments are values, never references into the
// client or the caller's frame.

QCoro::Task<std::vector<VenueWorkspace>> venuesOn(Session session, bool detailed, platform::CancellationToken cancel) {
    // These two documents declare no variables: none are sent, not even an empty map.
    auto response = co_await run<VenueWorkspaceOperations::VenuesResponse>(
        session, VenueWorkspaceOperations::venuesDocument(detailed), std::nullopt, cancel);
    // The whole response is moved into VenueWorkspaceOperations::venues, which produces the list
    // the caller receives.
    co_return VenueWorkspaceOperations::venues(std::move(response));
}

// Moves the response's venue out as it is, an optional, with no further check here.
QCoro::Task<std::optional<VenueWorkspace>> venueOn(Session session, QString id, platform::CancellationToken cancel) {
    auto response = co_await run<VenueWorkspaceOperations::VenueResponse>(
        session, VenueWorkspaceOperations::venueDocument(), VenueWorkspaceOperations::idVariables(id), cancel);
    co_return std::move(response.venue);
}

// response is const here, so playlistTracks receives it as an lvalue rather than a moved value.
QCoro::Task<QHash<QString, std::vector<PlaylistTrack>>> playlistTracksOn(Session session, QString venueID,
                                                                         platform::CancellationToken cancel) {
    const auto response = co_await run<VenueWorkspaceOperations::PlaylistTracksResponse>(
        session, VenueWorkspaceOperations::playlistTracksDocument(), VenueWorkspaceOperations::idVariables(venueID),
        cancel);
    co_return VenueWorkspaceOperations::playlistTracks(response);
}

QCoro::Task<QHash<QString, EventPlaylist>> eventPlaylistsOn(Session session, QString venueID,
                                                            platform::CancellationToken cancel) {
    const auto response = co_await run<VenueWorkspaceOperations::EventPlaylistsResponse>(
        session, VenueWorkspaceOperations::eventPlaylistsDocument(), VenueWorkspaceOperations::idVariables(venueID),
        cancel);
    co_return VenueWorkspaceOperations::eventPlaylists(response);
}

// The variables arrive already built by updateVenueVariables in the public method, and the reply's
// venue is returned.
QCoro::Task<VenueWorkspace> updateVenueOn(Session session, GraphQLVariables variables,
                                          platform::CancellationToken cancel) {
    auto response = co_await run<VenueWorkspaceOperations::UpdateVenueResponse>(
        session, VenueWorkspaceOperations::updateVenueDocument(), std::move(variables), cancel);
    co_return std::move(response.venue);
}

// night is optional and goes to VenueNightQuery::variables unchanged.
QCoro::Task<VenueNight> nightOn(Session session, QString venueID, std::optional<QString> night,
                                platform::CancellationToken cancel) {
    auto response = co_await run<VenueNightQuery::Response>(session, VenueNightQuery::document(),
                                                            VenueNightQuery::variables(venueID, night), cancel);
    // The response is moved into VenueNightQuery::night, which builds the VenueNight.
    co_return VenueNightQuery::night(std::move(response));
}

// Shared by addAppearance and addLineupEntry: the two differ only in document and variables, and
// both replies decode as CreateResponse and pass through LineupChanges::appearance.
QCoro::Task<VenueAppearance> createOn(Session session, QString document, GraphQLVariables variables,
                                      platform::CancellationToken cancel) {
    const auto response =
        co_await run<LineupChanges::CreateResponse>(session, std::move(document), std::move(variables), cancel);
    co_return LineupChanges::appearance(response.appearance);
}

// Decodes UpdateResponse but uses the same LineupChanges::appearance conversion as createOn, so
// created and updated appearances go through one path.
QCoro::Task<VenueAppearance> updateAppearanceOn(Session session, GraphQLVariables variables,
                                                platform::CancellationToken cancel) {
    const auto response = co_await run<LineupChanges::UpdateResponse>(
        session, LineupChanges::updateAppearanceDocument(), std::move(variables), cancel);
    co_return LineupChanges::appearance(response.appearance);
}

// The whole response is moved into LineupChanges::advance, which builds the LineupAdvance.
QCoro::Task<LineupAdvance> advanceOn(Session session, GraphQLVariables variables, platform::CancellationToken cancel) {
    auto response = co_await run<LineupChanges::AdvanceResponse>(session, LineupChanges::advanceDocument(),
                                                                 std::move(variables), cancel);
    co_return LineupChanges::advance(std::move(response));
}

// Only the event id is taken; LineupChanges builds both the document and its variables.
QCoro::Task<std::vector<VenueAppearance>> eventLineupOn(Session session, QString eventID,
                                                        platform::CancellationToken cancel) {
    auto response = co_await run<LineupChanges::EventLineupResponse>(
        session, LineupChanges::eventLineupDocument(), LineupChanges::eventLineupVariables(eventID), cancel);
    co_return LineupChanges::eventLineup(std::move(response));
}

// The reply's runningOrder list is returned directly, with no conversion step.
QCoro::Task<std::vector<VenueAppearance>> reorderOn(Session session, GraphQLVariables variables,
                                                    platform::CancellationToken cancel) {
    auto response = co_await run<LineupChanges::ReorderResponse>(session, LineupChanges::reorderDocument(),
                                                                 std::move(variables), cancel);
    co_return std::move(response.runningOrder);
}

// A mutation whose answer is not needed: the data is read as one value of any shape and dropped.
QCoro::Task<void> sendOn(Session session, QString document, GraphQLVariables variables,
                         platform::CancellationToken cancel) {
    // Reading the data as GraphQLValue accepts any shape, yet whatever run throws still reaches
    // the caller.
    co_await run<GraphQLValue>(session, std::move(document), std::move(variables), cancel);
}

QCoro::Task<KaraokeSignups> karaokeSignupsIn(Session session, QString selection, QString venueID,
                                             platform::CancellationToken cancel) {
    // The selection is a parameter so the same coroutine serves both the current and the older
    // form of the signups query.
    auto response = co_await run<KaraokeOperations::SignupsResponse>(
        session, KaraokeOperations::signupsDocument(selection), KaraokeOperations::signupsVariables(venueID), cancel);
    co_return KaraokeOperations::signups(std::move(response));
}

QCoro::Task<KaraokeSignups> karaokeSignupsOn(Session session, QString venueID, platform::CancellationToken cancel) {
    // venueID and cancel are copied into the first attempt, not moved, because a retry needs them
    // again; they are moved only into the second.
    platform::Outcome<KaraokeSignups> first =
        co_await platform::capture(karaokeSignupsIn(session, KaraokeOperations::selection(), venueID, cancel));
    // A success, or a failure that retriesInOlderForm does not accept, goes back through
    // first.take(); only an accepted failure leads to the retry.
    if (!first.failed() || !KaraokeOperations::retriesInOlderForm(first.error())) {
        co_return first.take();
    }
    // The retry is not captured, so its failure reaches the caller and there is no third attempt.
    co_return co_await karaokeSignupsIn(session, KaraokeOperations::olderSelection(), std::move(venueID),
                                        std::move(cancel));
}

QCoro::Task<KaraokeSignups> karaokeUpdateOn(Session session, QString document, GraphQLVariables variables,
                                            platform::CancellationToken cancel) {
    // Reopen and pause share this coroutine; both replies decode as UpdateResponse and yield their
    // signups.
    auto response =
        co_await run<KaraokeOperations::UpdateResponse>(session, std::move(document), std::move(variables), cancel);
    co_return std::move(response.signups);
}

QCoro::Task<std::vector<VenueEventPhoto>> photosOn(Session session, VenuePhotoSubject subject, qint64 first,
                                                   platform::CancellationToken cancel) {
    // Document and variables are built before the branch, since both response kinds share them;
    // only the decoding type depends on the subject.
    QString document = VenuePhotoOperations::photosDocument(subject, first);
    GraphQLVariables variables = VenuePhotoOperations::photosVariables(subject);
    // An Event subject decodes as EventPhotosResponse; any other kind decodes as
    // VenuePhotosResponse.
    if (subject.kind == VenuePhotoSubject::Kind::Event) {
        auto response = co_await run<VenuePhotoOperations::EventPhotosResponse>(session, std::move(document),
                                                                                std::move(variables), cancel);
        co_return std::move(response.photos);
    }
    auto response = co_await run<VenuePhotoOperations::VenuePhotosResponse>(session, std::move(document),
                                                                            std::move(variables), cancel);
    co_return std::move(response.photos);
}

// Hide and show differ only in document and response type; each returns the photo from the reply.
QCoro::Task<VenueEventPhoto> hidePhotoOn(Session session, GraphQLVariables variables,
                                         platform::CancellationToken cancel) {
    auto response = co_await run<VenuePhotoOperations::HideResponse>(session, VenuePhotoOperations::hideDocument(),
                                                                     std::move(variables), cancel);
    co_return std::move(response.photo);
}

QCoro::Task<VenueEventPhoto> showPhotoOn(Session session, GraphQLVariables variables,
                                         platform::CancellationToken cancel) {
    auto response = co_await run<VenuePhotoOperations::ShowResponse>(session, VenuePhotoOperations::showDocument(),
                                                                     std::move(variables), cancel);
    co_return std::move(response.photo);
}

} // namespace

// Keeps a QPointer, not ownership: the session is owned elsewhere, and once it is destroyed later
// calls fail with CancellationError in run.
VenueManagementClient::VenueManagementClient(staffcore::AudienceManagementSession &session) : m_session(&session) {}

// Null once the session is destroyed, as QPointer::data() then yields null.
staffcore::AudienceManagementSession *VenueManagementClient::session() const { return m_session.data(); }

// ---- venues and their workspace

QCoro::Task<std::vector<VenueWorkspace>> VenueManagementClient::venues(bool detailed,
                                                                       platform::CancellationToken cancel) const {
    // Not a coroutine: it copies m_session into venuesOn and returns that task, so the task holds
    // no pointer to this client.
    return venuesOn(m_session, detailed, std::move(cancel));
}

QCoro::Task<std::optional<VenueWorkspace>> VenueManagementClient::venue(QString id,
                                                                        platform::CancellationToken cancel) const {
    // The id is moved into venueOn's frame, where VenueWorkspaceOperations::idVariables builds the
    // variables once the coroutine runs.
    return venueOn(m_session, std::move(id), std::move(cancel));
}

QCoro::Task<QHash<QString, std::vector<PlaylistTrack>>>
VenueManagementClient::playlistTracks(QString venueID, platform::CancellationToken cancel) const {
    return playlistTracksOn(m_session, std::move(venueID), std::move(cancel));
}

QCoro::Task<QHash<QString, EventPlaylist>>
VenueManagementClient::eventPlaylists(QString venueID, platform::CancellationToken cancel) const {
    return eventPlaylistsOn(m_session, std::move(venueID), std::move(cancel));
}

QCoro::Task<VenueWorkspace> VenueManagementClient::updateVenue(QString id, QString name, QString description,
                                                               QString website,
                                                               std::optional<std::vector<SocialLinkInput>> socialLinks,
                                                               std::optional<QString> phone,
                                                               std::optional<QString> photo,
                                                               platform::CancellationToken cancel) const {
    // The variables are built here, before the task starts, from the by-value arguments;
    // socialLinks, phone and photo stay optional for updateVenueVariables to handle.
    return updateVenueOn(
        m_session,
        VenueWorkspaceOperations::updateVenueVariables(id, name, description, website, socialLinks, phone, photo),
        std::move(cancel));
}

// ---- tonight's night

QCoro::Task<VenueNight> VenueManagementClient::night(QString venueID, std::optional<QString> night,
                                                     platform::CancellationToken cancel) const {
    return nightOn(m_session, std::move(venueID), std::move(night), std::move(cancel));
}

// ---- lineup changes

QCoro::Task<VenueAppearance> VenueManagementClient::addAppearance(QString venueID, QString personID,
                                                                  VenueAppearance::Role role, QString startsAt,
                                                                  std::optional<QString> endsAt,
                                                                  platform::CancellationToken cancel) const {
    // Builds the variables from person, role and times; addLineupEntry below reaches the same
    // createOn with an editor dictionary instead.
    return createOn(m_session, LineupChanges::addAppearanceDocument(),
                    LineupChanges::addAppearanceVariables(venueID, personID, role, startsAt, endsAt),
                    std::move(cancel));
}

QCoro::Task<VenueAppearance> VenueManagementClient::addLineupEntry(QString venueID,
                                                                   corvanta::GraphQLValue::Object fields,
                                                                   platform::CancellationToken cancel) const {
    return createOn(m_session, LineupChanges::addLineupEntryDocument(),
                    LineupChanges::addLineupEntryVariables(venueID, fields), std::move(cancel));
}

QCoro::Task<LineupAdvance> VenueManagementClient::advanceLineup(QString venueID, std::optional<QString> eventID,
                                                                bool back, platform::CancellationToken cancel) const {
    // back and the optional eventID go into the variables as given.
    return advanceOn(m_session, LineupChanges::advanceVariables(venueID, eventID, back), std::move(cancel));
}

QCoro::Task<std::vector<VenueAppearance>> VenueManagementClient::eventLineup(QString eventID,
                                                                             platform::CancellationToken cancel) const {
    return eventLineupOn(m_session, std::move(eventID), std::move(cancel));
}

QCoro::Task<std::vector<VenueAppearance>>
VenueManagementClient::reorderLineup(QString venueID, std::optional<QString> night, std::optional<QString> eventID,
                                     QStringList ids, platform::CancellationToken cancel) const {
    // ids is handed to reorderVariables as given, together with the optional night and event id.
    return reorderOn(m_session, LineupChanges::reorderVariables(venueID, night, eventID, ids), std::move(cancel));
}

QCoro::Task<VenueAppearance> VenueManagementClient::updateAppearance(QString id, corvanta::GraphQLValue::Object fields,
                                                                     platform::CancellationToken cancel) const {
    // The appearance id and the editor's fields form the variables; the reply comes back through
    // updateAppearanceOn as a VenueAppearance.
    return updateAppearanceOn(m_session, LineupChanges::updateAppearanceVariables(id, fields), std::move(cancel));
}

QCoro::Task<void> VenueManagementClient::deleteAppearance(QString id, platform::CancellationToken cancel) const {
    // The reply is dropped by sendOn, so the caller learns only success or failure.
    return sendOn(m_session, LineupChanges::deleteAppearanceDocument(), LineupChanges::deleteAppearanceVariables(id),
                  std::move(cancel));
}

// ---- karaoke, song requests and cover nights

QCoro::Task<KaraokeSignups> VenueManagementClient::karaokeSignups(QString venueID,
                                                                  platform::CancellationToken cancel) const {
    // Goes through karaokeSignupsOn, the only path here that may send two requests for one call.
    return karaokeSignupsOn(m_session, std::move(venueID), std::move(cancel));
}

QCoro::Task<KaraokeSignups> VenueManagementClient::setKaraokeReopened(QString venueID, bool reopened,
                                                                      platform::CancellationToken cancel) const {
    return karaokeUpdateOn(m_session, KaraokeOperations::reopenDocument(),
                           KaraokeOperations::reopenVariables(venueID, reopened), std::move(cancel));
}

QCoro::Task<KaraokeSignups> VenueManagementClient::setKaraokePaused(QString venueID, bool paused,
                                                                    platform::CancellationToken cancel) const {
    // Same as setKaraokeReopened but with the pause document and variables.
    return karaokeUpdateOn(m_session, KaraokeOperations::pauseDocument(),
                           KaraokeOperations::pauseVariables(venueID, paused), std::move(cancel));
}

QCoro::Task<void> VenueManagementClient::setSongRequestState(QString id, VenueAppearance::SongRequest::State state,
                                                             platform::CancellationToken cancel) const {
    // state goes to songRequestStateVariables; the reply is dropped by sendOn.
    return sendOn(m_session, KaraokeOperations::songRequestStateDocument(),
                  KaraokeOperations::songRequestStateVariables(id, state), std::move(cancel));
}

QCoro::Task<void> VenueManagementClient::setCoverNight(QString venueID, QString night, std::optional<Money> amount,
                                                       std::optional<QString> from, std::optional<QString> until,
                                                       platform::CancellationToken cancel) const {
    // amount, from and until are optional and handed on as given; both cover night calls drop the
    // reply through sendOn.
    return sendOn(m_session, VenueCoverNightOperations::setDocument(),
                  VenueCoverNightOperations::setVariables(venueID, night, amount, from, until), std::move(cancel));
}

QCoro::Task<void> VenueManagementClient::clearCoverNight(QString venueID, QString night,
                                                         platform::CancellationToken cancel) const {
    // Needs only the venue and night; no amount or times are sent.
    return sendOn(m_session, VenueCoverNightOperations::clearDocument(),
                  VenueCoverNightOperations::clearVariables(venueID, night), std::move(cancel));
}

// ---- photos

QCoro::Task<std::vector<VenueEventPhoto>> VenueManagementClient::photos(VenuePhotoSubject subject, qint64 first,
                                                                        platform::CancellationToken cancel) const {
    // subject is moved in; first goes to photosDocument, and the subject's kind picks the response
    // type there.
    return photosOn(m_session, std::move(subject), first, std::move(cancel));
}

QCoro::Task<VenueEventPhoto> VenueManagementClient::hidePhoto(QString id, std::optional<QString> reason,
                                                              platform::CancellationToken cancel) const {
    // reason is optional and goes only into hideVariables; showPhoto sends just the id.
    return hidePhotoOn(m_session, VenuePhotoOperations::hideVariables(id, reason), std::move(cancel));
}

QCoro::Task<VenueEventPhoto> VenueManagementClient::showPhoto(QString id, platform::CancellationToken cancel) const {
    // Only the id goes into the variables; the shown photo is read from ShowResponse.
    return showPhotoOn(m_session, VenuePhotoOperations::showVariables(id), std::move(cancel));
}

} // namespace staffkit
