/*
 * Exercises VenueCastBoard, which folds chat events into held messages, a pinned message, an
 * expiry time and a chat on/off flag through apply(). It then turns that state, together with its
 * lineup, slogans and posters, into the display payload through payload() and json(). Each test
 * builds a board, applies events against the fixed `now`, then checks either the board's fields or
 * the JSON it produces. The static helpers chatItem, joinCode, joinLink and lineupWindow, along
 * with Entry's constructor and stateFromText, are checked directly without a board. Message
 * fixtures come from ChatFixtures, and the expected output shows they carry a sender name and an
 * https avatar by default.
 */
#include "ChatFixtures.h"

#include "StaffKitServices/ConsumerSite.h"
#include "StaffKitServices/VenueCastBoard.h"
#include "platform/testsupport/JsonText.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace chatfixtures;
using staffkit::ConsumerSite;
using staffkit::MarqueeEventPoster;
using staffkit::VenueCastBoard;
using staffkit::VenueChatMessage;
using staffkit::VenueMarqueeSettings;
using E = staffkit::VenueChatEvent;
using Entry = staffkit::VenueCastBoard::Entry;

namespace {

// Two hours after the 18:00 UTC base used by sent(), so every timed message here lies in the past,
// and an endsAt of 19:00 has already passed.
const QDateTime now(QDate(2026, 10, 11), QTime(20, 0), Qt::UTC);

using testsupport::object;

// A guest's TEXT message sent `minutes` after 18:00 UTC.
VenueChatMessage sent(const QString &id, int minutes, const QJsonObject &changes = {}) {
    QJsonObject all = changes;
    // An explicit sentAt in `changes` wins over the default, which is how UnreadableTimes passes
    // text that does not parse as a time.
    if (!all.contains(QStringLiteral("sentAt"))) {
        // For example, minutes = 30 gives 18:30:00 UTC in ISO form with a Z suffix, the same form
        // as the expiry and clearing strings the tests apply.
        all.insert(QStringLiteral("sentAt"), QDateTime(QDate(2026, 10, 11), QTime(18, 0), Qt::UTC)
                                                 .addSecs(60 * minutes)
                                                 .toString(Qt::ISODate));
    }
    return message(id, all);
}

// Collects ids in held order; the board keeps the newest message at the front, so these lists read
// newest first.
QStringList ids(const std::vector<VenueChatMessage> &messages) {
    QStringList out;
    for (const auto &m : messages) {
        out << m.id;
    }
    return out;
}

// The expected JSON shows each slash written as \/, so the site origin is escaped the same way
// before it is spliced into the expected text.
QString escaped(QString text) {
    return text.replace(QStringLiteral("/"), QStringLiteral("\\/"));
}

// A venue whose id is a dashed UUID, so a join code and link can be derived from it; its name,
// time zone and https photo all appear in the payload.
const VenueCastBoard::Venue quillet{QStringLiteral("123e4567-e89b-12d3-a456-426614174000"),
                                    QStringLiteral("The Quillet Room"), QTimeZone("America/Chicago"),
                                    QStringLiteral("https://pics.example/venue.png")};

} // namespace

