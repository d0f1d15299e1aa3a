/*
 * Checks the StaffKit venue operations exactly: each test builds GraphQL document strings,
 * variable objects or decoded responses from the operation classes and compares them with literal
 * text or expected values. Documents are compared as exact strings. Variables are compared only
 * after both sides pass through json::write, so spacing and key order in the expected literals
 * don't matter. Decoding tests feed JSON through testsupport::data into a Response::fromJson, then
 * into the static accessor that turns a response into a result or a CorvantaError. The karaoke
 * tests also check which failures let the sign-up read fall back to its older selection.
 */
#include "StaffKitServices/KaraokeSignups.h"
#include "StaffKitServices/LineupChanges.h"
#include "StaffKitServices/VenueCoverNightOperations.h"
#include "StaffKitServices/VenueNightQuery.h"
#include "StaffKitServices/VenuePhotos.h"
#include "StaffKitServices/VenueWorkspaceOperations.h"

#include "AudienceCore/CorvantaError.h"
#include "platform/Cancellation.h"

#include <QJsonDocument>

#include "AudienceCore/testsupport/ExpectError.h"
#include "platform/testsupport/JsonText.h"

#include <gtest/gtest.h>

#include <exception>
#include <stdexcept>

using corvanta::CorvantaError;
using corvanta::GraphQLValue;
using corvanta::GraphQLVariables;
using staffkit::KaraokeOperations;
using staffkit::LineupChanges;
using staffkit::VenueAppearance;
using staffkit::VenueCoverNightOperations;
using staffkit::VenueNightQuery;
using staffkit::VenuePhotoOperations;
using staffkit::VenuePhotoSubject;
using staffkit::VenueWorkspace;
using staffkit::VenueWorkspaceOperations;

namespace {

// Appearance field list that the night, lineup and karaoke expectations splice in wherever an
// appearance, a lineup node or a karaoke host is selected. A change to the fields the operations
// request must be mirrored here, or every one of those exact matches fails at once.
const QString A = QStringLiteral(
    "id kind role title position startTiming endTiming state startsAt endsAt wentOnAt cameOffAt person { id name "
    "avatarUrl } people { nodes { id name avatarUrl } } event { id name startAt } songRequest { id title artist singer "
    "note state requesterName }");

// Variables as the request body writes them: sorted keys, compact.
QByteArray written(const GraphQLVariables &variables) {
    // Going through corvanta::toJson means the comparison also covers how each GraphQLValue
    // becomes JSON, so a std::nullopt argument must appear as an explicit null wherever the
    // operation keeps its key.
    return json::write(corvanta::toJson(variables));
}

// Normalises an expected JSON literal into the same writer's output, so literals may use any
// spacing or key order. A literal that fails to parse, or whose top level is not an object,
// becomes an empty object, so a typo shows up as a mismatch rather than a crash.
QByteArray compact(const char *text) {
    return json::write(QJsonDocument::fromJson(QByteArray(text)).object());
}

using testsupport::data;

// Runs f and hands back the CorvantaError it throws, so a test can inspect its code, message and
// status; what happens when f throws something else or nothing is left to the test support helper.
template<typename F>
CorvantaError caught(F &&f) {
    return testsupport::expectCorvantaError(std::forward<F>(f));
}

} // namespace

// Pins the night query exactly, including its newlines and two-space indentation, and reuses A for
// all five people lists so they can't drift apart.
TEST(VenueOperationsTest, NightDocumentByteForByte) {
    // Cover charge selection used only inside tickets.cover.charge.
    const QString C = QStringLiteral("amount { cents currency } total { cents currency } payable night from until override");
    const QString expected = QStringLiteral("query QuilletNight($id: ID!, $night: ISO8601Date) {\n"
                                            "  venues {\n"
                                            "    venue(id: $id) {\n"
                                            "      tickets { cover { charge(night: $night) { ") +
                             C + QStringLiteral(" } nights { night coverCents from until } } }\n") +
                             QStringLiteral("      people {\n        lineup(night: $night) { nodes { ") + A +
                             QStringLiteral(" } }\n        onNow { nodes { ") + A +
                             QStringLiteral(" } }\n        runningOrder(night: $night) { nodes { ") + A +
                             QStringLiteral(" } }\n        onStage { ") + A + QStringLiteral(" }\n        upNext { ") + A +
                             QStringLiteral(" }\n      }\n    }\n  }\n}");
    const QString document = VenueNightQuery::document();
    EXPECT_EQ(document, expected);
    // The extra checks repeat the exact match in pieces so a failure says what kind of difference
    // appeared. Thirteen newlines, one after each opening or closing line except the final brace,
    // give the 14 parts counted below.
    EXPECT_EQ(document.size(), 1702);
    EXPECT_TRUE(document.startsWith(QStringLiteral("query QuilletNight(")));
    EXPECT_TRUE(document.endsWith(QStringLiteral("}")));
    EXPECT_EQ(document.split(u'\n').size(), 14);
    EXPECT_FALSE(document.contains(u'\t'));
}

