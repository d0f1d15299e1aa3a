// The venue client end to end against the local stand-in of the platform: a venue display redeems
// the demo venue's device code, finds its venue, works out tonight, fetches the night, the photos
// and the events' music; staff operations run with scripted answers.
#include "StaffKitServices/LineupPlace.h"
#include "StaffKitServices/VenueChatOperations.h"
#include "StaffKitServices/VenueManagementClient.h"
#include "StaffKitServices/VenueNightQuery.h"

#include "StaffKitCore/AudienceManagementSession.h"
#include "StaffKitCore/AudienceStore.h"

#include "AudienceCore/CredentialStore.h"

#include "standin/StandIn.h"

#include "platform/Clock.h"
#include "platform/testsupport/Run.h"
#include "AudienceCore/testsupport/ExpectError.h"
#include "platform/testsupport/JsonText.h"

#include <QJsonDocument>

#include <functional>

#include <gtest/gtest.h>

using corvanta::CorvantaError;
using staffkit::VenueAppearance;
using staffkit::VenueManagementClient;
using standin::GraphQLReply;
using testsupport::run;

namespace {

// The demo venue that the redeemed device belongs to; requests for it are expected to carry this
// id.
const QString venueID = QStringLiteral("venue-quillet");

using testsupport::object;

// Drives the task to its end and returns the CorvantaError it fails with, through
// testsupport::failureOf.
template<typename T>
CorvantaError failure(QCoro::Task<T> task) {
    return testsupport::failureOf(std::move(task));
}

// Waits for an operation and drops its value.
template<typename T>
QCoro::Task<void> ended(QCoro::Task<T> task) {
    // Awaiting inside a coroutine lets tasks of any result type share the Task<void> signature
    // that the cancellation table needs.
    co_await task;
}

// Each test gets a fresh standIn loaded with the demo-venue fixtures and a session aimed at its
// baseUrl. A test must redeem() or save credentials before it calls the client.
class VenueManagementClientPeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // CORVANTA_STANDIN_FIXTURES is a macro joined to the subfolder by adjacent string-literal
        // concatenation.
        standIn.loadFixtures(QStringLiteral(CORVANTA_STANDIN_FIXTURES "/demo-venue"));
        ASSERT_TRUE(standIn.listen());
        // The session and standIn share one FakeClock, so the server's idea of now agrees with the
        // one the client compares against; the audience store starts empty in memory.
        session = std::make_unique<staffcore::AudienceManagementSession>(
            standIn.baseUrl(), corvanta::CorvantaEnvironment::production(),
            credentials, std::make_shared<staffcore::InMemoryAudienceStore>(),
            nullptr, clock);
    }

    // Redeems the fixture's device code for display-1, which signs the session in; run drives the
    // coroutine to completion.
    staffcore::VenueDeviceSession redeem() {
        return run(session->redeemVenueCode(QStringLiteral("DEMO-2026"), QStringLiteral("display-1")));
    }

    // A client is built anew on each call from the current session; the orphan test shows that one
    // built earlier reports a null session() once the session is gone.
    VenueManagementClient client() const { return VenueManagementClient(*session); }

    // Returns the single recorded request for an operation and expects exactly one. The copy is
    // kept in m_last so the returned reference outlives the local list, until the next call
    // replaces it.
    const standin::RecordedRequest &only(const QString &operation) {
        const auto requests = standIn.graphQLRequests(operation);
        EXPECT_EQ(requests.size(), 1);
        // An empty record is returned when nothing was sent, so callers read blank fields instead
        // of indexing an empty list.
        m_last = requests.isEmpty() ? standin::RecordedRequest{} : requests.last();
        return m_last;
    }

    std::shared_ptr<platform::FakeClock> clock = std::make_shared<platform::FakeClock>(); // 13:00 in Chicago
    std::shared_ptr<corvanta::InMemoryCredentialStore> credentials = std::make_shared<corvanta::InMemoryCredentialStore>();
    standin::StandIn standIn{clock};
    std::unique_ptr<staffcore::AudienceManagementSession> session;

private:
    standin::RecordedRequest m_last;
};

} // namespace