TEST(VenueCastBoardJson, SmallNightByteForByte) {
    // true turns the chat on; with false the payload carries no chat key, as
    // WithoutChatOnlyTheNightKeys shows.
    VenueCastBoard board(true);
    // Entry keeps only https images and at most two of them, so a0 (http) and a3 are missing from
    // the output.
    board.lineup = {
        Entry(QStringLiteral("e1"), QStringLiteral("Ana Reyes"), QStringLiteral("Singer"), QStringLiteral("8:00 PM"),
              Entry::State::Done,
              {QStringLiteral("http://pics.example/a0.png"), QStringLiteral("https://pics.example/a1.png"),
               QStringLiteral("https://pics.example/a2.png"), QStringLiteral("https://pics.example/a3.png")}),
        Entry(QStringLiteral("e2"), QStringLiteral("Break"), QString(), QString(), Entry::State::On, {}),
    };
    // The first flag switches slogans on and the second is written as adult, so {true, false}
    // yields slogans.adult false.
    board.slogans = VenueMarqueeSettings{true, false};
    board.posters = {MarqueeEventPoster(QStringLiteral("ev-9"), QStringLiteral("Karaoke Friday"),
                                        QStringLiteral("Fri, Oct 16 · 9 PM"), QStringLiteral("with Dee Kim"),
                                        QStringLiteral("Free"), QStringLiteral("https://pics.example/k.png"))};
    // Three messages at 18:00, 18:05 and 18:10. The announcement posted as the venue is sent under
    // the venue's name and drops its http avatar, while the photo with empty text and a null
    // avatar gets the camera placeholder text and no avatar key.
    const auto guest = sent(QStringLiteral("m1"), 0, object(R"j({"message": "first!"})j"));
    const auto announcement = sent(QStringLiteral("m2"), 5, object(R"j({"kind": "ANNOUNCEMENT", "title": "Tonight",
        "message": "Sign-ups at the bar", "postedAsVenue": true, "avatarUrl": "http://pics.example/venue.png"})j"));
    const auto photo = sent(QStringLiteral("m3"), 10, object(R"j({"kind": "PHOTO", "message": "", "name": "Eli Lund",
        "avatarUrl": null, "photoUrl": "https://pics.example/p.png"})j"));
    // History arrives newest first with the announcement pinned; the payload lists messages oldest
    // first, and the pin shows only its title.
    board.apply(E(E::History{{photo, announcement, guest}, announcement}), now);

    const QString site = escaped(ConsumerSite::origin());
    // QJsonObject keys come out sorted, which fixes the key order of this byte-for-byte text at
    // every level, for example avatar, sender, text, venue inside each message.
    const QString expected =
        QStringLiteral(R"j({"chat":{"messages":[)j"
                       R"j({"avatar":"https:\/\/pics.example\/ana.png","sender":"Ana Reyes","text":"first!","venue":false},)j"
                       R"j({"sender":"The Quillet Room","text":"Tonight: Sign-ups at the bar","venue":true},)j"
                       R"j({"photo":"https:\/\/pics.example\/p.png","sender":"Eli Lund","text":"📷 Photo","venue":false}],)j"
                       R"j("pinned":"Tonight"},)j"
                       R"j("events":["Open Mic","Late Set"],)j"
                       R"j("join":")j") +
        site +
        QStringLiteral(R"j(\/v\/V4bKszQ2",)j"
                       R"j("lineup":[)j"
                       R"j({"id":"e1","images":["https:\/\/pics.example\/a1.png","https:\/\/pics.example\/a2.png"],)j"
                       R"j("name":"Ana Reyes","role":"Singer","state":"done","time":"8:00 PM"},)j"
                       R"j({"id":"e2","images":[],"name":"Break","role":"","state":"on","time":""}],)j"
                       R"j("posters":[{"billing":"with Dee Kim","cover":"Free","id":"ev-9",)j"
                       R"j("image":"https:\/\/pics.example\/k.png","link":")j") +
        site +
        QStringLiteral(R"j(\/events\/ev-9","name":"Karaoke Friday","when":"Fri, Oct 16 · 9 PM"}],)j"
                       R"j("slogans":{"adult":false},)j"
                       R"j("type":"tonight",)j"
                       R"j("venue":{"id":"123e4567-e89b-12d3-a456-426614174000","name":"The Quillet Room",)j"
                       R"j("photo":"https:\/\/pics.example\/venue.png","timeZone":"America\/Chicago"}})j");
    // The empty middle event name is dropped, so events holds two names; json() returns an
    // optional, hence the ASSERT before dereferencing.
    const auto written = board.json(quillet, {QStringLiteral("Open Mic"), QString(), QStringLiteral("Late Set")}, now);
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, expected);
}

