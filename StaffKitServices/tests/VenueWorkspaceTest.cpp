/*
 * Checks how a venue workspace is decoded from a JSON reply and what its accessors derive from it.
 * fullWorkspace, holding two events from event, is a reply known to decode. with and
 * withFirstEvent each change one value of it at a key path, so every variant differs from that
 * reply in exactly one place. The tests cover the fixed query selections, a full reading, required
 * fields whose loss fails the whole decode, the short list reading, absent levels and the merging
 * of social link edits.
 */
#include "StaffKitServices/VenueWorkspace.h"
#include "platform/testsupport/JsonText.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using staffkit::SocialLinkInput;
using staffkit::VenueWorkspace;

namespace {

using testsupport::object;

// Builds one event node with every selected field present. Only the id varies, so two calls give
// events that otherwise decode alike.
QJsonObject event(const char *id) {
    QJsonObject e = object(R"({"name":"Open Mic","description":null,"startAt":"2026-12-19T02:00:00Z","endAt":null,
        "isCanceled":false,"tags":[{"id":"t","name":"Open mic","color":"#F97316"}],"karaoke":null,"venue":{"name":"Room"},
        "tickets":{"url":null,"cover":{"cents":1000}},"bannerUrl":null,
        "people":{"lineup":{"nodes":[{"id":"p-ana","name":"Ana","avatarUrl":null}]}},
        "eventSeries":{"id":"s","name":"Open Mic"},"seriesOverride":false,"isFeatured":true,"occurrenceOn":null,
        "ping":{"count":3},"rsvp":{"counts":{"going":4,"interested":5}}})");
    e.insert("id", QString::fromLatin1(id));
    return e;
}

// A full workspace as QuilletVenues answers it.
QJsonObject fullWorkspace() {
    // The social link nodes hold two instagram entries, handles b then c, so picking the first
    // link of a provider can be observed. One node has a null url and another has none, and both
    // still decode.
    QJsonObject w = object(R"js({"id":"venue-1","name":"The Room","description":"Small","point":"POINT(1 2)","photoUrl":null,
        "locale":{"id":"loc","name":"Chicago"},
        "tickets":{"cover":{"canWorkDoor":true,"timeZone":"America/Chicago","from":"20:00","until":"02:00",
            "door":{"night":"2026-12-18","paidCount":42,"checkedInCount":37,"gross":{"cents":46200,"currency":"USD"}}}},
        "ping":{"count":128},"bannerUrl":"https://example.test/b.png",
        "profile":{"address":"1200 W Quill St","phone":"+1 312 555 0142","website":"https://room.example",
            "socialLinks":{"nodes":[{"provider":"tiktok","handle":"a","url":null},{"provider":"instagram","handle":"b"},
                                    {"provider":"instagram","handle":"c","url":"https://instagram.com/c"}]}},
        "activity":{"pinging":{"atLeast":20,"label":"20+"},"hereLastHour":{"atLeast":50,"label":"50+"}}})js");
    w.insert("upcomingEvents", QJsonObject{{"upcoming", QJsonObject{{"nodes", QJsonArray{event("e1"), event("e2")}}}}});
    return w;
}

// The DecodingError thrown by fromJson is not caught here, so EXPECT_THROW sees it.
VenueWorkspace read(const QJsonObject &workspace) {
    return VenueWorkspace::fromJson(json::Value(workspace));
}

// Sets a value at a path of keys, making the objects on the way.
QJsonObject with(QJsonObject object, QStringList path, const QJsonValue &value) {
    // Recurses one key per level. With {"tickets","cover","canWorkDoor"} it rebuilds tickets and
    // cover and changes only the last key. A missing or non-object level reads as an empty object
    // through toObject, so the path is created.
    const QString key = path.takeFirst();
    if (path.isEmpty()) {
        // QJsonValue::Undefined marks removal, which is kept apart from Null: a removed locale and
        // a null locale are separate cases below.
        if (value.isUndefined()) {
            object.remove(key);
        } else {
            object.insert(key, value);
        }
        return object;
    }
    // Each level is a modified copy put back into its parent, so the caller's base stays the same
    // for the next case.
    object.insert(key, with(object.value(key).toObject(), path, value));
    return object;
}

