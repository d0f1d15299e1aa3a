// The display's staff operations end to end against the local stand-in: each document goes over
// HTTP to the staff endpoint of the device's audience, with its variables, and the answer comes
// back as records; the slides manifest comes from the consumer web site's files.
#include "ChatFixtures.h"

#include "StaffKitServices/SharedLyricTiming.h"
#include "StaffKitServices/VenueChatOperations.h"
#include "StaffKitServices/VenueEventOperations.h"
#include "StaffKitServices/VenueMarqueeOperations.h"
#include "StaffKitServices/VenueNowPlaying.h"

#include "AudienceCore/CorvantaError.h"
#include "StaffKitCore/AudienceManagementSession.h"
#include "standin/StandIn.h"

#include "platform/Clock.h"
#include "platform/HttpServer.h"
#include "platform/Network.h"
#include "platform/SecretStore.h"
#include "platform/testsupport/Run.h"
#include "AudienceCore/testsupport/ExpectError.h"
#include "platform/testsupport/JsonText.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>

#include <gtest/gtest.h>

using namespace chatfixtures;
using corvanta::CorvantaError;
using staffkit::VenueChatOperations;
using staffkit::VenueEventOperations;
using staffkit::VenueMarqueeOperations;
using testsupport::run;

namespace {

// The venue id passed to every operation below; it appears verbatim as "venue-quillet" in the
// expected variables.
const QString quilletId = QStringLiteral("venue-quillet");

using testsupport::object;

// Runs the task through testsupport::failureOf and hands back the CorvantaError it ended with, for
// cases where the operation is expected to fail rather than to produce a value.
template<typename T>
CorvantaError operationFailure(QCoro::Task<T> task) {
    return testsupport::failureOf(std::move(task));
}

class VenueOperationsPeerTest : public ::testing::Test {
protected:
    // Fixtures are loaded before the server listens. The session is then built with environment
    // values that point its API URL at standIn's baseUrl and set the signed-out flag. Redeeming
    // the venue code runs to completion through run() before any test body starts.
    void SetUp() override {
        standIn.loadFixtures(QStringLiteral(CORVANTA_STANDIN_FIXTURES "/demo-venue"));
        // ASSERT_TRUE ends the test here if the server can't bind, so no test body runs against a
        // dead URL.
        ASSERT_TRUE(standIn.listen());
        session = staffcore::AudienceManagementSession::staff(
            corvanta::CorvantaEnvironment::production(), QStringLiteral("com.corvanta.quillet.display"),
            {{QStringLiteral("CV_UI_TEST_SIGNED_OUT"), QStringLiteral("1")},
             {QStringLiteral("CV_UI_TEST_API_URL"), standIn.baseUrl().toString()}},
            secrets, nullptr, clock);
        run(session->redeemVenueCode(QStringLiteral("DEMO-2026"), QStringLiteral("mac-studio-1")));
    }

    // The one request of the operation, checked to have gone to the device's staff endpoint.
    standin::RecordedRequest only(const QString &name) const {
        // EXPECT rather than ASSERT, so the test goes on. With no request, a default
        // RecordedRequest is returned, so the caller's comparisons fail instead of reading past an
        // empty list.
        const auto requests = standIn.graphQLRequests(name);
        EXPECT_EQ(requests.size(), 1) << name.toStdString();
        if (requests.isEmpty()) {
            return {};
        }
        // Only the first request's path is checked; the count check above covers any extra
        // request.
        EXPECT_EQ(requests.front().path, QStringLiteral("/v1/audience/aud-demo-town/staffql"));
        return requests.front();
    }

    // The same FakeClock is handed to standIn and to the session. Because it is declared before
    // standIn, it is initialized first, and that order must hold since standIn's initializer reads
    // it. endMessage later sends clock->now().
    std::shared_ptr<platform::FakeClock> clock = std::make_shared<platform::FakeClock>();
    std::shared_ptr<platform::InMemorySecretStore> secrets = std::make_shared<platform::InMemorySecretStore>();
    standin::StandIn standIn{clock};
    // Created in SetUp, so it is null until SetUp has run.
    std::unique_ptr<staffcore::AudienceManagementSession> session;
};

} // namespace