TEST(VenueCastBoardJson, WithoutChatOnlyTheNightKeys) {
    VenueCastBoard board(false);
    // Chat is off, so this history never reaches the payload.
    board.apply(E(E::History{{sent(QStringLiteral("m"), 0)}, std::nullopt}), now);
    // An id that is not a UUID, no name and an http photo: the payload falls back to the name
    // Tonight, leaves the photo out and has no join key.
    VenueCastBoard::Venue unnamed{QStringLiteral("not-a-uuid"), std::nullopt, QTimeZone("UTC"),
                                  QStringLiteral("http://pics.example/venue.png")};
    const auto payload = board.payload(unnamed, {}, now);
    // events and lineup appear even though both are empty; slogans stay absent until switched on.
    EXPECT_EQ(payload.keys(), (QStringList{QStringLiteral("events"), QStringLiteral("lineup"), QStringLiteral("type"),
                                           QStringLiteral("venue")}));
    EXPECT_EQ(payload.value(QStringLiteral("venue")).toObject(),
              object(R"j({"id": "not-a-uuid", "name": "Tonight", "timeZone": "UTC"})j"));

    board.slogans = VenueMarqueeSettings{false, true}; // slogans off: no key
    EXPECT_FALSE(board.payload(unnamed, {}, now).contains(QStringLiteral("slogans")));
    // With slogans on, the second flag becomes the adult value.
    board.slogans = VenueMarqueeSettings{true, true};
    EXPECT_EQ(board.payload(unnamed, {}, now).value(QStringLiteral("slogans")).toObject(), object(R"j({"adult": true})j"));
}

TEST(VenueCastBoardJson, ChatLeavesOutExpiredAndEndedMessages) {
    VenueCastBoard board(true);
    // Times relative to the 18:00 base: early at 18:00, the special at 18:20 ending at 19:00, late
    // at 18:30.
    const auto early = sent(QStringLiteral("early"), 0);
    const auto late = sent(QStringLiteral("late"), 30);
    const auto endedSpecial =
        sent(QStringLiteral("special"), 20, object(R"j({"kind": "SPECIAL", "title": "Two for one", "endsAt": "2026-10-11T19:00:00Z"})j"));
    board.apply(E(E::History{{late, early}, endedSpecial}), now);
    // The expiry drops held messages sent before 18:10, so only late survives.
    board.apply(E(E::Expiry{QStringLiteral("2026-10-11T18:10:00Z")}), now);
    EXPECT_EQ(ids(board.messages), QStringList{QStringLiteral("late")});
    // A message arriving later but sent before the expiry is held and not shown.
    board.apply(E(E::Message{sent(QStringLiteral("straggler"), 5)}), now);
    EXPECT_EQ(ids(board.messages), (QStringList{QStringLiteral("straggler"), QStringLiteral("late")}));
    // The payload filters by the expiry as it writes, so of the two held messages only late
    // (18:30) appears; its text is the fixture's default.
    const auto chat = board.payload(quillet, {}, now).value(QStringLiteral("chat")).toObject();
    ASSERT_EQ(chat.value(QStringLiteral("messages")).toArray().size(), 1);
    EXPECT_EQ(chat.value(QStringLiteral("messages")).toArray()[0].toObject().value(QStringLiteral("text")),
              QStringLiteral("hello from late"));
    // The ended special stays pinned on the board but is not shown.
    EXPECT_TRUE(board.pinned);
    // The special's endsAt of 19:00 is before `now`, which keeps the pinned key out while
    // board.pinned still holds it.
    EXPECT_FALSE(chat.contains(QStringLiteral("pinned")));
    // A pinned message without a title shows its text.
    board.apply(E(E::Pinned{late}), now);
    EXPECT_EQ(board.payload(quillet, {}, now)[QStringLiteral("chat")].toObject()[QStringLiteral("pinned")],
              QStringLiteral("hello from late"));
}

