/*
 * Checks how chat messages, message pages, bans and event places decode from JSON, and the pure
 * rules on VenueChatMessage and ChatPromptFrame for announcements, prompt progress, time windows
 * and pin copies. Decoding tests start from messageJson, with keys merged in or dropped through
 * without(), so each case names only what differs from a complete message. failurePath turns a
 * thrown json::DecodingError into a dotted key path, which lets table rows state exactly where a
 * decode stopped. Rule tests are tables of inputs and expected results, each row labelled with
 * SCOPED_TRACE so a failure names its case.
 */
#include "ChatFixtures.h"

#include "StaffKitServices/EventPlace.h"
#include "StaffKitServices/VenueChatMessage.h"
#include "platform/testsupport/JsonText.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace chatfixtures;
using staffkit::ChatPromptFrame;
using staffkit::EventPlace;
using staffkit::SharedChatEvent;
using staffkit::VenueChatBan;
using staffkit::VenueChatMessage;
using staffkit::VenueChatPage;

namespace {

// Parses raw JSON text for cases written as literals rather than built from messageJson.
json::Value parse(const char *text) {
    return json::Value::parse(QByteArray(text));
}

using testsupport::object;

// Where the decode failed: the path of the failing key ("person.id"), or "ok".
template<typename T>
QString failurePath(const QJsonValue &value) {
    // Decodes and discards the result, since only a throw matters. For a missing key, the error
    // path stops at the enclosing object, so the key's name is cut from the detail text between
    // its first two double quotes and appended. For example, person {} gives the path [person],
    // the detail names id, and the result is person.id. For any other kind of error the path is
    // used as it stands, as with pinned given as text.
    try {
        (void)T::fromJson(json::Value(value));
        return QStringLiteral("ok");
    } catch (const json::DecodingError &error) {
        QStringList path = error.path();
        if (error.kind() == json::ErrorKind::KeyNotFound) {
            path.append(error.detail().section(u'"', 1, 1)); // the reader names the missing key
        }
        // pathText joins the parts in dotted form, with indexes in brackets, as in
        // edges[1].node.kind.
        return json::DecodingError::pathText(path);
    }
}

} // namespace