TEST_F(VenueOperationsPeerTest, ChatPagesAndThePinnedMessage) {
    // Two pages: the first without a cursor, the next with the first page's end cursor.
    standIn.answer(QStringLiteral("QuilletChat"), [](const standin::GraphQLCall &call) {
        // A null "after" marks the first page. That page says hasNextPage true with cursor
        // "cursor-1", and every later page says false with a null cursor.
        const bool first = call.variables.value(QStringLiteral("after")).isNull();
        const QJsonObject page{
            {QStringLiteral("edges"), QJsonArray{QJsonObject{{QStringLiteral("node"),
                                                              messageJson(first ? QStringLiteral("new") : QStringLiteral("old"))}}}},
            {QStringLiteral("pageInfo"), QJsonObject{{QStringLiteral("hasNextPage"), first},
                                                     {QStringLiteral("endCursor"), first ? QJsonValue(QStringLiteral("cursor-1"))
                                                                                         : QJsonValue(QJsonValue::Null)}}},
        };
        return standin::GraphQLReply::data(QJsonObject{{QStringLiteral("chat"), QJsonObject{{QStringLiteral("venueMessages"), page}}}});
    });
    QStringList seen;
    std::optional<QString> after;
    // Follows endCursor until hasNextPage is false; with the reply above, the loop runs exactly
    // twice and collects "new" then "old".
    for (;;) {
        const auto page = run(VenueChatOperations::chatMessages(*session, quilletId, after));
        for (const auto &m : page.messages()) {
            seen << m.id;
        }
        if (!page.pageInfo.hasNextPage) {
            break;
        }
        after = page.pageInfo.endCursor;
    }
    EXPECT_EQ(seen, (QStringList{"new", "old"}));
    const auto requests = standIn.graphQLRequests(QStringLiteral("QuilletChat"));
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].document, VenueChatOperations::chatDocument());
    // The first request sends "after" as an explicit null rather than leaving the key out.
    EXPECT_EQ(requests[0].variables, object(R"j({"id": "venue-quillet", "after": null})j"));
    EXPECT_EQ(requests[1].variables, object(R"j({"id": "venue-quillet", "after": "cursor-1"})j"));

    // The demo venue's pinned message, from the fixtures.
    const auto pinned = run(VenueChatOperations::pinnedMessage(*session, quilletId));
    ASSERT_TRUE(pinned);
    EXPECT_EQ(pinned->id, QStringLiteral("chat-welcome"));
    // only() also checks that exactly one pinned-message request was made and that it went to the
    // staff path.
    EXPECT_EQ(only(QStringLiteral("QuilletPinnedMessage")).variables, object(R"j({"id": "venue-quillet"})j"));

    // A null venue reads as no pinned message, while a venue object without its fields is a
    // decoding failure.
    standIn.answer(QStringLiteral("QuilletPinnedMessage"), standin::GraphQLReply::data(object(R"j({"venues": {"venue": null}})j")));
    EXPECT_EQ(run(VenueChatOperations::pinnedMessage(*session, QStringLiteral("elsewhere"))), std::nullopt);
    standIn.answer(QStringLiteral("QuilletPinnedMessage"), standin::GraphQLReply::data(object(R"j({"venues": {"venue": {}}})j")));
    EXPECT_EQ(operationFailure(VenueChatOperations::pinnedMessage(*session, quilletId)).code(), CorvantaError::Code::decoding);
}