// The night key is always written: a missing night becomes JSON null rather than being dropped,
// and a supplied night is passed through without any format check.
TEST(VenueOperationsTest, NightVariablesKeepTheNightKey) {
    EXPECT_EQ(written(VenueNightQuery::variables(QStringLiteral("v1"), std::nullopt)), compact(R"({"id":"v1","night":null})"));
    EXPECT_EQ(written(VenueNightQuery::variables(QStringLiteral("v1"), QStringLiteral("2026-12-18"))),
              compact(R"({"id":"v1","night":"2026-12-18"})"));
    // Sent unchanged, whatever its form.
    EXPECT_EQ(written(VenueNightQuery::variables(QStringLiteral("v1"), QStringLiteral("18/12/2026"))),
              compact(R"({"id":"v1","night":"18/12/2026"})"));
}

// A null venue becomes a NOT_FOUND error with status 404 and a fixed user-facing message. A null
// or absent venues wrapper fails decoding itself, so the two cases reach callers as different
// errors.
TEST(VenueOperationsTest, NightAnswers) {
    const auto error = caught([] { VenueNightQuery::night(VenueNightQuery::Response::fromJson(data(R"({"venues":{"venue":null}})"))); });
    EXPECT_EQ(error.code(), QStringLiteral("NOT_FOUND"));
    EXPECT_EQ(error.message(), QStringLiteral("That isn't available."));
    EXPECT_EQ(error.status(), 404);
    EXPECT_THROW(VenueNightQuery::Response::fromJson(data(R"({"venues":null})")), json::DecodingError);
    EXPECT_THROW(VenueNightQuery::Response::fromJson(data(R"({})")), json::DecodingError);
    // An empty venue object still decodes, giving no cover and an empty lineup, so both fields are
    // optional in the response.
    const auto bare = VenueNightQuery::night(VenueNightQuery::Response::fromJson(data(R"({"venues":{"venue":{}}})")));
    EXPECT_EQ(bare.cover(), std::nullopt);
    EXPECT_TRUE(bare.lineup().empty());
}

// The flag selects between two queries: true gives QuilletVenues with the full VenueWorkspace
// selection, false gives QuilletVenueList with a short fixed field list.
TEST(VenueOperationsTest, WorkspaceDocuments) {
    const QString detailed = VenueWorkspaceOperations::venuesDocument(true);
    EXPECT_EQ(detailed, QStringLiteral("query QuilletVenues { me { cover { doorVenues { nodes { ") + VenueWorkspace::selection() +
                            QStringLiteral(" } } } } }"));
    // The selection starts with these fields and contains a newline after locale, so the detailed
    // document spans lines even though its wrapper is written on one.
    EXPECT_TRUE(detailed.startsWith(QStringLiteral(
        "query QuilletVenues { me { cover { doorVenues { nodes { id name description point photoUrl locale { id name }\n")));
    // Eight closing braces follow the rsvp block: five come from the wrapper above and three close
    // blocks opened inside the selection itself.
    EXPECT_TRUE(detailed.endsWith(QStringLiteral("rsvp { counts { going interested } }") + QStringLiteral(" }").repeated(8)));
    EXPECT_EQ(VenueWorkspaceOperations::venuesDocument(false),
              QStringLiteral("query QuilletVenueList { me { cover { doorVenues { nodes { id name description point photoUrl "
                             "bannerUrl locale { id name } profile { address } } } } } }"));
    // The single-venue read reuses the same selection, so both reads decode into the same
    // VenueWorkspace shape.
    EXPECT_EQ(VenueWorkspaceOperations::venueDocument(),
              QStringLiteral("query QuilletVenue($id: ID!) { venues { venue(id: $id) { ") + VenueWorkspace::selection() +
                  QStringLiteral(" } } }"));
    EXPECT_EQ(written(VenueWorkspaceOperations::idVariables(QStringLiteral("v1"))), compact(R"({"id":"v1"})"));
    // Only upcoming events are read, each with its playlist tracks; the id pairs the tracks with
    // their event.
    EXPECT_EQ(VenueWorkspaceOperations::playlistTracksDocument(),
              QStringLiteral("query QuilletPlaylistTracks($id: ID!) {\n  venues { venue(id: $id) { events { upcoming { nodes "
                             "{ id playlist { tracks { uri title artist durationMs } } } } } } }\n}"));
    EXPECT_EQ(VenueWorkspaceOperations::eventPlaylistsDocument(),
              QStringLiteral("query QuilletEventPlaylists($id: ID!) {\n  venues { venue(id: $id) { events { upcoming { nodes "
                             "{ id playlist { url uri provider shuffle } karaoke { singAlong } tags { facet } } } } } }\n}"));
    // The update returns the venue with the full selection, so the caller can replace its copy
    // with the server's answer.
    EXPECT_EQ(VenueWorkspaceOperations::updateVenueDocument(),
              QStringLiteral("mutation QuilletUpdateVenue($input: VenueUpdateInput!) {\n  updateVenue(input: $input) { venue { ") +
                  VenueWorkspace::selection() + QStringLiteral(" } }\n}"));
}