// Replaces the whole event list with one edited e1 and drops e2, so only the edited event is
// decoded.
QJsonObject withFirstEvent(const QString &key, const QJsonValue &value) {
    QJsonObject w = fullWorkspace();
    QJsonObject first = event("e1");
    if (value.isUndefined()) {
        first.remove(key);
    } else {
        first.insert(key, value);
    }
    w.insert("upcomingEvents", QJsonObject{{"upcoming", QJsonObject{{"nodes", QJsonArray{first}}}}});
    return w;
}

} // namespace

// The expected text includes the line breaks, so any reordering or spacing change in the selection
// fails here. The address check requires selection() to return a reference to one stored string.
TEST(VenueWorkspaceTest, SelectionIsTheFixedConcatenation) {
    const QString expected = QStringLiteral(
        "id name description point photoUrl locale { id name }\n"
        "tickets { cover { canWorkDoor timeZone from until door { night paidCount checkedInCount gross { cents currency } } } }\n"
        "ping { count } bannerUrl profile { address phone website socialLinks { nodes { provider handle url } } }\n"
        "activity { pinging { atLeast label } hereLastHour { atLeast label } }\n"
        "upcomingEvents: events { upcoming { nodes { "
        "id name description startAt endAt isCanceled tags { id name color }\n"
        "karaoke { providerName sessionCode ownSessionCode joinUrl } venue { name } tickets { url cover { cents } } bannerUrl\n"
        "people { lineup { nodes { id name avatarUrl } } } eventSeries { id name } seriesOverride isFeatured occurrenceOn ping { count }\n"
        "rsvp { counts { going interested } } } } }");
    EXPECT_EQ(VenueWorkspace::selection(), expected);
    EXPECT_EQ(&VenueWorkspace::selection(), &VenueWorkspace::selection()); // made once
    EXPECT_EQ(VenueWorkspace::shortSelection(),
              QStringLiteral("id name description point photoUrl bannerUrl locale { id name } profile { address }"));
}

TEST(VenueWorkspaceTest, ReadsAFullWorkspace) {
    const auto workspace = read(fullWorkspace());
    EXPECT_EQ(workspace.id, QStringLiteral("venue-1"));
    EXPECT_EQ(workspace.locale.name, QStringLiteral("Chicago"));
    // True for this reply. It stays true below when the event nodes are empty, and it is false for
    // the short reply that lacks these levels.
    EXPECT_TRUE(workspace.isDetailed());
    ASSERT_EQ(workspace.upcoming().size(), 2u);
    EXPECT_EQ(workspace.upcoming()[1].id, QStringLiteral("e2"));
    EXPECT_EQ(workspace.upcoming()[0].people().front().name, QStringLiteral("Ana"));
    EXPECT_EQ(workspace.upcoming()[0].coverCents(), 1000);
    EXPECT_TRUE(workspace.canWorkDoor());
    EXPECT_EQ(workspace.coverTimeZone(), QStringLiteral("America/Chicago"));
    EXPECT_EQ(workspace.coverFrom(), QStringLiteral("20:00"));
    EXPECT_EQ(workspace.coverUntil(), QStringLiteral("02:00"));
    ASSERT_TRUE(workspace.door());
    EXPECT_EQ(workspace.door()->night, QStringLiteral("2026-12-18"));
    EXPECT_EQ(workspace.door()->gross, staffkit::Money(46200, QStringLiteral("USD")));
    EXPECT_EQ(workspace.pingCount(), 128);
    EXPECT_EQ(workspace.phone(), QStringLiteral("+1 312 555 0142"));
    EXPECT_EQ(workspace.website(), QStringLiteral("https://room.example"));
    // The parentheses keep the initializer's comma out of the macro arguments. Equality needs both
    // the bound and the label to match.
    EXPECT_EQ(workspace.activity->hereLastHour, (staffkit::ApproximateCount{50, QStringLiteral("50+")}));
    // A VenueActivity built by hand with the same two counts must hash the same as the decoded
    // one.
    EXPECT_EQ(qHash(*workspace.activity), qHash(staffkit::VenueActivity{{20, QStringLiteral("20+")}, {50, QStringLiteral("50+")}}));
    // The first link of exactly that provider.
    EXPECT_EQ(workspace.instagram(), QStringLiteral("b"));
    EXPECT_EQ(workspace.tiktok(), QStringLiteral("a"));
}