TEST_F(VenueOperationsPeerTest, PostingEditingAndEndingMessages) {
    // The stand-in posts what it is sent, as the venue.
    standIn.answer(QStringLiteral("QuilletSendMessage"), [](const standin::GraphQLCall &call) {
        const auto input = call.variables.value(QStringLiteral("input")).toObject();
        const auto m = messageJson(QStringLiteral("posted-1"), QJsonObject{{QStringLiteral("message"), input.value(QStringLiteral("message"))},
                                                                            {QStringLiteral("kind"), input.value(QStringLiteral("kind"))},
                                                                            {QStringLiteral("title"), input.value(QStringLiteral("title"))},
                                                                            {QStringLiteral("postedAsVenue"), true}});
        return standin::GraphQLReply::data(
            QJsonObject{{QStringLiteral("sendChatMessage"), QJsonObject{{QStringLiteral("venueMessage"), m}}}});
    });
    // Both announcementTitle and title are set. The expected variables show kind ANNOUNCEMENT, the
    // title taken from announcementTitle, "not this one" dropped, and asVenue true and pinned
    // false sent by default.
    VenueChatOperations::Post post;
    post.message = QStringLiteral("Sign-ups close at ten");
    post.announcementTitle = QStringLiteral("Tonight");
    post.title = QStringLiteral("not this one");
    const auto sent = run(VenueChatOperations::sendMessage(*session, quilletId, post));
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->kind, QStringLiteral("ANNOUNCEMENT"));
    EXPECT_EQ(sent->title, QStringLiteral("Tonight"));
    const auto send = only(QStringLiteral("QuilletSendMessage"));
    EXPECT_EQ(send.document, VenueChatOperations::sendDocument());
    EXPECT_EQ(send.variables, object(R"j({"input": {"venueId": "venue-quillet", "message": "Sign-ups close at ten",
        "asVenue": true, "pinned": false, "kind": "ANNOUNCEMENT", "title": "Tonight"}})j"));

    standIn.answer(QStringLiteral("QuilletUpdateMessage"),
                   standin::GraphQLReply::data(object(R"j({"updateChatMessage": {"venueMessage": null}})j")));
    // A null venueMessage in the reply makes endMessage return nullopt. The endsAt it sends is the
    // fake clock's now, written in UTC with a Z suffix.
    EXPECT_EQ(run(VenueChatOperations::endMessage(*session, QStringLiteral("posted-1"), clock->now())), std::nullopt);
    EXPECT_EQ(only(QStringLiteral("QuilletUpdateMessage")).variables,
              object(R"j({"input": {"id": "posted-1", "endsAt": "2026-10-11T18:00:00Z"}})j"));
}