TEST(VenueCastBoardChatItem, SenderTextAndLinks) {
    struct Case {
        const char *name;
        const char *changes;
        std::optional<QString> venueName;
        const char *expected;
    };
    // The cases show these rules. An avatar is kept only when it starts with lower-case https, and
    // a missing name becomes Guest. A venue post without a venue name becomes The venue. A title
    // is joined as "title: text" except on photos. A photo key appears only for PHOTO messages
    // with an https photoUrl.
    const std::vector<Case> cases = {
        {"guest", R"j({"message": "hi"})j", QStringLiteral("Room"),
         R"j({"avatar": "https://pics.example/ana.png", "sender": "Ana Reyes", "text": "hi", "venue": false})j"},
        {"guest without name or https avatar", R"j({"message": "hi", "name": null, "avatarUrl": "http://x/a.png"})j",
         std::nullopt, R"j({"sender": "Guest", "text": "hi", "venue": false})j"},
        {"venue without a name", R"j({"message": "hi", "postedAsVenue": true, "avatarUrl": null})j", std::nullopt,
         R"j({"sender": "The venue", "text": "hi", "venue": true})j"},
        {"titled", R"j({"message": "two for one", "title": "Special", "avatarUrl": null})j", std::nullopt,
         R"j({"sender": "Ana Reyes", "text": "Special: two for one", "venue": false})j"},
        {"photo with text",
         R"j({"kind": "PHOTO", "message": "front row", "title": "ignored", "photoUrl": "https://p/1.png", "avatarUrl": null})j",
         std::nullopt, R"j({"sender": "Ana Reyes", "text": "📷 front row", "photo": "https://p/1.png", "venue": false})j"},
        {"photo over http", R"j({"kind": "PHOTO", "message": "", "photoUrl": "http://p/1.png", "avatarUrl": null})j",
         std::nullopt, R"j({"sender": "Ana Reyes", "text": "📷 Photo", "venue": false})j"},
        {"text with a photo link", R"j({"message": "look", "photoUrl": "https://p/1.png", "avatarUrl": null})j",
         std::nullopt, R"j({"sender": "Ana Reyes", "text": "look", "venue": false})j"},
        {"https in capitals is not https", R"j({"message": "x", "avatarUrl": "HTTPS://pics.example/a.png"})j",
         std::nullopt, R"j({"sender": "Ana Reyes", "text": "x", "venue": false})j"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // chatItem is static and needs only the message and the optional venue name, which it uses
        // as the sender when the message is posted as the venue.
        EXPECT_EQ(VenueCastBoard::chatItem(message(QStringLiteral("m"), object(c.changes)), c.venueName),
                  object(c.expected));
    }
}

TEST(VenueCastBoardApply, MessagesAreFilteredCappedAndMovedToTheFront) {
    VenueCastBoard board(true);
    // apply drops a new message that has empty text or is automatic, but keeps a PHOTO whose text
    // is empty.
    board.apply(E(E::Message{sent(QStringLiteral("empty"), 0, object(R"j({"message": ""})j"))}), now);
    board.apply(E(E::Message{sent(QStringLiteral("auto"), 0, object(R"j({"automatic": true})j"))}), now);
    board.apply(E(E::Message{sent(QStringLiteral("photo"), 0, object(R"j({"message": "", "kind": "PHOTO"})j"))}), now);
    EXPECT_EQ(ids(board.messages), QStringList{QStringLiteral("photo")});

    // m1 to m12 plus photo make thirteen messages, and each new one goes to the front.
    for (int i = 1; i <= 12; ++i) {
        board.apply(E(E::Message{sent(QStringLiteral("m%1").arg(i), i)}), now);
    }
    ASSERT_EQ(board.messages.size(), VenueCastBoard::messageLimit);
    EXPECT_EQ(board.messages.front().id, QStringLiteral("m12"));
    EXPECT_EQ(board.messages.back().id, QStringLiteral("m1")); // the 13th pushed out the oldest

    // A message whose id is already held replaces it and moves to the front rather than adding a
    // copy, so the count and the oldest entry m1 stay the same.
    board.apply(E(E::Message{sent(QStringLiteral("m5"), 40, object(R"j({"message": "edited"})j"))}), now);
    ASSERT_EQ(board.messages.size(), VenueCastBoard::messageLimit);
    EXPECT_EQ(board.messages.front().id, QStringLiteral("m5"));
    EXPECT_EQ(board.messages.front().message, QStringLiteral("edited"));
    EXPECT_EQ(board.messages.back().id, QStringLiteral("m1"));
}

TEST(VenueCastBoardApply, HistoryReplacesAndKeepsTheExpiry) {
    VenueCastBoard board(true);
    // The expiry arrives before the history. At 17:00 it is earlier than every message, so nothing
    // is dropped, and its value must outlast the history.
    board.apply(E(E::Expiry{QStringLiteral("2026-10-11T17:00:00Z")}), now);
    std::vector<VenueChatMessage> history;
    // h20 down to h1 is newest first, with h19 marked automatic.
    for (int i = 20; i >= 1; --i) {
        history.push_back(sent(QStringLiteral("h%1").arg(i), i, i == 19 ? object(R"j({"automatic": true})j") : QJsonObject{}));
    }
    // History filters, then caps: 19 usable messages become the first 12, h20 followed by h18
    // through h8.
    board.apply(E(E::History{history, sent(QStringLiteral("pin"), 0)}), now);
    ASSERT_EQ(board.messages.size(), 12u);
    EXPECT_EQ(board.messages[0].id, QStringLiteral("h20"));
    EXPECT_EQ(board.messages[1].id, QStringLiteral("h18")); // the automatic one is filtered out
    EXPECT_EQ(board.messages[11].id, QStringLiteral("h8"));
    EXPECT_EQ(board.pinned->id, QStringLiteral("pin"));
    EXPECT_EQ(board.expiresBefore, QStringLiteral("2026-10-11T17:00:00Z"));

    // An empty history clears the messages and the pin but leaves expiresBefore as it was.
    board.apply(E(E::History{}), now);
    EXPECT_TRUE(board.messages.empty());
    EXPECT_FALSE(board.pinned);
    EXPECT_EQ(board.expiresBefore, QStringLiteral("2026-10-11T17:00:00Z"));
}

TEST(VenueCastBoardApply, UpdatesRemovalsPinsAndClearing) {
    VenueCastBoard board(true);
    const auto a = sent(QStringLiteral("a"), 0);
    const auto b = sent(QStringLiteral("b"), 10);
    const auto c = sent(QStringLiteral("c"), 20);
    // History of c (18:20), b (18:10) and a (18:00), with b pinned.
    board.apply(E(E::History{{c, b, a}, b}), now);

    // An update of a message not held adds nothing; one that empties a held message keeps it.
    board.apply(E(E::Updated{sent(QStringLiteral("x"), 5)}), now);
    board.apply(E(E::Updated{sent(QStringLiteral("b"), 10, object(R"j({"message": ""})j"))}), now);
    EXPECT_EQ(ids(board.messages), (QStringList{QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a")}));
    EXPECT_EQ(board.messages[1].message, QString());
    EXPECT_EQ(board.pinned->message, QString()); // the pinned copy follows the update

    // Unpinning an id other than the pinned one changes nothing.
    board.apply(E(E::Unpinned{QStringLiteral("a")}), now);
    EXPECT_EQ(board.pinned->id, QStringLiteral("b"));
    // Removing the pinned message also clears the pin.
    board.apply(E(E::Removed{QStringLiteral("b")}), now);
    EXPECT_EQ(ids(board.messages), (QStringList{QStringLiteral("c"), QStringLiteral("a")}));
    EXPECT_FALSE(board.pinned);

    board.apply(E(E::Pinned{c}), now);
    // Range and Offline leave the messages and the pin untouched.
    board.apply(E(E::Range{true}), now);
    board.apply(E(E::Offline{}), now);
    EXPECT_EQ(board.pinned->id, QStringLiteral("c"));
    EXPECT_EQ(board.messages.size(), 2u);

    // Cleared with expired keeps the pinned message; without, it unpins.
    board.apply(E(E::Cleared{QStringLiteral("2026-10-11T18:00:00Z"), true}), now);
    // The clearing at 18:00 removes a, whose time equals it, so a message sent exactly at the
    // clearing time goes too; c at 18:20 stays.
    EXPECT_EQ(ids(board.messages), QStringList{QStringLiteral("c")});
    EXPECT_TRUE(board.pinned);
    // At 18:30 c is cleared as well, and with expired false the pin goes with it.
    board.apply(E(E::Cleared{QStringLiteral("2026-10-11T18:30:00Z"), false}), now);
    EXPECT_TRUE(board.messages.empty());
    EXPECT_FALSE(board.pinned);
}

TEST(VenueCastBoardApply, UnreadableTimes) {
    VenueCastBoard board(true);
    // The explicit sentAt replaces the default time with text that does not parse.
    const auto unreadable = sent(QStringLiteral("u"), 0, object(R"j({"sentAt": "a while ago"})j"));
    const auto readable = sent(QStringLiteral("r"), 30);
    board.apply(E(E::History{{readable, unreadable}, std::nullopt}), now);
    // An expiry never removes a message whose time does not read.
    board.apply(E(E::Expiry{QStringLiteral("2026-10-11T19:00:00Z")}), now);
    // r at 18:30 is before 19:00 and goes, while u stays.
    EXPECT_EQ(ids(board.messages), QStringList{QStringLiteral("u")});
    // Any clearing does, and a clearing whose time does not read removes everything.
    board.apply(E(E::History{{readable, unreadable}, std::nullopt}), now);
    board.apply(E(E::Cleared{QStringLiteral("2026-10-11T17:00:00Z"), true}), now);
    // A clearing at 17:00 removes the unreadable u, while r, sent after it, stays.
    EXPECT_EQ(ids(board.messages), QStringList{QStringLiteral("r")});
    board.apply(E(E::Cleared{QStringLiteral("whenever"), true}), now);
    EXPECT_TRUE(board.messages.empty());
}

TEST(VenueCastBoardApply, LeftOrRejectedTurnsTheChatOffForGood) {
    // Each final event is checked on a fresh board.
    for (const auto &final : {E(E::Left{}), E(E::Rejected{})}) {
        VenueCastBoard board(true);
        board.apply(final, now);
        EXPECT_FALSE(board.chat);
        // A later history does not bring the chat back: the flag stays off and no chat key is
        // written.
        board.apply(E(E::History{{sent(QStringLiteral("m"), 0)}, std::nullopt}), now);
        EXPECT_FALSE(board.chat);
        EXPECT_FALSE(board.payload(quillet, {}, now).contains(QStringLiteral("chat")));
    }
}

TEST(VenueCastBoardEntry, KeepsTheFirstTwoHttpsImages) {
    const Entry entry(QStringLiteral("e"), QStringLiteral("n"), QString(), QString(), Entry::State::Upcoming,
                      {QStringLiteral("http://a"), QStringLiteral("https://b"), QStringLiteral("https://c"),
                       QStringLiteral("https://d")});
    EXPECT_EQ(entry.images, (QStringList{QStringLiteral("https://b"), QStringLiteral("https://c")}));
    EXPECT_EQ(Entry::stateFromText(QStringLiteral("on")), Entry::State::On);
    EXPECT_EQ(Entry::stateFromText(QStringLiteral("done")), Entry::State::Done);
    EXPECT_EQ(Entry::stateFromText(QStringLiteral("upcoming")), Entry::State::Upcoming);
    // Matching is exact and case-sensitive; unknown text gives nullopt.
    EXPECT_EQ(Entry::stateFromText(QStringLiteral("ON")), std::nullopt);
}

TEST(VenueCastBoardJoinLink, Base62OfTheFirst48Bits) {
    struct Case {
        const char *id;
        std::optional<QString> code;
    };
    // Dashes are optional and hex case does not matter. Anything other than exactly 32 ASCII hex
    // digits gives no code, including a full-width digit or an empty string.
    const std::vector<Case> cases = {
        {"123e4567-e89b-12d3-a456-426614174000", QStringLiteral("V4bKszQ2")},
        {"123E4567-E89B-12D3-A456-426614174000", QStringLiteral("V4bKszQ2")},
        {"123e4567e89b12d3a456426614174000", QStringLiteral("V4bKszQ2")},
        {"00000000-0000-0000-0000-000000000000", QStringLiteral("00000000")},
        {"ffffffff-ffff-ffff-ffff-ffffffffffff", QStringLiteral("3iAGgLXD")},
        {"123e4567-e89b-12d3-a456-42661417400", std::nullopt},  // 31 digits
        {"123e4567-e89b-12d3-a456-4266141740000", std::nullopt}, // 33 digits
        {"g23e4567-e89b-12d3-a456-426614174000", std::nullopt},
        {"１23e4567-e89b-12d3-a456-426614174000", std::nullopt}, // a full-width digit is not a hex digit
        {"", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // joinLink is the site origin, /v/ and the code, or nullopt when there is no code.
        EXPECT_EQ(VenueCastBoard::joinCode(QString::fromUtf8(c.id)), c.code);
        EXPECT_EQ(VenueCastBoard::joinLink(QString::fromUtf8(c.id)),
                  c.code ? std::optional<QString>(ConsumerSite::origin() + QStringLiteral("/v/") + *c.code)
                         : std::nullopt);
    }
}

TEST(VenueCastBoardLineupWindow, UnfinishedFirstInPriorityFinishedBeforeThemInOrder) {
    struct Item {
        int n;
        bool finished;
        bool operator==(const Item &) const = default;
    };
    // Builds `finished` done items numbered from 0, then `unfinished` pending ones numbered from
    // 100, in that order.
    const auto make = [](int finished, int unfinished) {
        std::vector<Item> items;
        for (int i = 0; i < finished; ++i) {
            items.push_back({i, true});
        }
        for (int i = 0; i < unfinished; ++i) {
            items.push_back({100 + i, false});
        }
        return items;
    };
    const auto numbers = [](const std::vector<Item> &items) {
        std::vector<int> out;
        for (const auto &item : items) {
            out.push_back(item.n);
        }
        return out;
    };
    const auto finished = [](const Item &item) { return item.finished; };

    // Three unfinished items take three of eight slots. That leaves five for the latest finished
    // items, 5 to 9, which come first.
    EXPECT_EQ(numbers(VenueCastBoard::lineupWindow(make(10, 3), 8, finished)),
              (std::vector<int>{5, 6, 7, 8, 9, 100, 101, 102}));
    // Ten unfinished items fill all eight slots, earliest first, so no finished item fits.
    EXPECT_EQ(numbers(VenueCastBoard::lineupWindow(make(2, 10), 8, finished)),
              (std::vector<int>{100, 101, 102, 103, 104, 105, 106, 107}));
    EXPECT_EQ(numbers(VenueCastBoard::lineupWindow(make(2, 2), 8, finished)), (std::vector<int>{0, 1, 100, 101}));
    EXPECT_TRUE(VenueCastBoard::lineupWindow(make(3, 3), 0, finished).empty());
    // Mixed order: finished ones keep their order and stand first.
    const std::vector<Item> mixed = {{1, false}, {2, true}, {3, false}, {4, true}};
    // Unfinished 1 and 3 take two slots. The one slot left goes to the latest finished item, 4,
    // which is placed before them.
    EXPECT_EQ(numbers(VenueCastBoard::lineupWindow(mixed, 3, finished)), (std::vector<int>{4, 1, 3}));
}