// Each case removes, nulls or mistypes one field of a decodable reply, and each must throw rather
// than give a partial workspace. A level such as tickets.cover may itself be null, but once it is
// present its required fields must be too.
TEST(VenueWorkspaceTest, RequiredFieldsFailTheWholeWorkspace) {
    struct Case {
        const char *name;
        QJsonObject workspace;
    };
    const QJsonObject base = fullWorkspace();
    // The text "true" fails for canWorkDoor, so booleans are not read from strings. An empty
    // upcomingEvents object fails, while an empty nodes array decodes in AbsentLevelsReadAsAbsent.
    const std::vector<Case> cases = {
        {"no id", with(base, {"id"}, QJsonValue::Undefined)},
        {"null locale", with(base, {"locale"}, QJsonValue::Null)},
        {"no locale", with(base, {"locale"}, QJsonValue::Undefined)},
        {"cover without canWorkDoor", with(base, {"tickets", "cover", "canWorkDoor"}, QJsonValue::Undefined)},
        {"canWorkDoor as text", with(base, {"tickets", "cover", "canWorkDoor"}, "true")},
        {"door without night", with(base, {"tickets", "cover", "door", "night"}, QJsonValue::Undefined)},
        {"door without paidCount", with(base, {"tickets", "cover", "door", "paidCount"}, QJsonValue::Null)},
        {"door without checkedInCount", with(base, {"tickets", "cover", "door", "checkedInCount"}, QJsonValue::Undefined)},
        {"social link without provider", with(base, {"profile", "socialLinks"}, QJsonObject{{"nodes", QJsonArray{QJsonObject{{"handle", "x"}}}}})},
        {"social link without handle", with(base, {"profile", "socialLinks"}, QJsonObject{{"nodes", QJsonArray{QJsonObject{{"provider", "x"}}}}})},
        {"events connection without upcoming", with(base, {"upcomingEvents"}, QJsonObject{})},
        {"activity without a label", with(base, {"activity", "pinging", "label"}, QJsonValue::Undefined)},
        {"event without isCanceled", withFirstEvent("isCanceled", QJsonValue::Null)},
        {"event without seriesOverride", withFirstEvent("seriesOverride", QJsonValue::Undefined)},
        {"event people without lineup", withFirstEvent("people", QJsonObject{})},
        {"event rsvp counts without interested", withFirstEvent("rsvp", QJsonObject{{"counts", QJsonObject{{"going", 1}}}})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(read(c.workspace), json::DecodingError);
    }
}

// The reply holds only the shortSelection fields. A locale whose id and name are null still
// decodes. Each accessor for a level that was not fetched gives nullopt or false instead of
// throwing.
TEST(VenueWorkspaceTest, ShortListWorkspaceReadings) {
    const auto workspace = read(object(R"({"id":"v","name":"Room","description":null,"point":null,"photoUrl":null,
        "bannerUrl":null,"locale":{"id":null,"name":null},"profile":{"address":"1 Main St"}})"));
    EXPECT_TRUE(workspace.upcoming().empty());
    EXPECT_FALSE(workspace.isDetailed());
    EXPECT_FALSE(workspace.canWorkDoor());
    EXPECT_EQ(workspace.coverTimeZone(), std::nullopt);
    EXPECT_EQ(workspace.door(), std::nullopt);
    EXPECT_EQ(workspace.pingCount(), std::nullopt);
    EXPECT_EQ(workspace.phone(), std::nullopt);
    EXPECT_EQ(workspace.socialLinks(), std::nullopt);
    EXPECT_EQ(workspace.address(), QStringLiteral("1 Main St"));
    EXPECT_EQ(workspace.instagram(), std::nullopt);
}

TEST(VenueWorkspaceTest, AbsentLevelsReadAsAbsent) {
    // A null cover also makes canWorkDoor() false, since that flag is read from inside cover.
    const auto noCover = read(with(fullWorkspace(), {"tickets", "cover"}, QJsonValue::Null));
    EXPECT_EQ(noCover.cover(), std::nullopt);
    EXPECT_EQ(noCover.door(), std::nullopt);
    EXPECT_EQ(noCover.coverTimeZone(), std::nullopt);
    EXPECT_FALSE(noCover.canWorkDoor());

    const auto noEvents = read(with(fullWorkspace(), {"upcomingEvents", "upcoming", "nodes"}, QJsonArray{}));
    EXPECT_TRUE(noEvents.upcoming().empty());
    EXPECT_TRUE(noEvents.isDetailed());

    // ping and its count are optional separately: the object is present while the count reads as
    // nullopt.
    const auto noPing = read(with(fullWorkspace(), {"ping", "count"}, QJsonValue::Null));
    EXPECT_TRUE(noPing.ping.has_value());
    EXPECT_EQ(noPing.pingCount(), std::nullopt);

    // A provider written with a capital letter is another provider.
    const auto capital = read(with(fullWorkspace(), {"profile", "socialLinks"},
                                   QJsonObject{{"nodes", QJsonArray{QJsonObject{{"provider", "Instagram"}, {"handle", "x"}}}}}));
    EXPECT_EQ(capital.instagram(), std::nullopt);
}

TEST(VenueWorkspaceTest, SocialLinksReplacingEdits) {
    const auto workspace = read(with(fullWorkspace(), {"profile", "socialLinks"},
                                     QJsonObject{{"nodes", QJsonArray{QJsonObject{{"provider", "instagram"}, {"handle", "a"}},
                                                                      QJsonObject{{"provider", "tiktok"}, {"handle", "b"}}}}}));
    const auto link = [](const char *provider, const char *handle) {
        return SocialLinkInput{QString::fromLatin1(provider), QString::fromLatin1(handle)};
    };
    // The edited provider's old link is dropped and the new one is appended after the untouched
    // tiktok link, so edited providers move to the end.
    EXPECT_EQ(workspace.socialLinksReplacing({{QStringLiteral("instagram"), QStringLiteral("c")}}),
              (std::vector<SocialLinkInput>{link("tiktok", "b"), link("instagram", "c")}));
    // A handle that trims to empty removes the provider and adds nothing.
    EXPECT_EQ(workspace.socialLinksReplacing({{QStringLiteral("instagram"), QStringLiteral("   \n")}}),
              (std::vector<SocialLinkInput>{link("tiktok", "b")}));
    // New providers are appended in provider order, bluesky before x although x is listed first.
    // Surrounding whitespace is trimmed, and the leading @ stays.
    EXPECT_EQ(workspace.socialLinksReplacing({{QStringLiteral("x"), QStringLiteral(" @room ")}, {QStringLiteral("bluesky"), QStringLiteral("r")}}),
              (std::vector<SocialLinkInput>{link("instagram", "a"), link("tiktok", "b"), link("bluesky", "r"), link("x", "@room")}));
    EXPECT_EQ(workspace.socialLinksReplacing({}), (std::vector<SocialLinkInput>{link("instagram", "a"), link("tiktok", "b")}));
    // With no profile there are no links to start from, so no edits give an empty list.
    EXPECT_TRUE(read(with(fullWorkspace(), {"profile"}, QJsonValue::Null)).socialLinksReplacing({}).empty());

    // Repeats collapse into the first; a difference in case keeps both.
    EXPECT_EQ(SocialLinkInput::merge({link("x", "a"), link("x", "a"), link("y", "A")}, {{QStringLiteral("z"), {"A", "a"}}}),
              (std::vector<SocialLinkInput>{link("x", "a"), link("y", "A"), link("z", "A"), link("z", "a")}));
    // graphQLValue gives only provider and handle, and toJson turns that into a plain JSON object.
    EXPECT_EQ(corvanta::toJson({{QStringLiteral("link"), link("instagram", "a").graphQLValue()}}),
              (QJsonObject{{"link", QJsonObject{{"provider", "instagram"}, {"handle", "a"}}}}));
}