TEST_F(VenueOperationsPeerTest, TemplateMutationsAndBans) {
    standIn.answer(QStringLiteral("QuilletOperation"), [](const standin::GraphQLCall &call) {
        // Whatever the reply holds, a null payload included, the operation succeeds.
        const QString field = call.query.section(u'{', 1, 1).section(u'(', 0, 0).trimmed();
        return standin::GraphQLReply::data(QJsonObject{{field, QJsonValue::Null}});
    });
    // All eight calls are sent under the name QuilletOperation, so the one answer above serves
    // them all, and the order of the calls fixes the order of the recorded requests.
    run(VenueChatOperations::removeMessage(*session, QStringLiteral("m-1")));
    run(VenueChatOperations::pinMessage(*session, QStringLiteral("m-2"), true));
    run(VenueChatOperations::clearChat(*session, quilletId));
    run(VenueChatOperations::banFromChat(*session, quilletId, QStringLiteral("user-bo")));
    run(VenueChatOperations::unbanFromChat(*session, quilletId, QStringLiteral("user-bo")));
    run(VenueEventOperations::deleteEvent(*session, QStringLiteral("ev-1")));
    run(VenueEventOperations::deleteSeries(*session, QStringLiteral("series-1")));
    const corvanta::GraphQLValue::Object fields{{QStringLiteral("name"), corvanta::GraphQLValue("Open Mic")}};
    run(VenueEventOperations::saveSeries(*session, std::nullopt, quilletId, fields));

    const auto requests = standIn.graphQLRequests(QStringLiteral("QuilletOperation"));
    ASSERT_EQ(requests.size(), 8);
    // Documents come from the *Operation builders with empty ids or a fixed action, so the test
    // holds only while each document's text doesn't depend on those arguments. Saving a series
    // without an id sends both ownerVenueId and venueId set to the venue.
    const std::vector<std::pair<QString, QJsonObject>> expected = {
        {VenueChatOperations::removeMessageOperation(QStringLiteral("m-1")).document, object(R"j({"input": {"id": "m-1"}})j")},
        {VenueChatOperations::pinMessageOperation(QStringLiteral("m-2"), true).document,
         object(R"j({"input": {"id": "m-2", "pinned": true}})j")},
        {VenueChatOperations::clearChatOperation(quilletId).document, object(R"j({"input": {"venueId": "venue-quillet"}})j")},
        {VenueChatOperations::moderateOperation(quilletId, QString(), QString()).document,
         object(R"j({"input": {"venueId": "venue-quillet", "userId": "user-bo", "action": "BAN"}})j")},
        {VenueChatOperations::moderateOperation(quilletId, QString(), QString()).document,
         object(R"j({"input": {"venueId": "venue-quillet", "userId": "user-bo", "action": "UNBAN"}})j")},
        {VenueEventOperations::deleteEventOperation(QString()).document, object(R"j({"input": {"id": "ev-1"}})j")},
        {VenueEventOperations::deleteSeriesOperation(QString()).document, object(R"j({"input": {"id": "series-1"}})j")},
        {VenueEventOperations::saveSeriesOperation(std::nullopt, quilletId, fields).document,
         object(R"j({"input": {"eventSeries": {"name": "Open Mic", "ownerVenueId": "venue-quillet", "venueId": "venue-quillet"}}})j")},
    };
    // Checks, request by request and in call order, the operation type, the document and the
    // variables.
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].first.toStdString());
        EXPECT_EQ(requests[qsizetype(i)].operationType, QStringLiteral("mutation"));
        EXPECT_EQ(requests[qsizetype(i)].document, expected[i].first);
        EXPECT_EQ(requests[qsizetype(i)].variables, expected[i].second);
    }

    standIn.answer(QStringLiteral("QuilletChatBans"), standin::GraphQLReply::data(object(R"j({"chat": {"venueBans": {"nodes": [
        {"id": "ban-1", "user": {"id": "user-bo", "name": "Bo Okafor", "avatarUrl": null}, "createdAt": "2026-10-11T17:00:00Z",
         "expiresAt": null}]}}})j")));
    // The ban list is read from the nodes array, one record per node, with the user nested inside.
    const auto bans = run(VenueChatOperations::chatBans(*session, quilletId));
    ASSERT_EQ(bans.size(), 1u);
    EXPECT_EQ(bans[0].user.name, QStringLiteral("Bo Okafor"));
    // A GraphQL error reaches the caller as the platform's error, unchanged.
    standIn.answer(QStringLiteral("QuilletChatBans"), standin::GraphQLReply::error(QStringLiteral("Not allowed"), QStringLiteral("FORBIDDEN")));
    // The error list holds the single error with its message as the server sent it.
    const auto refused = operationFailure(VenueChatOperations::chatBans(*session, quilletId));
    ASSERT_EQ(refused.errors().size(), 1u);
    EXPECT_EQ(refused.errors()[0].message, QStringLiteral("Not allowed"));
}