// Every key of the selection is given, plus one unknown key that must be ignored rather than fail
// the decode. Fields not set in the changes, such as message, name, sentAt and userId, come from
// messageJson's defaults.
TEST(VenueChatMessageDecoding, ReadsEveryFieldOfTheSelection) {
    const auto m = VenueChatMessage::fromJson(json::Value(messageJson(QStringLiteral("m-1"), object(R"j({
        "body": "long text", "endsAt": "2026-10-11T23:00:00Z", "role": "VENUE", "kind": "SPECIAL",
        "title": "Happy hour", "photoUrl": "https://pics.example/p.png", "pinned": true, "postedAsVenue": true,
        "automatic": true, "postedAsPerson": true, "person": {"id": "person-9"},
        "member": {"id": "member-1", "canModerate": true, "bannedAt": null},
        "event": {"id": "ev-1", "name": "Open mic", "startAt": "2026-10-11T20:00:00Z", "venue": {"name": "The Room"},
                  "bannerUrl": "https://pics.example/b.png"},
        "promptId": "prompt-1", "postedAsAudience": false,
        "prompt": {"id": "prompt-1", "kind": "TRIVIA", "text": "Which river?", "answer": "Shenandoah",
                   "revealAt": "2026-10-11T20:02:00Z", "shownAs": "CARD", "number": 2, "total": 5,
                   "nextAt": "2026-10-11T20:05:00Z"},
        "unknownKey": 42
    })j"))));
    EXPECT_EQ(m.id, QStringLiteral("m-1"));
    EXPECT_EQ(m.message, QStringLiteral("hello from m-1"));
    EXPECT_EQ(m.body, QStringLiteral("long text"));
    EXPECT_EQ(m.avatarUrl, QStringLiteral("https://pics.example/ana.png"));
    EXPECT_EQ(m.presence, QStringLiteral("HERE"));
    EXPECT_EQ(m.endsAt, QStringLiteral("2026-10-11T23:00:00Z"));
    EXPECT_EQ(m.name, QStringLiteral("Ana Reyes"));
    EXPECT_EQ(m.sentAt, QStringLiteral("2026-10-11T18:00:00Z"));
    EXPECT_EQ(m.userId, QStringLiteral("user-ana"));
    EXPECT_EQ(m.role, QStringLiteral("VENUE"));
    EXPECT_EQ(m.kind, QStringLiteral("SPECIAL"));
    EXPECT_EQ(m.title, QStringLiteral("Happy hour"));
    EXPECT_EQ(m.photoUrl, QStringLiteral("https://pics.example/p.png"));
    EXPECT_TRUE(m.pinned);
    EXPECT_TRUE(m.postedAsVenue);
    EXPECT_TRUE(m.postedAsPerson);
    EXPECT_EQ(m.personId, QStringLiteral("person-9"));
    EXPECT_TRUE(m.automatic);
    ASSERT_TRUE(m.member);
    // A null bannedAt decodes to nullopt.
    EXPECT_EQ(*m.member, (staffkit::AudienceChatMember{QStringLiteral("member-1"), true, std::nullopt}));
    // The event's nested venue name is read into the event record itself. The one key this JSON
    // leaves out stays nullopt.
    EXPECT_EQ(m.event, (SharedChatEvent{QStringLiteral("ev-1"), QStringLiteral("Open mic"),
                                        QStringLiteral("2026-10-11T20:00:00Z"), std::nullopt, QStringLiteral("The Room"),
                                        QStringLiteral("https://pics.example/b.png")}));
    ASSERT_TRUE(m.prompt);
    EXPECT_EQ(m.prompt->number, 2);
    EXPECT_EQ(m.prompt->total, 5);
    EXPECT_EQ(m.prompt->answer, QStringLiteral("Shenandoah"));
    EXPECT_EQ(m.promptId, QStringLiteral("prompt-1"));
    EXPECT_FALSE(m.postedAsAudience);
}

// postedAsAudience defaults to true only on a PROMPT message whose key is missing or null; an
// explicit false wins. automatic and postedAsPerson default to false, and null counts the same as
// a missing key.
TEST(VenueChatMessageDecoding, DefaultsOfTheFlagsWithoutAKey) {
    struct Case {
        const char *name;
        QJsonObject message;
        bool automatic;
        bool postedAsPerson;
        bool postedAsAudience;
    };
    // bare drops automatic and postedAsAudience so their defaults apply. The other cases add a
    // PROMPT kind, an explicit false or nulls on top of it.
    const QJsonObject bare = without(messageJson(QStringLiteral("m")), {"automatic", "postedAsAudience"});
    QJsonObject prompt = bare;
    prompt.insert(QStringLiteral("kind"), QStringLiteral("PROMPT"));
    QJsonObject promptSaysNo = prompt;
    promptSaysNo.insert(QStringLiteral("postedAsAudience"), false);
    QJsonObject nulls = bare;
    nulls.insert(QStringLiteral("automatic"), QJsonValue::Null);
    nulls.insert(QStringLiteral("postedAsPerson"), QJsonValue::Null);
    nulls.insert(QStringLiteral("postedAsAudience"), QJsonValue::Null);
    QJsonObject promptNull = nulls;
    promptNull.insert(QStringLiteral("kind"), QStringLiteral("PROMPT"));
    const std::vector<Case> cases = {
        {"text without the keys", bare, false, false, false},
        {"prompt without the keys", prompt, false, false, true},
        {"prompt saying false", promptSaysNo, false, false, false},
        {"nulls on a text", nulls, false, false, false},
        {"nulls on a prompt", promptNull, false, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto m = VenueChatMessage::fromJson(json::Value(c.message));
        EXPECT_EQ(m.automatic, c.automatic);
        EXPECT_EQ(m.postedAsPerson, c.postedAsPerson);
        EXPECT_EQ(m.postedAsAudience, c.postedAsAudience);
    }
}

// A null required key fails at that key just as a missing one does, and so does a key of the wrong
// type. Optional nested records may be absent or null, but once present their own required keys
// are enforced, so the path reaches inside them, as in event.venue.name.
TEST(VenueChatMessageDecoding, RequiredKeysAndNestedRecordsFailWithTheirPath) {
    struct Case {
        const char *name;
        QJsonObject message;
        const char *path; // "ok" when it decodes
    };
    QJsonObject nullMessage = messageJson(QStringLiteral("m"));
    nullMessage.insert(QStringLiteral("message"), QJsonValue::Null);
    QJsonObject wrongType = messageJson(QStringLiteral("m"));
    wrongType.insert(QStringLiteral("pinned"), QStringLiteral("yes"));
    const std::vector<Case> cases = {
        {"complete", messageJson(QStringLiteral("m")), "ok"},
        {"no id", without(messageJson(QStringLiteral("m")), {"id"}), "id"},
        {"null message", nullMessage, "message"},
        {"no sentAt", without(messageJson(QStringLiteral("m")), {"sentAt"}), "sentAt"},
        {"no userId", without(messageJson(QStringLiteral("m")), {"userId"}), "userId"},
        {"no kind", without(messageJson(QStringLiteral("m")), {"kind"}), "kind"},
        {"no pinned", without(messageJson(QStringLiteral("m")), {"pinned"}), "pinned"},
        {"no postedAsVenue", without(messageJson(QStringLiteral("m")), {"postedAsVenue"}), "postedAsVenue"},
        {"pinned is text", wrongType, "pinned"},
        // The first failing key in reading order is the one reported.
        {"no id and no kind", without(messageJson(QStringLiteral("m")), {"id", "kind"}), "id"},
        {"person with id", messageJson(QStringLiteral("m"), object(R"j({"person": {"id": "p"}})j")), "ok"},
        {"person without id", messageJson(QStringLiteral("m"), object(R"j({"person": {}})j")), "person.id"},
        {"null person", messageJson(QStringLiteral("m"), object(R"j({"person": null})j")), "ok"},
        {"event without venue", messageJson(QStringLiteral("m"), object(R"j({"event": {"id": "e"}})j")), "ok"},
        {"event venue without name",
         messageJson(QStringLiteral("m"), object(R"j({"event": {"id": "e", "venue": {}}})j")), "event.venue.name"},
        {"event without id", messageJson(QStringLiteral("m"), object(R"j({"event": {"name": "x"}})j")), "event.id"},
        {"prompt without text",
         messageJson(QStringLiteral("m"), object(R"j({"prompt": {"id": "p", "kind": "TRIVIA"}})j")), "prompt.text"},
        {"member without canModerate",
         messageJson(QStringLiteral("m"), object(R"j({"member": {"id": "u"}})j")), "member.canModerate"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The expected path is compared as text, so ok means the decode threw nothing at all.
        EXPECT_EQ(failurePath<VenueChatMessage>(c.message), QString::fromLatin1(c.path));
    }
}

TEST(VenueChatMessageDecoding, PersonAndSharedEventPlace) {
    // A message without person has no personId.
    EXPECT_EQ(message(QStringLiteral("m"), object(R"j({"person": {"id": "p-7"}})j")).personId, QStringLiteral("p-7"));
    EXPECT_EQ(message(QStringLiteral("m")).personId, std::nullopt);

    // An event without a venue decodes with an empty venueName rather than failing or staying
    // unset.
    const auto noVenue = message(QStringLiteral("m"), object(R"j({"event": {"id": "e"}})j"));
    ASSERT_TRUE(noVenue.event);
    EXPECT_EQ(noVenue.event->venueName, QString());
}

TEST(EventPlaceDecoding, NestedVenueAndCoverTimeZone) {
    struct Case {
        const char *name;
        const char *json;
        std::optional<EventPlace> expected; // none: the decode fails
    };
    // The cover time zone sits at venue.tickets.cover.timeZone, and a missing tickets or cover
    // gives nullopt. A null venue gives no venue id. A venue object without id, or a missing name,
    // fails the whole decode.
    const std::vector<Case> cases = {
        {"name only", R"j({"name": "Hall"})j", EventPlace{QStringLiteral("Hall"), std::nullopt, std::nullopt}},
        {"venue with id", R"j({"name": "Hall", "venue": {"id": "v-1"}})j",
         EventPlace{QStringLiteral("Hall"), QStringLiteral("v-1"), std::nullopt}},
        {"venue with cover zone",
         R"j({"name": "Hall", "venue": {"id": "v-1", "tickets": {"cover": {"timeZone": "America/Chicago"}}}})j",
         EventPlace{QStringLiteral("Hall"), QStringLiteral("v-1"), QStringLiteral("America/Chicago")}},
        {"tickets without cover", R"j({"name": "Hall", "venue": {"id": "v-1", "tickets": {}}})j",
         EventPlace{QStringLiteral("Hall"), QStringLiteral("v-1"), std::nullopt}},
        {"null venue", R"j({"name": "Hall", "venue": null})j", EventPlace{QStringLiteral("Hall"), std::nullopt, std::nullopt}},
        {"venue without id", R"j({"name": "Hall", "venue": {}})j", std::nullopt},
        {"no name", R"j({"venue": {"id": "v-1"}})j", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<EventPlace> place;
        // The catch leaves place as nullopt, which is how failing rows are compared, and lets the
        // loop go on to the next row.
        try {
            place = EventPlace::fromJson(parse(c.json));
        } catch (const json::DecodingError &) {
        }
        EXPECT_EQ(place, c.expected);
    }
}

TEST(VenueChatMessageRules, AIHostAnnouncement) {
    struct Case {
        const char *name;
        const char *changes;
        std::optional<QString> hostName; // none: not an AI-host announcement
    };
    // An AI-host announcement needs kind exactly ANNOUNCEMENT in upper case, postedAsVenue true
    // (automatic alone is not enough), and a title ending in a space and (AI host). The host name
    // is the title before that suffix and may be empty, as the only-the-suffix row shows.
    const std::vector<Case> cases = {
        {"venue announcement", R"j({"kind": "ANNOUNCEMENT", "postedAsVenue": true, "title": "Dazzo (AI host)"})j",
         QStringLiteral("Dazzo")},
        {"not as the venue, automatic",
         R"j({"kind": "ANNOUNCEMENT", "postedAsVenue": false, "automatic": true, "title": "Dazzo (AI host)"})j",
         std::nullopt},
        {"only the suffix", R"j({"kind": "ANNOUNCEMENT", "postedAsVenue": true, "title": " (AI host)"})j", QString()},
        {"kind in lower case", R"j({"kind": "announcement", "postedAsVenue": true, "title": "Dazzo (AI host)"})j",
         std::nullopt},
        {"no space before", R"j({"kind": "ANNOUNCEMENT", "postedAsVenue": true, "title": "Dazzo(AI host)"})j",
         std::nullopt},
        {"no title", R"j({"kind": "ANNOUNCEMENT", "postedAsVenue": true})j", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row's changes are merged into a default message, so every other key keeps
        // messageJson's default.
        const auto m = message(QStringLiteral("m"), object(c.changes));
        // The two rules are checked together: the flag is true exactly when a host name is
        // returned.
        EXPECT_EQ(m.isAIHostAnnouncement(), c.hostName.has_value());
        EXPECT_EQ(m.aiHostName(), c.hostName);
    }
}

TEST(VenueChatMessageRules, PromptAnswer) {
    // A message answers a prompt when it carries a promptId and is not itself a PROMPT. A prompt
    // message with the same key is not an answer.
    EXPECT_TRUE(message(QStringLiteral("m"), object(R"j({"promptId": "p"})j")).isPromptAnswer());
    EXPECT_FALSE(message(QStringLiteral("m")).isPromptAnswer());
    EXPECT_FALSE(message(QStringLiteral("m"), object(R"j({"promptId": "p", "kind": "PROMPT"})j")).isPromptAnswer());
}

TEST(ChatPromptFrameRules, ProgressAndHeading) {
    struct Case {
        const char *kind;
        std::optional<QString> shownAs;
        std::optional<qint64> number;
        std::optional<qint64> total;
        std::optional<QString> progress;
        QString heading;
    };
    const QString card = QStringLiteral("CARD");
    // Progress is number of total when both are positive. A number above the total shows the
    // number twice, so 4 with total 2 gives 4 of 4. A zero number, a missing total or a negative
    // total gives none. TRIVIA headings are Trivia plus any progress, even as a card. CONVERSATION
    // shows Prompt as a card, and Tonight's prompt plus any progress otherwise.
    const std::vector<Case> cases = {
        {"TRIVIA", std::nullopt, 3, 10, QStringLiteral("3 of 10"), QStringLiteral("Trivia · 3 of 10")},
        {"TRIVIA", card, 2, 5, QStringLiteral("2 of 5"), QStringLiteral("Trivia · 2 of 5")},
        {"TRIVIA", std::nullopt, 4, 2, QStringLiteral("4 of 4"), QStringLiteral("Trivia · 4 of 4")},
        {"TRIVIA", std::nullopt, std::nullopt, std::nullopt, std::nullopt, QStringLiteral("Trivia")},
        {"CONVERSATION", card, 1, 3, QStringLiteral("1 of 3"), QStringLiteral("Prompt")},
        {"CONVERSATION", std::nullopt, 1, 3, QStringLiteral("1 of 3"), QStringLiteral("Tonight's prompt · 1 of 3")},
        {"CONVERSATION", std::nullopt, 0, 3, std::nullopt, QStringLiteral("Tonight's prompt")},
        {"CONVERSATION", std::nullopt, 1, std::nullopt, std::nullopt, QStringLiteral("Tonight's prompt")},
        {"CONVERSATION", std::nullopt, 2, -1, std::nullopt, QStringLiteral("Tonight's prompt")},
    };
    for (const auto &c : cases) {
        ChatPromptFrame frame{QStringLiteral("p"), QString::fromLatin1(c.kind), QStringLiteral("?"), std::nullopt,
                              std::nullopt, c.shownAs, c.number, c.total, std::nullopt};
        SCOPED_TRACE(c.heading.toStdString());
        EXPECT_EQ(frame.progressText(), c.progress);
        EXPECT_EQ(frame.heading(), c.heading);
        // isCard follows whether shownAs is set; only CARD is used here.
        EXPECT_EQ(frame.isCard(), c.shownAs.has_value());
    }
}

TEST(ChatPromptFrameRules, EqualFramesHashAlike) {
    const ChatPromptFrame a{QStringLiteral("p"), QStringLiteral("TRIVIA"), QStringLiteral("?"), std::nullopt,
                            std::nullopt, std::nullopt, 1, 2, std::nullopt};
    ChatPromptFrame b = a;
    EXPECT_EQ(a, b);
    // Equal frames must hash alike.
    EXPECT_EQ(qHash(a), qHash(b));
    b.answer = QString();
    EXPECT_NE(a, b);
    EXPECT_NE(qHash(a), qHash(b)); // an empty answer is not the same as none
}

TEST(VenueChatMessageTimes, SentAtOrBefore) {
    const auto at = [](const char *sentAt) {
        return message(QStringLiteral("m"), QJsonObject{{QStringLiteral("sentAt"), QString::fromLatin1(sentAt)}});
    };
    struct Case {
        const char *sentAt;
        const char *before;
        bool expected;
    };
    // Times are compared as instants: 13:00 at an offset of -05:00 equals 18:00Z, and half a
    // second past counts as after. When either side cannot be read, the result is true.
    const std::vector<Case> cases = {
        {"2026-10-11T18:00:00Z", "2026-10-11T18:00:00Z", true},
        {"2026-10-11T18:00:00.500Z", "2026-10-11T18:00:00Z", false},
        {"2026-10-11T17:59:59Z", "2026-10-11T18:00:00Z", true},
        {"2026-10-11T13:00:00-05:00", "2026-10-11T18:00:00Z", true},
        {"2026-10-11T18:00:01Z", "2026-10-11T18:00:00Z", false},
        {"2026-10-11T18:00:01Z", "not a time", true},
        {"yesterday", "2026-10-11T18:00:00Z", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.sentAt) + " / " + c.before);
        // before is parsed as well as sentAt; the last two rows make each side unreadable in turn.
        EXPECT_EQ(at(c.sentAt).sentAtOrBefore(QString::fromLatin1(c.before)), c.expected);
    }
}

TEST(VenueChatMessageTimes, IsCurrent) {
    const QDateTime now(QDate(2026, 10, 11), QTime(20, 0), Qt::UTC);
    struct Case {
        const char *name;
        const char *changes;
        std::optional<QString> expiresBefore;
        bool expected;
    };
    const QString expiry = QStringLiteral("2026-10-11T18:00:00Z");
    // A message sent before expiresBefore is no longer current, while one sent exactly at it is. A
    // missing or unreadable expiry or sentAt keeps it current. A SPECIAL is current only while its
    // endsAt is after now, so one ending exactly now is not current, and its end decides even when
    // sentAt is unreadable. A missing or unreadable end keeps a SPECIAL current, and a TEXT
    // ignores endsAt.
    const std::vector<Case> cases = {
        {"a second before the expiry", R"j({"sentAt": "2026-10-11T17:59:59Z"})j", expiry, false},
        {"at the expiry", R"j({"sentAt": "2026-10-11T18:00:00Z"})j", expiry, true},
        {"no expiry", R"j({"sentAt": "2026-10-11T17:59:59Z"})j", std::nullopt, true},
        {"unreadable expiry", R"j({"sentAt": "2026-10-11T17:59:59Z"})j", QStringLiteral("soon"), true},
        {"unreadable sentAt", R"j({"sentAt": "earlier"})j", expiry, true},
        {"special ending now", R"j({"kind": "SPECIAL", "endsAt": "2026-10-11T20:00:00Z"})j", std::nullopt, false},
        {"special ending a second later", R"j({"kind": "SPECIAL", "endsAt": "2026-10-11T20:00:01Z"})j", std::nullopt,
         true},
        {"special without end", R"j({"kind": "SPECIAL"})j", std::nullopt, true},
        {"special with unreadable end", R"j({"kind": "SPECIAL", "endsAt": "later"})j", std::nullopt, true},
        {"ended special with unreadable sentAt", R"j({"kind": "SPECIAL", "sentAt": "x", "endsAt": "2026-10-11T19:00:00Z"})j",
         expiry, false},
        {"text whose end has passed", R"j({"kind": "TEXT", "endsAt": "2026-10-11T19:00:00Z"})j", std::nullopt, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // now is 20:00 UTC, two hours after the expiry that most rows use.
        EXPECT_EQ(message(QStringLiteral("m"), object(c.changes)).isCurrent(c.expiresBefore, now), c.expected);
    }
}

TEST(VenueChatMessageTimes, WithPinnedChangesOnlyTheFlag) {
    const auto m = message(QStringLiteral("m"));
    // withPinned returns a copy. Turning the flag back must give a value equal to the original,
    // which shows no other field changed.
    auto pinned = m.withPinned(true);
    EXPECT_TRUE(pinned.pinned);
    pinned.pinned = false;
    EXPECT_EQ(pinned, m);
}

TEST(VenueChatMessageSelection, ExactText) {
    // The selection text is pinned character for character. The person and member parts start with
    // a space so they can be appended to it, and fragment() repeats the given selection under both
    // message types.
    EXPECT_EQ(VenueChatMessage::selection(),
              QStringLiteral("id message body name avatarUrl presence endsAt sentAt userId role kind title photoUrl "
                             "pinned postedAsVenue automatic\n"
                             "event { id name startAt endAt venue { name } bannerUrl }\n"
                             "postedAsAudience promptId prompt { id kind text answer revealAt shownAs number total "
                             "nextAt }"));
    EXPECT_EQ(VenueChatMessage::personSelection(), QStringLiteral(" postedAsPerson person { id }"));
    EXPECT_EQ(VenueChatMessage::memberSelection(), QStringLiteral(" member { id canModerate bannedAt }"));
    EXPECT_EQ(VenueChatMessage::fragment(QStringLiteral("S")),
              QStringLiteral("fragment StaffChatMessage on ChatMessage {\n"
                             "  ... on VenueMessage { S }\n"
                             "  ... on LocaleMessage { S }\n"
                             "}"));
}

TEST(VenueChatPageDecoding, EdgesAndPageInfo) {
    // messages() unwraps the nodes in edge order, and a missing endCursor decodes to nullopt.
    const auto page = VenueChatPage::fromJson(json::Value(QJsonObject{
        {QStringLiteral("edges"), QJsonArray{QJsonObject{{QStringLiteral("node"), messageJson(QStringLiteral("a"))}},
                                             QJsonObject{{QStringLiteral("node"), messageJson(QStringLiteral("b"))}}}},
        {QStringLiteral("pageInfo"), object(R"j({"hasNextPage": false})j")},
    }));
    ASSERT_EQ(page.edges.size(), 2u);
    EXPECT_EQ(page.messages()[1].id, QStringLiteral("b"));
    EXPECT_FALSE(page.pageInfo.hasNextPage);
    EXPECT_EQ(page.pageInfo.endCursor, std::nullopt);

    // One bad message fails the whole page.
    const QJsonObject broken{
        {QStringLiteral("edges"), QJsonArray{QJsonObject{{QStringLiteral("node"), messageJson(QStringLiteral("a"))}},
                                             QJsonObject{{QStringLiteral("node"), without(messageJson(QStringLiteral("b")), {"kind"})}}}},
        {QStringLiteral("pageInfo"), object(R"j({"hasNextPage": true, "endCursor": "c"})j")},
    };
    // The failing path runs through the edge index, so the second edge's missing kind is reported
    // as edges[1].node.kind.
    EXPECT_EQ(failurePath<VenueChatPage>(broken), QStringLiteral("edges[1].node.kind"));
    // hasNextPage is required even when there are no edges.
    EXPECT_EQ(failurePath<VenueChatPage>(object(R"j({"edges": [], "pageInfo": {}})j")), QStringLiteral("pageInfo.hasNextPage"));
}

TEST(VenueChatBanDecoding, UserAndTimes) {
    // A null avatarUrl and the absent last key both decode to nullopt.
    const auto ban = VenueChatBan::fromJson(parse(
        R"j({"id": "ban-1", "user": {"id": "u", "name": "Bo", "avatarUrl": null}, "createdAt": "2026-10-11T18:00:00Z"})j"));
    EXPECT_EQ(ban, (VenueChatBan{QStringLiteral("ban-1"), staffkit::Profile{QStringLiteral("u"), QStringLiteral("Bo"), std::nullopt},
                                 QStringLiteral("2026-10-11T18:00:00Z"), std::nullopt}));
    // user.name and createdAt are both required; each case lacks one of them and reports its path.
    EXPECT_EQ(failurePath<VenueChatBan>(object(R"j({"id": "b", "user": {"id": "u"}, "createdAt": "x"})j")),
              QStringLiteral("user.name"));
    EXPECT_EQ(failurePath<VenueChatBan>(object(R"j({"id": "b", "user": {"id": "u", "name": "n"}})j")),
              QStringLiteral("createdAt"));
}