TEST(VenueOperationsTest, VenueListAnswers) {
    using R = VenueWorkspaceOperations::VenuesResponse;
    // A null or absent me gives an empty list rather than an error. Once me is present, a missing
    // cover or a null doorVenues fails decoding.
    EXPECT_TRUE(VenueWorkspaceOperations::venues(R::fromJson(data(R"({"me":null})"))).empty());
    EXPECT_TRUE(VenueWorkspaceOperations::venues(R::fromJson(data(R"({})"))).empty());
    EXPECT_THROW(R::fromJson(data(R"({"me":{"cover":{"doorVenues":null}}})")), json::DecodingError);
    EXPECT_THROW(R::fromJson(data(R"({"me":{}})")), json::DecodingError);
    // One venue with a null locale fails the list.
    EXPECT_THROW(R::fromJson(data(R"({"me":{"cover":{"doorVenues":{"nodes":[
        {"id":"a","locale":{"id":"l"}},{"id":"b","locale":null}]}}}})")), json::DecodingError);
    // Nodes keep the server's order ("b" before "a"), and an empty locale object is enough to
    // decode.
    const auto two = VenueWorkspaceOperations::venues(R::fromJson(data(R"({"me":{"cover":{"doorVenues":{"nodes":[
        {"id":"b","locale":{}},{"id":"a","locale":{}}]}}}})")));
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].id, QStringLiteral("b"));
    // A null venue decodes to an empty optional here, unlike the night read, which turns it into
    // NOT_FOUND.
    EXPECT_EQ(VenueWorkspaceOperations::VenueResponse::fromJson(data(R"({"venues":{"venue":null}})")).venue, std::nullopt);
    EXPECT_THROW(VenueWorkspaceOperations::VenueResponse::fromJson(data(R"({"venues":null})")), json::DecodingError);
}

TEST(VenueOperationsTest, PlaylistTrackAnswers) {
    using R = VenueWorkspaceOperations::PlaylistTracksResponse;
    // The result maps event id to tracks. Events with a null playlist, null tracks or an empty
    // track list get no key, so only "e1" remains.
    EXPECT_TRUE(VenueWorkspaceOperations::playlistTracks(R::fromJson(data(R"({"venues":{"venue":null}})"))).isEmpty());
    const auto map = VenueWorkspaceOperations::playlistTracks(R::fromJson(data(R"({"venues":{"venue":{"events":{"upcoming":{"nodes":[
        {"id":"empty","playlist":{"tracks":[]}},
        {"id":"none","playlist":null},
        {"id":"untracked","playlist":{"tracks":null}},
        {"id":"e1","playlist":{"tracks":[{"uri":"spotify:track:1","title":"One"},{"uri":"spotify:track:2","title":"Two","artist":"B"},
                                         {"uri":"spotify:track:3","title":"Three","durationMs":1000}]}},
        {"id":"e1","playlist":{"tracks":[{"uri":"spotify:track:9","title":"Later"}]}}]}}}}})")));
    EXPECT_EQ(map.keys(), QStringList{"e1"});
    // "e1" appears twice and keeps the three tracks of its first node, not the single "Later"
    // track. Artist and durationMs are optional per track.
    ASSERT_EQ(map.value("e1").size(), 3u);
    EXPECT_EQ(map.value("e1")[0].title, QStringLiteral("One"));
    EXPECT_EQ(map.value("e1")[2].durationMs, 1000);
    // Each of these fails the whole decode: events without upcoming, a node without an id, and a
    // track without a title.
    for (const char *broken : {R"({"venues":{"venue":{"events":{}}}})",
                               R"({"venues":{"venue":{"events":{"upcoming":{"nodes":[{"playlist":null}]}}}}})",
                               R"({"venues":{"venue":{"events":{"upcoming":{"nodes":[{"id":"e","playlist":{"tracks":[{"uri":"u"}]}}]}}}}})"}) {
        SCOPED_TRACE(broken);
        EXPECT_THROW(R::fromJson(data(broken)), json::DecodingError);
    }
}

TEST(VenueOperationsTest, EventPlaylistAnswersAndSingAlong) {
    using R = VenueWorkspaceOperations::EventPlaylistsResponse;
    // Sing-along is true when karaoke.singAlong is true or a tag's facet is exactly "sing_along".
    // The match is case-sensitive ("Sing_Along" doesn't count), and the playlist's own singAlong
    // field is ignored.
    const auto map = VenueWorkspaceOperations::eventPlaylists(R::fromJson(data(R"({"venues":{"venue":{"events":{"upcoming":{"nodes":[
        {"id":"karaoke","playlist":{"url":"u1","shuffle":false},"karaoke":{"singAlong":true},"tags":null},
        {"id":"tagged","playlist":{"url":"u2"},"karaoke":{"singAlong":false},"tags":[{"facet":"genre"},{"facet":"sing_along"}]},
        {"id":"capitals","playlist":{"url":"u3","provider":"apple"},"tags":[{"facet":"genre"},{"facet":"Sing_Along"}]},
        {"id":"no-playlist","playlist":null,"karaoke":{"singAlong":true}},
        {"id":"plain","playlist":{"url":"u4","singAlong":true},"karaoke":{"singAlong":null},"tags":[{"facet":null}]},
        {"id":"karaoke","playlist":{"url":"later"}}]}}}}})")));
    // Six nodes give four entries: the null playlist is dropped and the second "karaoke" node
    // loses to the first.
    EXPECT_EQ(map.size(), 4);
    EXPECT_TRUE(map.value("karaoke").singAlong);
    EXPECT_FALSE(map.value("karaoke").shuffle);
    EXPECT_EQ(map.value("karaoke").url, QStringLiteral("u1")); // the first of a repeated id
    EXPECT_TRUE(map.value("tagged").singAlong);
    EXPECT_FALSE(map.value("capitals").singAlong);
    EXPECT_EQ(map.value("capitals").provider, QStringLiteral("apple"));
    EXPECT_FALSE(map.contains("no-playlist"));
    // The rule's answer replaces what the playlist itself said.
    EXPECT_FALSE(map.value("plain").singAlong);
    // A missing provider defaults to "spotify" and a missing shuffle defaults to true. Null tags
    // and a null facet are both accepted.
    EXPECT_EQ(map.value("plain").provider, QStringLiteral("spotify"));
    EXPECT_TRUE(map.value("plain").shuffle);
    EXPECT_TRUE(VenueWorkspaceOperations::eventPlaylists(R::fromJson(data(R"({"venues":{"venue":null}})"))).isEmpty());
    // A playlist without a url fails decoding even though url is the only required field shown.
    EXPECT_THROW(R::fromJson(data(R"({"venues":{"venue":{"events":{"upcoming":{"nodes":[{"id":"e","playlist":{"uri":"x"}}]}}}}})")),
                 json::DecodingError);
}