TEST_F(VenueOperationsPeerTest, MarqueeSettingsAndSafetyPoster) {
    // The fixture venue's settings decode as {true, false}, and only() confirms the read went out
    // as a query.
    EXPECT_EQ(run(VenueMarqueeOperations::marqueeSettings(*session, quilletId)), (staffkit::VenueMarqueeSettings{true, false}));
    EXPECT_EQ(only(QStringLiteral("QuilletMarqueeSettings")).operationType, QStringLiteral("query"));

    const auto poster = run(VenueMarqueeOperations::safetyPoster(*session, quilletId));
    // The poster URL is resolved against standIn's base URL, not kept relative.
    EXPECT_EQ(poster, QUrl(standIn.baseUrl().toString() + QStringLiteral("/posters/safety.png")));

    // This answer is keyed by type and name, so it replaces only the mutation reply. The query and
    // the mutation share the name QuilletMarqueeSettings, so graphQLRequests by bare name returns
    // both, with the mutation second.
    standIn.answer(QStringLiteral("mutation QuilletMarqueeSettings"),
                   standin::GraphQLReply::data(object(R"j({"updateVenue": {"venue": {"marqueeSlogans": true, "adultVenue": true}}})j")));
    // Passing nullopt for the first setting sends only adultVenue in the venue patch, as the
    // checked variables show.
    EXPECT_EQ(run(VenueMarqueeOperations::updateMarqueeSettings(*session, quilletId, std::nullopt, true)),
              (staffkit::VenueMarqueeSettings{true, true}));
    const auto mutations = standIn.graphQLRequests(QStringLiteral("QuilletMarqueeSettings"));
    ASSERT_EQ(mutations.size(), 2);
    EXPECT_EQ(mutations[1].operationType, QStringLiteral("mutation"));
    EXPECT_EQ(mutations[1].variables, object(R"j({"input": {"id": "venue-quillet", "venue": {"adultVenue": true}}})j"));

    // A null venue is turned into a notFound error carrying status 404, not into empty settings.
    standIn.answer(QStringLiteral("query QuilletMarqueeSettings"), standin::GraphQLReply::data(object(R"j({"venues": {"venue": null}})j")));
    const auto missing = operationFailure(VenueMarqueeOperations::marqueeSettings(*session, QStringLiteral("elsewhere")));
    EXPECT_EQ(missing.code(), CorvantaError::Code::notFound);
    EXPECT_EQ(missing.status(), 404);
}

TEST_F(VenueOperationsPeerTest, SlidesManifestFromTheConsumerSite) {
    QNetworkAccessManager network;
    const QUrl manifest = standIn.baseUrl().resolved(QUrl(QStringLiteral("/marquee/slogans.json")));
    const auto slides = run(VenueMarqueeOperations::fetchSlides(network, manifest));
    // Four slides are read, the third marked adult; with settings {true, false}, three of them
    // stay visible.
    ASSERT_EQ(slides.size(), 4u);
    EXPECT_EQ(slides[2].id, QStringLiteral("last-call"));
    EXPECT_TRUE(slides[2].adult);
    const auto visible = staffkit::MarqueeSlide::visible(slides, staffkit::VenueMarqueeSettings{true, false});
    EXPECT_EQ(visible.size(), 3u);

    const QUrl absent = standIn.baseUrl().resolved(QUrl(QStringLiteral("/marquee/none.json")));
    // A manifest path the server doesn't have fails with notFound.
    EXPECT_EQ(operationFailure(VenueMarqueeOperations::fetchSlides(network, absent)).code(), CorvantaError::Code::notFound);

    // Only a 200 counts: an empty answer is not an empty manifest.
    platform::HttpServer site;
    ASSERT_TRUE(site.listen());
    // /empty answers 204 with no body. Every other path, /bad included, gets a 200 JSON body with
    // one slide.
    site.setHandler([](const platform::HttpRequest &request, platform::HttpResponder responder) {
        if (request.path == QStringLiteral("/empty")) {
            responder.send(platform::HttpReply{204, {}, {}});
        } else {
            responder.send(platform::HttpReply::json(200, R"j({"slides": [{"id": "a", "image": "a.png"}]})j"));
        }
    });
    // A 204 counts as notFound, not as a manifest with no slides.
    EXPECT_EQ(operationFailure(VenueMarqueeOperations::fetchSlides(network, site.baseUrl().resolved(QUrl(QStringLiteral("/empty"))))).code(),
              CorvantaError::Code::notFound);
    // On /bad the 200 body is decoded and throws json::DecodingError directly, not a
    // CorvantaError, so that body doesn't satisfy the slide decoder.
    EXPECT_THROW(run(VenueMarqueeOperations::fetchSlides(network, site.baseUrl().resolved(QUrl(QStringLiteral("/bad"))))),
                 json::DecodingError);
}