// What the display does after its device code is redeemed: its venue, tonight, and tonight's night.
TEST_F(VenueManagementClientPeerTest, TheDemoVenuesNightEndToEnd) {
    const auto device = redeem();
    ASSERT_EQ(device.venueID, venueID);
    // These are asserted rather than expected, because every later step needs this venue and the
    // events permission.
    ASSERT_TRUE(device.permits(QStringLiteral("events")));

    // true is passed, and the single venue is expected to come back detailed, with its zone,
    // handle and door night filled in.
    const auto venues = run(client().venues(true));
    ASSERT_EQ(venues.size(), 1u);
    const auto &venue = venues.front();
    EXPECT_EQ(venue.id, venueID);
    EXPECT_TRUE(venue.isDetailed());
    EXPECT_EQ(venue.zone(), QTimeZone("America/Chicago"));
    EXPECT_EQ(venue.instagram(), QStringLiteral("quilletroom"));
    ASSERT_TRUE(venue.door());
    EXPECT_EQ(venue.door()->night, QStringLiteral("2026-10-11"));
    // The door's night: from 06:00 CDT on 11 October.
    const auto tonight = venue.tonight(clock->now());
    // 06:00 CDT is UTC−5, so the night starts at 11:00 UTC, and the clock's 13:00 Chicago time
    // falls inside it.
    EXPECT_EQ(tonight.start, QDateTime(QDate(2026, 10, 11), QTime(11, 0), Qt::UTC));
    ASSERT_EQ(venue.upcoming().size(), 3u);
    EXPECT_TRUE(venue.isTonight(venue.upcoming()[0], clock->now()));   // the open mic, under way
    EXPECT_FALSE(venue.isTonight(venue.upcoming()[1], clock->now()));  // karaoke, in two days
    EXPECT_FALSE(only(QStringLiteral("QuilletVenues")).hasVariables);  // its document declares none

    const auto night = run(client().night(venueID));
    const auto &request = only(QStringLiteral("QuilletNight"));
    EXPECT_EQ(request.path, QStringLiteral("/v1/audience/aud-demo-town/staffql"));
    EXPECT_EQ(request.document, staffkit::VenueNightQuery::document());
    // The text is compared with VenueNightQuery::document(), which changes along with the code, so
    // the fixed length of 1702 is what flags an edit to the query.
    EXPECT_EQ(request.document.size(), 1702);
    // Without a night argument, night is sent as an explicit null, not left out.
    EXPECT_EQ(request.variables, object(R"({"id":"venue-quillet","night":null})"));
    // The operation name also travels as a request header, matching the name inside the document.
    EXPECT_EQ(request.header("X-APOLLO-OPERATION-NAME"), QByteArray("QuilletNight"));

    QStringList lineup;
    for (const auto &entry : night.lineup()) {
        // A fixed English (United States) locale keeps the expected names independent of the
        // machine's locale.
        lineup << entry.displayName(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    EXPECT_EQ(lineup, (QStringList{"Ana Reyes", "Bo Okafor & the Late Shift", "Cy Marlow", "Break", "Dee Kim", "Eli Lund"}));
    EXPECT_EQ(night.onNow().size(), 2u);
    EXPECT_EQ(night.runningOrder().size(), 6u);
    // onStage is the singer whose status is On. upNext is the intermission after it, which the
    // Advance end timing makes advanceable, while the host at the head of the lineup is not.
    ASSERT_TRUE(night.onStage());
    EXPECT_TRUE(night.onStage()->isSinger());
    EXPECT_EQ(night.onStage()->status, VenueAppearance::Status::On);
    ASSERT_TRUE(night.onStage()->songRequest);
    // song() joins its two parts with a middle dot, U+00B7.
    EXPECT_EQ(night.onStage()->songRequest->song(), QStringLiteral("House of the Rising Sun \u00B7 Traditional"));
    ASSERT_TRUE(night.upNext());
    EXPECT_TRUE(night.upNext()->isIntermission());
    EXPECT_EQ(night.upNext()->endTiming, VenueAppearance::EndTiming::Advance);
    EXPECT_TRUE(night.upNext()->isAdvanceable());
    EXPECT_TRUE(night.lineup().front().isHost());
    EXPECT_FALSE(night.lineup().front().isAdvanceable());
    ASSERT_TRUE(night.coverCharge());
    // Money(1000, USD) and coverCents of 1000 agree, so the amount is counted in cents.
    EXPECT_EQ(night.coverCharge()->amount, staffkit::Money(1000, QStringLiteral("USD")));
    EXPECT_EQ(night.coverCharge()->night, QStringLiteral("2026-10-11"));
    ASSERT_TRUE(night.coverNight());
    EXPECT_EQ(night.coverNight()->coverCents, 1000);

    // The entry's event places it on tonight's night.
    const auto place = staffkit::LineupPlace::forEvent(venueID, venue.zone(), night.onStage()->event, std::nullopt, clock->now());
    // forEvent is given the venue's zone and the same clock reading, so the night it finds agrees
    // with the door's.
    EXPECT_EQ(place.night, QStringLiteral("2026-10-11"));
    EXPECT_TRUE(place.isTonight());
}

// No answers are scripted here; photos, playlists and tracks come straight from the fixtures.
TEST_F(VenueManagementClientPeerTest, TheDisplaysPhotosAndMusic) {
    redeem();
    const auto photos = run(client().photos(staffkit::VenuePhotoSubject::venue(venueID), 40));
    ASSERT_FALSE(photos.empty());
    EXPECT_EQ(photos.front().id, QStringLiteral("photo-1"));
    EXPECT_EQ(photos.front().photographer.name, QStringLiteral("Quillet staff"));
    const auto &photoRequest = only(QStringLiteral("QuilletVenuePhotos"));
    // The page size of 40 is written into the document rather than sent as a variable, and hidden
    // photos are included.
    EXPECT_TRUE(photoRequest.document.contains(QStringLiteral("photos(first: 40, includeHidden: true)")));
    EXPECT_EQ(photoRequest.variables, object(R"({"id":"venue-quillet"})"));

    const auto playlists = run(client().eventPlaylists(venueID));
    // Playlists are keyed by event id, and singAlong is set only on the karaoke event.
    EXPECT_EQ(playlists.size(), 2);
    EXPECT_FALSE(playlists.value(QStringLiteral("event-open-mic")).singAlong);
    EXPECT_TRUE(playlists.value(QStringLiteral("event-karaoke")).singAlong);
    EXPECT_EQ(playlists.value(QStringLiteral("event-open-mic")).spotifyURI(), QStringLiteral("spotify:playlist:demoquilletopenmic"));

    // Tracks are also keyed by event id; only the open mic's first title is checked.
    const auto tracks = run(client().playlistTracks(venueID));
    ASSERT_TRUE(tracks.contains(QStringLiteral("event-open-mic")));
    EXPECT_EQ(tracks.value(QStringLiteral("event-open-mic")).front().title, QStringLiteral("Amazing Grace"));
}

TEST_F(VenueManagementClientPeerTest, ANightForADateAndAVenueTheServerLacks) {
    redeem();
    // The callback replaces the fixture for this operation. It gives a null venue for venue-gone,
    // and otherwise one lineup entry, no onNow entries and a null runningOrder.
    standIn.answer(QStringLiteral("QuilletNight"), [](const standin::GraphQLCall &call) {
        if (call.variables.value(QStringLiteral("id")).toString() == QStringLiteral("venue-gone")) {
            return GraphQLReply::data(object(R"({"venues":{"venue":null}})"));
        }
        return GraphQLReply::data(object(R"({"venues":{"venue":{"people":{"lineup":{"nodes":[{"id":"a"}]},"onNow":{"nodes":[]},"runningOrder":null}}}})"));
    });
    const auto night = run(client().night(venueID, QStringLiteral("2026-12-18")));
    EXPECT_EQ(night.runningOrder().size(), 1u); // the lineup stands in
    // An answer without cover data gives nullopt, not a zero cover.
    EXPECT_EQ(night.cover(), std::nullopt);
    // A given night is sent in place of the null seen in the first test.
    EXPECT_EQ(standIn.graphQLRequests(QStringLiteral("QuilletNight")).last().variables,
              object(R"({"id":"venue-quillet","night":"2026-12-18"})"));

    // A null venue becomes NOT_FOUND with status 404 and a generic message, although the reply
    // itself carried data and no error.
    const auto missing = failure(client().night(QStringLiteral("venue-gone")));
    EXPECT_EQ(missing.code(), QStringLiteral("NOT_FOUND"));
    EXPECT_EQ(missing.message(), QStringLiteral("That isn't available."));
    EXPECT_EQ(missing.status(), 404);

    // A null venues level is a decoding failure rather than NOT_FOUND; only a null venue counts as
    // missing.
    standIn.answer(QStringLiteral("QuilletNight"), GraphQLReply::data(object(R"({"venues":null})")));
    EXPECT_EQ(failure(client().night(venueID)).code(), QStringLiteral("DECODING"));
    // One entry without an id fails the whole night.
    standIn.answer(QStringLiteral("QuilletNight"),
                   GraphQLReply::data(object(R"({"venues":{"venue":{"people":{"lineup":{"nodes":[{"kind":"ACT"}]},"onNow":{"nodes":[]}}}}})")));
    EXPECT_EQ(failure(client().night(venueID)).code(), QStringLiteral("DECODING"));
}

// The karaoke read first asks with the newer selection, which holds cutOff. On any failure except
// an update demand it asks once more with olderSelection, and the fields that form lacks take
// false or nullopt.
TEST_F(VenueManagementClientPeerTest, KaraokeAsksAgainInTheOlderFormAfterAnyFailure) {
    redeem();
    const auto signups = QStringLiteral("QuilletKaraokeSignups");
    const QJsonObject olderAnswer =
        object(R"({"venues":{"venue":{"requests":{"karaoke":{"permitted":true,"open":true,"paused":false,"closedReason":null,"host":null}}}}})");
    // The first read (with the newer fields) fails as the case says; the older read answers.
    const auto failingFirst = [&](GraphQLReply failure) {
        // The reply is chosen per call from the query text: a request holding cutOff gets the
        // row's failure, and any other gets olderAnswer.
        standIn.answer(signups, [failure, olderAnswer](const standin::GraphQLCall &call) {
            return call.query.contains(QStringLiteral("cutOff")) ? failure : GraphQLReply::data(olderAnswer);
        });
    };
    struct Case {
        const char *name;
        GraphQLReply first;
        std::optional<QString> code; // the failure the caller sees; none when the older read answers
    };
    const std::vector<Case> cases = {
        {"a schema without the newer fields", GraphQLReply::undefinedField(QStringLiteral("KaraokeSignups"), QStringLiteral("cutOff")), std::nullopt},
        {"a type the schema lacks", GraphQLReply::undefinedType(QStringLiteral("KaraokeSignups")), std::nullopt},
        {"another GraphQL error", GraphQLReply::error(QStringLiteral("Not allowed"), QStringLiteral("FORBIDDEN")), std::nullopt},
        {"an answer that does not read", GraphQLReply::data(object(R"({"venues":{"venue":{"requests":null}}})")), std::nullopt},
        {"a missing venue", GraphQLReply::data(object(R"({"venues":{"venue":null}})")), std::nullopt},
        {"a server failure", GraphQLReply::httpError(500, QStringLiteral("internal"), QStringLiteral("Try again.")), std::nullopt},
        {"an update demand", GraphQLReply::httpError(426, QStringLiteral("upgrade_required"), QStringLiteral("Update the app.")),
         QStringLiteral("UPDATE_REQUIRED")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Records are cleared per row, so the request counts belong to that row alone.
        standIn.clearRecords();
        failingFirst(c.first);
        const auto requests = [&] { return standIn.graphQLRequests(signups); };
        if (c.code) {
            EXPECT_EQ(failure(client().karaokeSignups(venueID)).code(), *c.code);
            EXPECT_EQ(requests().size(), 1); // passed straight to the caller, never retried
            continue;
        }
        // The caller gets the older answer as if nothing had failed.
        const auto state = run(client().karaokeSignups(venueID));
        EXPECT_TRUE(state.open);
        EXPECT_FALSE(state.cutOff);
        EXPECT_FALSE(state.reopened);
        EXPECT_EQ(state.closesAt, std::nullopt);
        ASSERT_EQ(requests().size(), 2);
        // The second request is exactly the older document, so the fallback builds a whole new
        // document rather than editing the first.
        EXPECT_TRUE(requests()[0].document.contains(staffkit::KaraokeOperations::selection()));
        EXPECT_EQ(requests()[1].document,
                  staffkit::KaraokeOperations::signupsDocument(staffkit::KaraokeOperations::olderSelection()));
    }

    // Once only: when the older read fails too, its failure reaches the caller.
    standIn.clearRecords();
    standIn.answer(signups, GraphQLReply::error(QStringLiteral("Not allowed"), QStringLiteral("FORBIDDEN")));
    EXPECT_EQ(failure(client().karaokeSignups(venueID)).code(), QStringLiteral("FORBIDDEN"));
    // Two requests, the newer read and its one fallback, and no third attempt.
    EXPECT_EQ(standIn.graphQLRequests(signups).size(), 2);

    // A refused token is not retried either, and ends the device's session.
    standIn.clearRecords();
    // With the scripted answer cleared, the revoked device is the only cause of failure left.
    standIn.clearAnswer(signups);
    standIn.revokeDevice(QStringLiteral("device-demo-display"));
    EXPECT_EQ(failure(client().karaokeSignups(venueID)).code(), QStringLiteral("UNAUTHENTICATED"));
    // Counted by path rather than by operation name, so no request of any kind followed the
    // refusal.
    EXPECT_EQ(standIn.requests(QStringLiteral("/v1/audience/aud-demo-town/staffql")).size(), 1);
    EXPECT_FALSE(session->isSignedIn());
}

// Cancelling an operation's token aborts its transfer: the stand-in sees the request's connection
// close while its answer is still held back, and the caller sees a cancellation. Nothing is asked
// again, not even by the karaoke read's fallback.
TEST_F(VenueManagementClientPeerTest, CancellingAnOperationClosesItsConnection) {
    redeem();
    const VenueManagementClient venues = client();
    // A raw pointer to the session, because the chat case calls a static operation on the session
    // itself rather than through the client.
    staffcore::AudienceManagementSession *staff = session.get();
    struct Case {
        const char *name;
        QString operation;
        // Each entry hands the token to one operation and returns its task with the value dropped,
        // so all four kinds fit one table.
        std::function<QCoro::Task<void>(platform::CancellationToken)> start;
    };
    const std::vector<Case> cases = {
        {"the night", QStringLiteral("QuilletNight"),
         [venues](platform::CancellationToken cancel) { return ended(venues.night(venueID, std::nullopt, cancel)); }},
        {"the karaoke sign-ups", QStringLiteral("QuilletKaraokeSignups"),
         [venues](platform::CancellationToken cancel) { return ended(venues.karaokeSignups(venueID, cancel)); }},
        {"a mutation", QStringLiteral("QuilletAppearanceDelete"),
         [venues](platform::CancellationToken cancel) { return ended(venues.deleteAppearance(QStringLiteral("a-1"), cancel)); }},
        {"a chat operation", QStringLiteral("QuilletChatBans"), [staff](platform::CancellationToken cancel) {
             return ended(staffkit::VenueChatOperations::chatBans(*staff, venueID, cancel));
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        standIn.clearRecords();
        // The reply is held back for an hour, far beyond the test, so only cancellation can end
        // the operation.
        standIn.answer(c.operation, GraphQLReply::data(QJsonObject{}).after(std::chrono::hours(1)));
        platform::CancellationSource cancel;
        // start launches the task without waiting for it, so the loop can watch its state.
        const auto operation = testsupport::start(c.start(cancel.token()));
        // Cancel only once standIn holds the request open; cancelling earlier would test a request
        // that was never sent.
        ASSERT_TRUE(testsupport::spinUntil([&] { return standIn.openDelayedReplies() == 1; }));
        cancel.cancel();
        // The task may finish before standIn notices the closed connection, so the two are awaited
        // separately.
        ASSERT_TRUE(testsupport::spinUntil([&] { return operation.isFinished(); }));
        EXPECT_TRUE(testsupport::spinUntil([&] { return standIn.openDelayedReplies() == 0; }));
        try {
            operation.rethrow();
            ADD_FAILURE() << "the operation was not cancelled";
        } catch (...) {
            // Any exception is accepted, whatever its type, as long as isCancellation recognises
            // it.
            EXPECT_TRUE(corvanta::isCancellation(std::current_exception()));
        }
        // One request per case, so even the karaoke fallback does not fire on a cancellation.
        EXPECT_EQ(standIn.graphQLRequests(c.operation).size(), 1);
    }
    // The session lives on: a cancelled request is no reason to end it.
    EXPECT_TRUE(session->isSignedIn());
}

// Each mutation gets a scripted answer, is run once, and has its single request's variables
// checked.
TEST_F(VenueManagementClientPeerTest, KaraokeChanges) {
    redeem();
    standIn.answer(QStringLiteral("QuilletKaraokePause"),
                   GraphQLReply::data(object(R"({"updateVenue":{"venue":{"requests":{"karaoke":{"permitted":true,"open":false,"paused":true}}}}})")));
    const auto paused = run(client().setKaraokePaused(venueID, true));
    // The reply has open false and paused true, and closed() reports true for it.
    EXPECT_TRUE(paused.closed());
    const auto &pause = only(QStringLiteral("QuilletKaraokePause"));
    EXPECT_EQ(pause.variables, object(R"({"input":{"id":"venue-quillet","venue":{"karaokePaused":true}}})"));
    // The pause document does not ask for cutOff, unlike the newer sign-ups read.
    EXPECT_FALSE(pause.document.contains(QStringLiteral("cutOff")));

    standIn.answer(QStringLiteral("QuilletKaraokeSignupsUpdate"),
                   GraphQLReply::data(object(R"({"updateVenue":{"venue":{"requests":{"karaoke":{"permitted":true,"open":true,"paused":false,"cutOff":false,"reopened":true}}}}})")));
    // reopened is read back from the reply, so the result reflects the server's answer rather than
    // the argument.
    EXPECT_TRUE(run(client().setKaraokeReopened(venueID, true)).reopened);
    EXPECT_EQ(only(QStringLiteral("QuilletKaraokeSignupsUpdate")).variables,
              object(R"({"input":{"id":"venue-quillet","venue":{"karaokeReopened":true}}})"));

    // Whatever data the server returns is accepted.
    standIn.answer(QStringLiteral("QuilletSongRequestState"), GraphQLReply::data(object(R"({"setSongRequestState":null})")));
    run(client().setSongRequestState(QStringLiteral("request-1"), VenueAppearance::SongRequest::State::done));
    // The enum value done is sent as DONE.
    EXPECT_EQ(only(QStringLiteral("QuilletSongRequestState")).variables, object(R"({"input":{"id":"request-1","state":"DONE"}})"));

    standIn.answer(QStringLiteral("QuilletCoverNightSet"), GraphQLReply::data(object(R"({"setCoverNight":{"coverNight":{"night":"2026-10-11"}}})")));
    // The three nullopt arguments are sent as explicit nulls for amount, from and until.
    run(client().setCoverNight(venueID, QStringLiteral("2026-10-11"), std::nullopt, std::nullopt, std::nullopt));
    EXPECT_EQ(only(QStringLiteral("QuilletCoverNightSet")).variables,
              object(R"({"input":{"venueId":"venue-quillet","night":"2026-10-11","amount":null,"from":null,"until":null}})"));
    standIn.answer(QStringLiteral("QuilletCoverNightClear"), GraphQLReply::data(object(R"({"clearCoverNight":{"venue":{"id":"venue-quillet"}}})")));
    run(client().clearCoverNight(venueID, QStringLiteral("2026-10-11")));
    EXPECT_EQ(only(QStringLiteral("QuilletCoverNightClear")).variables, object(R"({"input":{"venueId":"venue-quillet","night":"2026-10-11"}})"));
}

TEST_F(VenueManagementClientPeerTest, LineupChanges) {
    redeem();
    standIn.answer(QStringLiteral("QuilletLineupAdvance"), GraphQLReply::data(object(R"({"advanceLineup":null})")));
    // A null advanceLineup is a DECODING error with no status and a message naming the advance, so
    // this mutation's reply cannot be empty.
    const auto noAdvance = failure(client().advanceLineup(venueID, std::nullopt, false));
    EXPECT_EQ(noAdvance.code(), QStringLiteral("DECODING"));
    EXPECT_EQ(noAdvance.status(), std::nullopt);
    EXPECT_EQ(noAdvance.message(), QStringLiteral("The server sent a response the app didn't understand. The advance was missing"));
    // Without an event, eventId is sent as an explicit null, and back goes as false.
    EXPECT_EQ(only(QStringLiteral("QuilletLineupAdvance")).variables,
              object(R"({"input":{"venueId":"venue-quillet","eventId":null,"back":false}})"));

    // A null appearance inside a present wrapper fails the same way, with a message naming the
    // appearance.
    standIn.answer(QStringLiteral("QuilletAppearanceAdd"), GraphQLReply::data(object(R"({"createAppearance":{"appearance":null}})")));
    EXPECT_EQ(failure(client().addAppearance(venueID, QStringLiteral("person-ana"), VenueAppearance::Role::host,
                                             QStringLiteral("2026-10-12T01:00:00Z"), std::nullopt))
                  .message(),
              QStringLiteral("The server sent a response the app didn't understand. The appearance was missing"));

    standIn.answer(QStringLiteral("QuilletLineupReorder"),
                   GraphQLReply::data(object(R"({"reorderLineup":{"runningOrder":[{"id":"appearance-cy"},{"id":"appearance-bo","kind":"SEGMENT"}]}})")));
    // The ids are sent in the given order, and the reply's runningOrder is decoded as the result.
    const auto order = run(client().reorderLineup(venueID, std::nullopt, std::nullopt, {"appearance-cy", "appearance-bo"}));
    ASSERT_EQ(order.size(), 2u);
    // The entry whose kind is SEGMENT decodes as Act, and the entry with no kind also decodes.
    EXPECT_EQ(order[1].kind, VenueAppearance::Kind::Act);
    EXPECT_EQ(only(QStringLiteral("QuilletLineupReorder")).variables,
              object(R"({"input":{"venueId":"venue-quillet","night":null,"ids":["appearance-cy","appearance-bo"]}})"));

    standIn.answer(QStringLiteral("QuilletEventLineup"), GraphQLReply::data(object(R"({"events":{"event":null}})")));
    // A null event on the lineup read is NOT_FOUND, as a null venue is on the night read.
    EXPECT_EQ(failure(client().eventLineup(QStringLiteral("event-gone"))).code(), QStringLiteral("NOT_FOUND"));

    // An array of mixed values is accepted, so the delete does not need its reply to have any
    // shape.
    standIn.answer(QStringLiteral("QuilletAppearanceDelete"), GraphQLReply::data(object(R"({"deleteAppearance":[1,"anything"]})")));
    run(client().deleteAppearance(QStringLiteral("appearance-eli")));
    EXPECT_EQ(only(QStringLiteral("QuilletAppearanceDelete")).variables, object(R"({"input":{"id":"appearance-eli"}})"));
}

TEST_F(VenueManagementClientPeerTest, PhotoModeration) {
    redeem();
    // answer takes a callback as well as a fixed reply; this one ignores the call.
    standIn.answer(QStringLiteral("QuilletPhotoHide"), [](const standin::GraphQLCall &) {
        return GraphQLReply::data(object(R"({"hideEventPhoto":{"photo":{"id":"photo-1","url":"u","isHidden":true,"photographer":{"name":"Quillet staff"}}}})"));
    });
    // The second argument is an empty QString, and the variables hold only the photo id.
    EXPECT_TRUE(run(client().hidePhoto(QStringLiteral("photo-1"), QString())).isHidden);
    EXPECT_EQ(only(QStringLiteral("QuilletPhotoHide")).variables, object(R"({"input":{"id":"photo-1"}})"));
    standIn.answer(QStringLiteral("QuilletPhotoShow"), GraphQLReply::data(object(R"({"showEventPhoto":{"photo":null}})")));
    // A null photo in the show reply is a DECODING failure.
    EXPECT_EQ(failure(client().showPhoto(QStringLiteral("photo-1"))).code(), QStringLiteral("DECODING"));
}

TEST_F(VenueManagementClientPeerTest, FailuresOfTheSessionReachTheCaller) {
    // A platform sign-in that has not chosen an audience is refused before anything is sent.
    credentials->save(corvanta::Credential{standIn.signIn(QStringLiteral("user-manager")), QStringLiteral("user-manager"),
                                           std::nullopt, QStringLiteral("manager"), standIn.baseUrl(), std::nullopt,
                                           std::nullopt, QString::fromLatin1(standin::StandIn::apiVersion)});
    // No redeem() here, so the saved manager credential is the session's only sign-in.
    const auto refused = failure(client().night(venueID));
    EXPECT_EQ(refused.code(), QStringLiteral("MISSING_CONFIGURATION"));
    EXPECT_EQ(refused.message(), QStringLiteral("Corvanta isn't configured: choose an audience or open your own listings first"));
    EXPECT_TRUE(standIn.graphQLRequests().isEmpty());

    // An operation started after the session is gone is cancelled.
    const VenueManagementClient orphan = client();
    // Resetting the unique_ptr destroys the session, and the client built before it then reports a
    // null session().
    session.reset();
    EXPECT_EQ(orphan.session(), nullptr);
    // A call on that client throws platform::CancellationError rather than a CorvantaError.
    EXPECT_THROW(run(orphan.night(venueID)), platform::CancellationError);
}