TEST(VenueOperationsTest, UpdateVenueInput) {
    using staffkit::SocialLinkInput;
    // Name, description and website are always written, even as empty strings. Social links, phone
    // and photo are written only when given, and nullopt leaves their keys out.
    EXPECT_EQ(written(VenueWorkspaceOperations::updateVenueVariables(QStringLiteral("v"), QStringLiteral("Room"), QStringLiteral("Small"),
                                                                     QStringLiteral("https://room.example"), std::nullopt,
                                                                     std::nullopt, std::nullopt)),
              compact(R"({"input":{"id":"v","venue":{"name":"Room","description":"Small","website":"https://room.example"}}})"));
    // An empty link vector is not nullopt: it writes socialLinks as [], which differs from leaving
    // the key out.
    EXPECT_EQ(written(VenueWorkspaceOperations::updateVenueVariables(QStringLiteral("v"), QString(), QString(), QString(),
                                                                     std::vector<SocialLinkInput>{}, std::nullopt, std::nullopt)),
              compact(R"({"input":{"id":"v","venue":{"name":"","description":"","website":"","socialLinks":[]}}})"));
    // Links keep their given order and are written with the keys provider and handle.
    const std::vector<SocialLinkInput> links{{QStringLiteral("tiktok"), QStringLiteral("b")}, {QStringLiteral("instagram"), QStringLiteral("c")}};
    EXPECT_EQ(written(VenueWorkspaceOperations::updateVenueVariables(QStringLiteral("v"), QStringLiteral("n"), QStringLiteral("d"),
                                                                     QStringLiteral("w"), links, QStringLiteral("+1"),
                                                                     QStringLiteral("https://p.example/a.png"))),
              compact(R"({"input":{"id":"v","venue":{"name":"n","description":"d","website":"w","phone":"+1",
                  "photo":"https://p.example/a.png",
                  "socialLinks":[{"provider":"tiktok","handle":"b"},{"provider":"instagram","handle":"c"}]}}})"));
    // Both a null payload and a null venue fail decoding, so a successful update always carries
    // the venue.
    EXPECT_THROW(VenueWorkspaceOperations::UpdateVenueResponse::fromJson(data(R"({"updateVenue":null})")), json::DecodingError);
    EXPECT_THROW(VenueWorkspaceOperations::UpdateVenueResponse::fromJson(data(R"({"updateVenue":{"venue":null}})")), json::DecodingError);
}

TEST(VenueOperationsTest, LineupDocuments) {
    // Adding an appearance and adding a lineup entry send the same field and input type under
    // different operation names.
    EXPECT_EQ(LineupChanges::addAppearanceDocument(),
              QStringLiteral("mutation QuilletAppearanceAdd($input: AppearanceCreateInput!) {\n  createAppearance(input: $input) "
                             "{ appearance { ") + A + QStringLiteral(" } }\n}"));
    EXPECT_EQ(LineupChanges::addLineupEntryDocument(),
              QStringLiteral("mutation QuilletLineupEntryAdd($input: AppearanceCreateInput!) {\n  createAppearance(input: $input) "
                             "{ appearance { ") + A + QStringLiteral(" } }\n}"));
    // One advance returns the new on-stage act, the next act and the whole running order, so a
    // single response can refresh all three views.
    EXPECT_EQ(LineupChanges::advanceDocument(),
              QStringLiteral("mutation QuilletLineupAdvance($input: LineupAdvanceInput!) {\n  advanceLineup(input: $input) {\n"
                             "    onStage { ") + A + QStringLiteral(" } upNext { ") + A + QStringLiteral(" } runningOrder { ") + A +
                  QStringLiteral(" }\n  }\n}"));
    EXPECT_EQ(LineupChanges::eventLineupDocument(),
              QStringLiteral("query QuilletEventLineup($id: ID!) {\n  events { event(id: $id) { people { runningOrder { nodes { ") + A +
                  QStringLiteral(" } } } } }\n}"));
    EXPECT_EQ(LineupChanges::reorderDocument(),
              QStringLiteral("mutation QuilletLineupReorder($input: LineupReorderInput!) {\n  reorderLineup(input: $input) { "
                             "runningOrder { ") + A + QStringLiteral(" } }\n}"));
    EXPECT_EQ(LineupChanges::updateAppearanceDocument(),
              QStringLiteral("mutation QuilletAppearanceUpdate($input: AppearanceUpdateInput!) {\n  updateAppearance(input: $input) "
                             "{ appearance { ") + A + QStringLiteral(" } }\n}"));
    // Delete asks only for the id and is written on one line, unlike the other lineup mutations.
    EXPECT_EQ(LineupChanges::deleteAppearanceDocument(),
              QStringLiteral("mutation QuilletAppearanceDelete($input: AppearanceDeleteInput!) { deleteAppearance(input: $input) "
                             "{ appearance { id } } }"));
}