TEST_F(VenueOperationsPeerTest, NowPlayingReportsAndStops) {
    // No album and one up-next song, so the Next document is expected and the album key must be
    // absent.
    staffkit::VenueNowPlaying playing{QStringLiteral("Jolene"), QStringLiteral("Dolly Parton"), std::nullopt,
                                      QStringLiteral("https://i.scdn.co/image/ab67"), QStringLiteral("spotify-mac"),
                                      std::vector<staffkit::UpNextSong>{{QStringLiteral("9 to 5"), std::nullopt}}};
    // The default reply for this report decodes to nullopt.
    EXPECT_EQ(run(staffkit::VenueNowPlaying::reportNowPlaying(*session, playing)), std::nullopt);
    EXPECT_EQ(only(QStringLiteral("QuilletNowPlayingNext")).variables,
              object(R"j({"stopped": false, "title": "Jolene", "artist": "Dolly Parton",
                          "artworkUrl": "https://i.scdn.co/image/ab67", "source": "spotify-mac", "upNext": [{"title": "9 to 5"}]})j"));

    standIn.answer(QStringLiteral("QuilletNowPlaying"), standin::GraphQLReply::data(object(
        R"j({"reportNowPlaying": {"nowPlaying": {"title": "Jolene", "artist": null, "album": null, "artworkUrl": null, "source": null}}})j")));
    // Stopping passes nullopt, sends only stopped true with the plain document, and returns the
    // decoded echo with only its title set.
    EXPECT_EQ(run(staffkit::VenueNowPlaying::reportNowPlaying(*session, std::nullopt)),
              (staffkit::VenueNowPlaying{QStringLiteral("Jolene")}));
    const auto stop = only(QStringLiteral("QuilletNowPlaying"));
    EXPECT_EQ(stop.variables, object(R"j({"stopped": true})j"));
    // The whole request body is compared as bytes against the query and variables written with
    // escaped slashes, so both key order and escaping of the body are pinned.
    EXPECT_EQ(stop.body, json::write(QJsonObject{{QStringLiteral("query"), staffkit::VenueNowPlaying::reportDocument},
                                                 {QStringLiteral("variables"), object(R"j({"stopped": true})j")}},
                                     {.escapeSlashes = true}));
}

TEST_F(VenueOperationsPeerTest, SharedLyricTimingsFetchedAndReported) {
    // No stored timing gives nullopt. The ids list carries the bare track id, without the URI
    // prefix passed in.
    EXPECT_EQ(run(staffkit::SharedLyricTiming::fetch(*session, quilletId, QStringLiteral("spotify:track:4uLU6hMCjMI75M1A2tKUQC"))),
              std::nullopt);
    EXPECT_EQ(only(QStringLiteral("QuilletLyricTimings")).variables,
              object(R"j({"venue": "venue-quillet", "ids": ["4uLU6hMCjMI75M1A2tKUQC"]})j"));

    staffkit::SharedLyricTiming::Report report;
    report.trackId = QStringLiteral("spotify:track:4uLU6hMCjMI75M1A2tKUQC");
    report.title = QStringLiteral("Shenandoah");
    // An infinite length, a line holding only a space and matchedLines 40 exercise the cleanup
    // done before sending.
    report.length = std::numeric_limits<double>::infinity();
    report.lines = {{12.345, QStringLiteral("Oh Shenandoah")}, {15.0, QStringLiteral(" ")}, {18.5, QStringLiteral("I long to see you")}};
    report.matchedLines = 40;
    report.source = QStringLiteral("speech");
    const auto stored = run(staffkit::SharedLyricTiming::report(*session, report));
    // The stored record has the bare track id, drops the blank line (three lines become two), caps
    // matched at the two kept lines, and rounds 12.345 to 12.35.
    EXPECT_EQ(stored.spotifyTrackId, QStringLiteral("4uLU6hMCjMI75M1A2tKUQC"));
    EXPECT_EQ(stored.matchedLines, 2);
    ASSERT_EQ(stored.lines.size(), 2u);
    EXPECT_DOUBLE_EQ(stored.lines[0].time, 12.35);
    const auto sentVariables = only(QStringLiteral("QuilletLyricTiming")).variables;
    EXPECT_FALSE(sentVariables.contains(QStringLiteral("duration"))); // a length that is not finite is left out
    EXPECT_FALSE(sentVariables.contains(QStringLiteral("artist")));
    // The sent matched value is already 2, so the cap is applied before the request goes out.
    EXPECT_EQ(sentVariables.value(QStringLiteral("matched")), 2);
}

TEST_F(VenueOperationsPeerTest, EventsSeriesAndPeople) {
    const QJsonObject event = object(R"j({"id": "ev-1", "name": "Open Mic", "isCanceled": false, "seriesOverride": false,
        "venue": {"name": "The Quillet Room"}, "people": {"lineup": {"nodes": [{"id": "p-1", "name": "Ana"}]}}})j");
    standIn.answer(QStringLiteral("QuilletEvent"),
                   standin::GraphQLReply::data(QJsonObject{{QStringLiteral("events"), QJsonObject{{QStringLiteral("event"), event}}}}));
    const auto read = run(VenueEventOperations::event(*session, QStringLiteral("ev-1")));
    ASSERT_TRUE(read);
    // people() reads the lineup nodes, giving the single person.
    EXPECT_EQ(read->people().size(), 1u);

    standIn.answer(QStringLiteral("QuilletEventSave"), [event](const standin::GraphQLCall &call) {
        // Create and update share the operation name, so the reply picks its root field by whether
        // the query text mentions updateEvent.
        const bool update = call.query.contains(QStringLiteral("updateEvent"));
        return standin::GraphQLReply::data(QJsonObject{
            {update ? QStringLiteral("updateEvent") : QStringLiteral("createEvent"), QJsonObject{{QStringLiteral("event"), event}}}});
    });
    const corvanta::GraphQLValue::Object fields{{QStringLiteral("name"), corvanta::GraphQLValue("Open Mic")}};
    EXPECT_EQ(run(VenueEventOperations::saveEvent(*session, std::nullopt, quilletId, fields)).id, QStringLiteral("ev-1"));
    EXPECT_EQ(run(VenueEventOperations::saveEvent(*session, QStringLiteral("ev-1"), quilletId, fields)).id, QStringLiteral("ev-1"));
    const auto saves = standIn.graphQLRequests(QStringLiteral("QuilletEventSave"));
    ASSERT_EQ(saves.size(), 2);
    // Creating puts venueId inside the event. Updating sends the id beside the event and leaves
    // venueId out.
    EXPECT_EQ(saves[0].variables, object(R"j({"input": {"event": {"name": "Open Mic", "venueId": "venue-quillet"}}})j"));
    EXPECT_EQ(saves[1].variables, object(R"j({"input": {"id": "ev-1", "event": {"name": "Open Mic"}}})j"));

    // Both root fields null makes saveEvent fail with a decoding error whose message ends with
    // "The saved event was missing".
    standIn.answer(QStringLiteral("QuilletEventSave"),
                   standin::GraphQLReply::data(object(R"j({"createEvent": null, "updateEvent": null})j")));
    const auto missing = operationFailure(VenueEventOperations::saveEvent(*session, std::nullopt, quilletId, fields));
    EXPECT_EQ(missing.code(), CorvantaError::Code::decoding);
    EXPECT_TRUE(missing.message().endsWith(QStringLiteral("The saved event was missing")));

    standIn.answer(QStringLiteral("QuilletSeries"), standin::GraphQLReply::data(object(R"j({"events": null})j")));
    // A null events object reads as an empty series list, not as an error.
    EXPECT_TRUE(run(VenueEventOperations::series(*session, quilletId)).empty());

    standIn.answer(QStringLiteral("QuilletPeople"),
                   standin::GraphQLReply::data(object(R"j({"people": {"list": {"nodes": [{"id": "p-1", "name": "Ana"}]}}})j")));
    EXPECT_EQ(run(VenueEventOperations::people(*session)).size(), 1u);
    const auto people = only(QStringLiteral("QuilletPeople"));
    // The people query is sent with no variables key at all.
    EXPECT_FALSE(people.hasVariables);
}