TEST(VenueOperationsTest, LineupInputs) {
    struct Case {
        const char *name;
        GraphQLVariables variables;
        const char *expected;
    };
    // Free-form fields passed unchanged by the entry-add and update cases below.
    const GraphQLValue::Object fields{{QStringLiteral("title"), GraphQLValue("Break")}, {QStringLiteral("kind"), GraphQLValue("INTERMISSION")}};
    // Points to watch: endsAt and eventId stay as null when missing; Role::host writes "HOST"
    // while Role{"BARTENDER"} writes its raw text. Reorder keeps night as null but drops eventId
    // entirely when nullopt, and keeps the ids in the order given.
    const std::vector<Case> cases = {
        {"add without an end", LineupChanges::addAppearanceVariables("v", "p", VenueAppearance::Role::host, "2026-12-19T02:00:00Z", std::nullopt),
         R"({"input":{"venueId":"v","appearance":{"personId":"p","role":"HOST","startsAt":"2026-12-19T02:00:00Z","endsAt":null}}})"},
        {"add with an end", LineupChanges::addAppearanceVariables("v", "p", VenueAppearance::Role{"BARTENDER"}, "s", QStringLiteral("e")),
         R"({"input":{"venueId":"v","appearance":{"personId":"p","role":"BARTENDER","startsAt":"s","endsAt":"e"}}})"},
        {"entry add passes the fields as given", LineupChanges::addLineupEntryVariables("v", fields),
         R"({"input":{"venueId":"v","appearance":{"title":"Break","kind":"INTERMISSION"}}})"},
        {"advance without an event", LineupChanges::advanceVariables("v", std::nullopt, false),
         R"({"input":{"venueId":"v","eventId":null,"back":false}})"},
        {"step back in an event", LineupChanges::advanceVariables("v", QStringLiteral("e"), true),
         R"({"input":{"venueId":"v","eventId":"e","back":true}})"},
        {"event lineup", LineupChanges::eventLineupVariables("e"), R"({"id":"e"})"},
        {"reorder without night or event", LineupChanges::reorderVariables("v", std::nullopt, std::nullopt, {}),
         R"({"input":{"venueId":"v","night":null,"ids":[]}})"},
        {"reorder in an event", LineupChanges::reorderVariables("v", QStringLiteral("2026-12-18"), QStringLiteral("e"), {"b", "a"}),
         R"({"input":{"venueId":"v","night":"2026-12-18","eventId":"e","ids":["b","a"]}})"},
        {"update", LineupChanges::updateAppearanceVariables("a", fields),
         R"({"input":{"id":"a","appearance":{"title":"Break","kind":"INTERMISSION"}}})"},
        {"delete", LineupChanges::deleteAppearanceVariables("a"), R"({"input":{"id":"a"}})"},
    };
    for (const auto &c : cases) {
        // Names the failing case in the test output, since every case runs the same comparison.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(written(c.variables), compact(c.expected));
    }
}

TEST(VenueOperationsTest, LineupAnswers) {
    const auto missing = caught([] {
        // A present payload with a null appearance passes fromJson, and only the accessor rejects
        // it. It does so with a DECODING error that has no status and appends "The appearance was
        // missing" to the generic message.
        LineupChanges::appearance(LineupChanges::CreateResponse::fromJson(data(R"({"createAppearance":{"appearance":null}})")).appearance);
    });
    EXPECT_EQ(missing.code(), QStringLiteral("DECODING"));
    EXPECT_EQ(missing.status(), std::nullopt);
    EXPECT_EQ(missing.message(), QStringLiteral("The server sent a response the app didn't understand. The appearance was missing"));
    // A null createAppearance, by contrast, fails in fromJson itself.
    EXPECT_THROW(LineupChanges::CreateResponse::fromJson(data(R"({"createAppearance":null})")), json::DecodingError);
    EXPECT_EQ(LineupChanges::appearance(LineupChanges::UpdateResponse::fromJson(data(R"({"updateAppearance":{"appearance":{"id":"a"}}})")).appearance).id,
              QStringLiteral("a"));
    // A null advance payload gets the same kind of DECODING error, naming the advance.
    const auto noAdvance = caught([] { LineupChanges::advance(LineupChanges::AdvanceResponse::fromJson(data(R"({"advanceLineup":null})"))); });
    EXPECT_EQ(noAdvance.message(), QStringLiteral("The server sent a response the app didn't understand. The advance was missing"));
    const auto noEvent = caught([] {
        LineupChanges::eventLineup(LineupChanges::EventLineupResponse::fromJson(data(R"({"events":{"event":null}})")));
    });
    // A missing event is NOT_FOUND, while an event with null people fails decoding.
    EXPECT_EQ(noEvent.code(), QStringLiteral("NOT_FOUND"));
    EXPECT_EQ(noEvent.message(), QStringLiteral("That isn't available."));
    EXPECT_TRUE(LineupChanges::eventLineup(LineupChanges::EventLineupResponse::fromJson(
                                               data(R"({"events":{"event":{"people":{"runningOrder":{"nodes":[]}}}}})")))
                    .empty());
    EXPECT_THROW(LineupChanges::EventLineupResponse::fromJson(data(R"({"events":{"event":{"people":null}}})")), json::DecodingError);
    // The reorder payload returns runningOrder as a plain list rather than a nodes connection, in
    // the server's order.
    const auto order = LineupChanges::ReorderResponse::fromJson(data(R"({"reorderLineup":{"runningOrder":[{"id":"b"},{"id":"a"}]}})"));
    EXPECT_EQ(order.runningOrder[0].id, QStringLiteral("b"));
    EXPECT_THROW(LineupChanges::ReorderResponse::fromJson(data(R"({"reorderLineup":{"runningOrder":null}})")), json::DecodingError);
}

TEST(VenueOperationsTest, KaraokeDocumentsAndInputs) {
    const QString older = QStringLiteral("permitted open paused closedReason host { ") + A + QStringLiteral(" }");
    // The newer selection is the older one plus " cutOff reopened closesAt": 292 + 25 characters
    // gives 317.
    EXPECT_EQ(KaraokeOperations::olderSelection(), older);
    EXPECT_EQ(older.size(), 292);
    EXPECT_EQ(KaraokeOperations::selection(), older + QStringLiteral(" cutOff reopened closesAt"));
    EXPECT_EQ(KaraokeOperations::selection().size(), 317);
    EXPECT_EQ(KaraokeOperations::signupsDocument(KaraokeOperations::selection()),
              QStringLiteral("query QuilletKaraokeSignups($id: ID!) {\n  venues { venue(id: $id) { requests { karaoke { ") +
                  KaraokeOperations::selection() + QStringLiteral(" } } } }\n}"));
    EXPECT_EQ(KaraokeOperations::reopenDocument(),
              QStringLiteral("mutation QuilletKaraokeSignupsUpdate($input: VenueUpdateInput!) {\n  updateVenue(input: $input) { "
                             "venue { requests { karaoke { ") + KaraokeOperations::selection() + QStringLiteral(" } } } }\n}"));
    // Pause requests only the older selection, while reopen uses the newer one, so the two
    // mutations decode from different field sets.
    EXPECT_EQ(KaraokeOperations::pauseDocument(),
              QStringLiteral("mutation QuilletKaraokePause($input: VenueUpdateInput!) {\n  updateVenue(input: $input) { venue { "
                             "requests { karaoke { ") + older + QStringLiteral(" } } } }\n}"));
    // A song request state change returns only the id and state.
    EXPECT_EQ(KaraokeOperations::songRequestStateDocument(),
              QStringLiteral("mutation QuilletSongRequestState($input: SongRequestSetStateInput!) {\n  setSongRequestState(input: "
                             "$input) { request { id state } }\n}"));
    EXPECT_EQ(VenueCoverNightOperations::setDocument(),
              QStringLiteral("mutation QuilletCoverNightSet($input: CoverNightSetInput!) { setCoverNight(input: $input) { "
                             "coverNight { night } } }"));
    EXPECT_EQ(VenueCoverNightOperations::clearDocument(),
              QStringLiteral("mutation QuilletCoverNightClear($input: CoverNightClearInput!) { clearCoverNight(input: $input) { "
                             "venue { id } } }"));

    struct Case {
        const char *name;
        GraphQLVariables variables;
        const char *expected;
    };
    const std::vector<Case> cases = {
        {"read", KaraokeOperations::signupsVariables("v"), R"({"id":"v"})"},
        {"not reopened", KaraokeOperations::reopenVariables("v", false), R"({"input":{"id":"v","venue":{"karaokeReopened":false}}})"},
        {"not paused", KaraokeOperations::pauseVariables("v", false), R"({"input":{"id":"v","venue":{"karaokePaused":false}}})"},
        {"paused", KaraokeOperations::pauseVariables("v", true), R"({"input":{"id":"v","venue":{"karaokePaused":true}}})"},
        {"song request", KaraokeOperations::songRequestStateVariables("r", VenueAppearance::SongRequest::State::done),
         R"({"input":{"id":"r","state":"DONE"}})"},
        {"cover without amount or hours", VenueCoverNightOperations::setVariables("v", "2026-12-18", std::nullopt, std::nullopt, std::nullopt),
         R"({"input":{"venueId":"v","night":"2026-12-18","amount":null,"from":null,"until":null}})"},
        {"cover with everything",
         VenueCoverNightOperations::setVariables("v", "2026-12-18", staffkit::Money(1500, "USD"), QStringLiteral("20:00"), QStringLiteral("02:00")),
         R"({"input":{"venueId":"v","night":"2026-12-18","amount":{"cents":1500,"currency":"USD"},"from":"20:00","until":"02:00"}})"},
        {"clear", VenueCoverNightOperations::clearVariables("v", "2026-12-18"), R"({"input":{"venueId":"v","night":"2026-12-18"}})"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(written(c.variables), compact(c.expected));
    }
}

TEST(VenueOperationsTest, KaraokeAnswers) {
    using R = KaraokeOperations::SignupsResponse;
    const auto noVenue = caught([] { KaraokeOperations::signups(R::fromJson(data(R"({"venues":{"venue":null}})"))); });
    EXPECT_EQ(noVenue.code(), QStringLiteral("NOT_FOUND"));
    const auto signups = KaraokeOperations::signups(
        R::fromJson(data(R"({"venues":{"venue":{"requests":{"karaoke":{"permitted":true,"open":true,"paused":true}}}}})")));
    // Permitted and open are both true, yet closed() reports true because paused is set.
    EXPECT_TRUE(signups.closed());
    // A null requests or karaoke object fails decoding rather than giving empty sign-ups.
    EXPECT_THROW(R::fromJson(data(R"({"venues":{"venue":{"requests":null}}})")), json::DecodingError);
    EXPECT_THROW(R::fromJson(data(R"({"venues":{"venue":{"requests":{"karaoke":null}}}})")), json::DecodingError);
    EXPECT_THROW(KaraokeOperations::UpdateResponse::fromJson(data(R"({"updateVenue":{"venue":null}})")), json::DecodingError);
}

// The sign-up read tries the older selection only when the server's schema lacks the newer fields.
TEST(VenueOperationsTest, KaraokeRetriesAfterAnyFailureButACancellationARefusalOrAnUpdateDemand) {
    // Builds an error that names a field missing from the schema; the code, when given, goes under
    // extensions.code.
    const auto graphQLError = [](std::optional<QString> code) {
        corvanta::GraphQLError error;
        error.message = QStringLiteral("Field 'cutOff' doesn't exist on type 'KaraokeSignups'");
        if (code) {
            error.extensions = GraphQLValue::Object{{QStringLiteral("code"), GraphQLValue(*code)}};
        }
        return error;
    };
    // Wraps any exception object, not only CorvantaError, so the fallback check can be fed foreign
    // failures as well.
    const auto failure = [](auto error) { return std::make_exception_ptr(std::move(error)); };
    struct Case {
        const char *name;
        std::exception_ptr failure;
        bool retries;
    };
    // Every failure retries except a cancellation (the platform's own or a cancelled transfer), an
    // unauthenticated refusal, a required update and an empty exception_ptr. A FORBIDDEN GraphQL
    // error still retries, but one UNAUTHENTICATED code among several errors blocks the retry.
    const std::vector<Case> cases = {
        {"undefined field", failure(CorvantaError::graphQL({graphQLError(QStringLiteral("undefinedField"))})), true},
        {"undefined type", failure(CorvantaError::graphQL({graphQLError(QStringLiteral("undefinedType"))})), true},
        {"a GraphQL error without a code", failure(CorvantaError::graphQL({graphQLError(std::nullopt)})), true},
        {"another GraphQL error", failure(CorvantaError::graphQL({graphQLError(QStringLiteral("FORBIDDEN"))})), true},
        {"decoding", failure(CorvantaError::decoding(QStringLiteral("bad"))), true},
        {"lost connection", failure(CorvantaError::network(platform::UrlError(platform::UrlError::NetworkConnectionLost))), true},
        {"not found", failure(CorvantaError::notFound()), true},
        {"no audience", failure(CorvantaError::missingConfiguration(QStringLiteral("choose an audience or open your own listings first"))), true},
        {"a failure of another kind", failure(std::runtime_error("boom")), true},
        {"the kit's cancellation", failure(platform::CancellationError()), false},
        {"cancelled transfer", failure(CorvantaError::network(platform::UrlError(platform::UrlError::Cancelled))), false},
        {"refused token", failure(CorvantaError::unauthenticated()), false},
        {"refused token in a GraphQL error", failure(CorvantaError::graphQL({graphQLError(QStringLiteral("UNAUTHENTICATED")), graphQLError(QStringLiteral("undefinedField"))})), false},
        {"update demanded", failure(CorvantaError::updateRequired(QStringLiteral("0.90.0"))), false},
        {"no failure", std::exception_ptr(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KaraokeOperations::retriesInOlderForm(c.failure), c.retries);
    }
}

TEST(VenueOperationsTest, PhotoDocumentsAndInputs) {
    // The subject picks the operation name and the root field. The count is inserted as written,
    // with zero and negative values kept, and hidden photos are always included.
    EXPECT_EQ(VenuePhotoOperations::photosDocument(VenuePhotoSubject::venue("v"), 40),
              QStringLiteral("query QuilletVenuePhotos($id: ID!) { venues { venue(id: $id) { photography { photos(first: 40, "
                             "includeHidden: true) { nodes { id url caption altText takenAt width height isHidden photographer { "
                             "name } event { id name } } } } } } }"));
    EXPECT_EQ(VenuePhotoOperations::photosDocument(VenuePhotoSubject::event("e"), 0),
              QStringLiteral("query QuilletEventPhotos($id: ID!) { events { event(id: $id) { photography { photos(first: 0, "
                             "includeHidden: true) { nodes { id url caption altText takenAt width height isHidden photographer { "
                             "name } event { id name } } } } } } }"));
    EXPECT_TRUE(VenuePhotoOperations::photosDocument(VenuePhotoSubject::venue("v"), -3).contains(QStringLiteral("photos(first: -3, ")));
    // Hide and show return the same photo fields as the list, so a changed photo can replace its
    // listed copy.
    EXPECT_EQ(VenuePhotoOperations::hideDocument(),
              QStringLiteral("mutation QuilletPhotoHide($input: EventPhotoHideInput!) { hideEventPhoto(input: $input) { photo { "
                             "id url caption altText takenAt width height isHidden photographer { name } event { id name } } } }"));
    EXPECT_EQ(VenuePhotoOperations::showDocument(),
              QStringLiteral("mutation QuilletPhotoShow($input: EventPhotoShowInput!) { showEventPhoto(input: $input) { photo { "
                             "id url caption altText takenAt width height isHidden photographer { name } event { id name } } } }"));
    EXPECT_EQ(written(VenuePhotoOperations::photosVariables(VenuePhotoSubject::event("e"))), compact(R"({"id":"e"})"));
    // A missing or empty reason leaves the key out, but a reason of one space is sent as is.
    EXPECT_EQ(written(VenuePhotoOperations::hideVariables("p", std::nullopt)), compact(R"({"input":{"id":"p"}})"));
    EXPECT_EQ(written(VenuePhotoOperations::hideVariables("p", QString())), compact(R"({"input":{"id":"p"}})"));
    EXPECT_EQ(written(VenuePhotoOperations::hideVariables("p", QStringLiteral(" "))), compact(R"({"input":{"id":"p","reason":" "}})"));
    EXPECT_EQ(written(VenuePhotoOperations::showVariables("p")), compact(R"({"input":{"id":"p"}})"));
    // A venue and an event with the same id differ in both equality and hash, so they can't
    // collide as keys.
    EXPECT_NE(VenuePhotoSubject::venue("x"), VenuePhotoSubject::event("x"));
    EXPECT_NE(qHash(VenuePhotoSubject::venue("x")), qHash(VenuePhotoSubject::event("x")));
}

TEST(VenueOperationsTest, PhotoAnswers) {
    using staffkit::VenueEventPhoto;
    // A null event decodes to nullopt, and an event whose name is null still decodes with an empty
    // name.
    const auto photos = VenuePhotoOperations::VenuePhotosResponse::fromJson(data(R"({"venues":{"venue":{"photography":{"photos":{"nodes":[
        {"id":"1","url":"u1","isHidden":false,"photographer":{"name":"Staff"},"event":null,"width":640,"height":480},
        {"id":"2","url":"u2","isHidden":true,"photographer":{"name":"Staff"},"event":{"id":"e","name":null}}]}}}}})")).photos;
    ASSERT_EQ(photos.size(), 2u);
    EXPECT_EQ(photos[0].event, std::nullopt);
    EXPECT_EQ(photos[0].width, 640);
    EXPECT_TRUE(photos[1].isHidden);
    EXPECT_EQ(photos[1].event, (VenueEventPhoto::Event{QStringLiteral("e"), std::nullopt}));
    EXPECT_NE(qHash(photos[0]), qHash(photos[1]));
    // A null venue or null photography gives an empty list rather than an error.
    EXPECT_TRUE(VenuePhotoOperations::VenuePhotosResponse::fromJson(data(R"({"venues":{"venue":null}})")).photos.empty());
    EXPECT_TRUE(VenuePhotoOperations::EventPhotosResponse::fromJson(data(R"({"events":{"event":{"photography":null}}})")).photos.empty());
    // Each fails decoding: null venues, photography without photos, photos without nodes, a null
    // or nameless photographer, a missing isHidden, and an event without an id.
    for (const char *broken : {
             R"({"venues":null})",
             R"({"venues":{"venue":{"photography":{}}}})",
             R"({"venues":{"venue":{"photography":{"photos":{}}}}})",
             R"({"venues":{"venue":{"photography":{"photos":{"nodes":[{"id":"1","url":"u","isHidden":false,"photographer":null}]}}}}})",
             R"({"venues":{"venue":{"photography":{"photos":{"nodes":[{"id":"1","url":"u","isHidden":false,"photographer":{}}]}}}}})",
             R"({"venues":{"venue":{"photography":{"photos":{"nodes":[{"id":"1","url":"u","photographer":{"name":"S"}}]}}}}})",
             R"({"venues":{"venue":{"photography":{"photos":{"nodes":[{"id":"1","url":"u","isHidden":false,"photographer":{"name":"S"},"event":{"name":"x"}}]}}}}})",
         }) {
        SCOPED_TRACE(broken);
        EXPECT_THROW(VenuePhotoOperations::VenuePhotosResponse::fromJson(data(broken)), json::DecodingError);
    }
    // A null payload or a null photo fails decoding for both hide and show.
    EXPECT_THROW(VenuePhotoOperations::HideResponse::fromJson(data(R"({"hideEventPhoto":null})")), json::DecodingError);
    EXPECT_THROW(VenuePhotoOperations::ShowResponse::fromJson(data(R"({"showEventPhoto":{"photo":null}})")), json::DecodingError);
}
