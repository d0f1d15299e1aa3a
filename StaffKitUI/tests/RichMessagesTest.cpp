/*
 * Tests the C++ side of rich chat cards. RichMessages decides whether a message is rich, its card
 * kind, texts, end time, photo source and spoken sentence; RichCardContent::make turns a message
 * into what a card lays out; RichCardElements gives the small pieces' texts, colours and zones;
 * RichCardModel wraps the content for QML and refreshes it from the view clock. Messages come from
 * a few helpers and are judged at the fixed instant messagesNow, in New York time with the US
 * locale, so clock times and weekdays are stable.
 */
#include "StaffKitUI/RichCardModel.h"
#include "StaffKitUI/RichCardElements.h"
#include "StaffKitUI/RichMessages.h"

#include "KitTestSupport.h"

#include "platform/Clock.h"

#include <QSignalSpy>

using namespace staffkitui;
using staffkit::ChatPromptFrame;
using staffkit::SharedChatEvent;
using CardKind = RichMessages::CardKind;
using Tone = OverlineTone::Tone;

namespace {

using kittest::us;
using kittest::newYork;
// 20:00 in New York on Sunday 11 October 2026.
const QDateTime messagesNow(QDate(2026, 10, 12), QTime(0, 0), Qt::UTC);

// Minimal message of one kind with non-blank text; the kind string is matched case-sensitively, as
// the lower-case case below shows.
VenueChatMessage message(const char *kind) {
    VenueChatMessage m;
    m.id = QStringLiteral("m1");
    m.message = QStringLiteral("Hello");
    m.sentAt = QStringLiteral("2026-10-11T23:55:00Z");
    m.userId = QStringLiteral("u1");
    m.kind = QString::fromLatin1(kind);
    return m;
}

// nullopt means no title and an empty QString an empty one; the two are separate cases below.
VenueChatMessage titled(const char *kind, std::optional<QString> title) {
    auto m = message(kind);
    m.title = std::move(title);
    return m;
}

// A prompt frame with id p1; the kinds used here are TRIVIA and OPEN.
ChatPromptFrame frame(const char *kind, const char *text) {
    ChatPromptFrame f;
    f.id = QStringLiteral("p1");
    f.kind = QString::fromLatin1(kind);
    f.text = QString::fromLatin1(text);
    return f;
}

// venue defaults to an empty string rather than being left out.
SharedChatEvent sharedEvent(std::optional<QString> name, std::optional<QString> startAt, QString venue = {}) {
    SharedChatEvent e;
    e.id = QStringLiteral("e1");
    e.name = std::move(name);
    e.startAt = std::move(startAt);
    e.venueName = std::move(venue);
    return e;
}

// UTC ISO text with milliseconds, the form end and reveal times are written in here.
QString iso(const QDateTime &instant) { return instant.toUTC().toString(Qt::ISODateWithMs); }

// Both time arguments of make get the same instant, so the card is laid out and spoken as of one
// moment; the zone and locale are always New York and US.
RichCardContent content(const VenueChatMessage &m, bool opens = false, std::optional<QImage> local = std::nullopt,
                        QDateTime at = messagesNow) {
    return RichCardContent::make(m, newYork, opens, local, at, at, us);
}

// A small non-null image; only its presence matters.
QImage localPicture() {
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    return image;
}

} // namespace

// isRich and cardKind for each message shape. Announcement and special need a non-empty title,
// event a shared event, prompt a frame, photo an address that is present even if empty; TEXT and
// unknown kinds are never rich and, like a lower-case kind, fall back to the announcement kind.
TEST(RichMessages, WhichMessagesShowAsRichCards) {
    // An AI host title posted as the venue is not rich; the same title from anyone else is.
    auto aiHost = titled("ANNOUNCEMENT", QStringLiteral("Marlowe (AI host)"));
    aiHost.postedAsVenue = true;
    auto aiHostNotVenue = aiHost;
    aiHostNotVenue.postedAsVenue = false;
    auto emptyPhoto = message("PHOTO");
    emptyPhoto.photoUrl = QString();
    auto promptWithFrame = message("PROMPT");
    promptWithFrame.prompt = frame("OPEN", "Best song tonight?");
    auto sharedEventMessage = message("EVENT");
    // Both event fields are empty: having the event at all is what counts.
    sharedEventMessage.event = sharedEvent(std::nullopt, std::nullopt);
    auto textWithEverything = titled("TEXT", QStringLiteral("Title"));
    // A TEXT message with title, photo and frame stays plain and keeps the announcement kind.
    textWithEverything.photoUrl = QStringLiteral("https://example.com/a.jpg");
    textWithEverything.prompt = frame("TRIVIA", "Q?");
    struct Case {
        const char *what;
        VenueChatMessage message;
        bool rich;
        CardKind kind;
    };
    const Case cases[] = {
        {"announcement with a title", titled("ANNOUNCEMENT", QStringLiteral("Last call")), true, CardKind::Announcement},
        {"announcement with an empty title", titled("ANNOUNCEMENT", QString()), false, CardKind::Announcement},
        {"announcement without a title", message("ANNOUNCEMENT"), false, CardKind::Announcement},
        {"AI host announcement posted as the venue", aiHost, false, CardKind::Announcement},
        {"AI host title not posted as the venue", aiHostNotVenue, true, CardKind::Announcement},
        {"kind in lower case", titled("announcement", QStringLiteral("Last call")), false, CardKind::Announcement},
        {"special with a title", titled("SPECIAL", QStringLiteral("Half-price wings")), true, CardKind::Special},
        {"special with an empty title", titled("SPECIAL", QString()), false, CardKind::Special},
        {"event with its event", sharedEventMessage, true, CardKind::Event},
        {"event without one", message("EVENT"), false, CardKind::Event},
        {"photo with an empty address", emptyPhoto, true, CardKind::Photo},
        {"photo without an address", message("PHOTO"), false, CardKind::Photo},
        {"prompt with its frame", promptWithFrame, true, CardKind::Prompt},
        {"prompt without a frame", message("PROMPT"), false, CardKind::Prompt},
        {"plain text with a title, photo and frame", textWithEverything, false, CardKind::Announcement},
        {"unknown kind", titled("POLL", QStringLiteral("Vote")), false, CardKind::Announcement},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(RichMessages::isRich(c.message), c.rich) << c.what;
        EXPECT_EQ(RichMessages::cardKind(c.message), c.kind) << c.what;
    }
}

// trimmedText is the trimmed body when a body is present, else the trimmed message, and nullopt
// when that is blank. cardPlainText puts a non-blank title and a blank line before it, but only
// for rich messages.
TEST(RichMessages, TrimmedAndPlainText) {
    struct Case {
        const char *what;
        const char *kind;
        std::optional<QString> title;
        std::optional<QString> body;
        QString text;
        std::optional<QString> trimmed;
        std::optional<QString> plain;
    };
    // Title " Last call " and body "  Kitchen closes at 11 \n" give "Last call\n\nKitchen closes
    // at 11", and the message is never read because a body is present; likewise a present but
    // blank body gives nullopt even though the message is not blank.
    const Case cases[] = {
        {"rich announcement: title, blank line, body", "ANNOUNCEMENT", QStringLiteral(" Last call "),
         QStringLiteral("  Kitchen closes at 11 \n"), QStringLiteral("ignored"), QStringLiteral("Kitchen closes at 11"),
         QStringLiteral("Last call\n\nKitchen closes at 11")},
        {"plain text ignores its title", "TEXT", QStringLiteral("Title"), std::nullopt, QStringLiteral("  hi there\n"),
         QStringLiteral("hi there"), QStringLiteral("hi there")},
        {"a blank body wins over the message", "TEXT", std::nullopt, QStringLiteral(" \n\t "), QStringLiteral("hello"),
         std::nullopt, std::nullopt},
        {"rich with only a title", "ANNOUNCEMENT", QStringLiteral("Doors open"), QStringLiteral(" "),
         QStringLiteral("x"), std::nullopt, QStringLiteral("Doors open")},
        {"a title of spaces is dropped", "SPECIAL", QStringLiteral("   "), std::nullopt, QStringLiteral("Two for one"),
         QStringLiteral("Two for one"), QStringLiteral("Two for one")},
        {"nothing at all", "TEXT", std::nullopt, std::nullopt, QString(), std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        auto m = titled(c.kind, c.title);
        m.body = c.body;
        m.message = c.text;
        EXPECT_EQ(RichMessages::trimmedText(m), c.trimmed) << c.what;
        EXPECT_EQ(RichMessages::cardPlainText(m), c.plain) << c.what;
    }
}

// endDate parses an ISO date-time with or without fractions and offsets, for any kind, and gives
// nullopt when unreadable; isEndedSpecial is true only for a special whose end is at or before
// now.
TEST(RichMessages, EndOfASpecial) {
    struct Case {
        const char *what;
        const char *kind;
        std::optional<QString> endsAt;
        std::optional<QDateTime> end;
        bool ended;
    };
    // An end exactly at messagesNow counts as ended, 500 ms later does not; 19:00 at -04:00 is
    // 23:00 UTC, one hour before messagesNow.
    const Case cases[] = {
        {"no end", "SPECIAL", std::nullopt, std::nullopt, false},
        {"exactly messagesNow", "SPECIAL", QStringLiteral("2026-10-12T00:00:00Z"), messagesNow, true},
        {"with fractional seconds, just after messagesNow", "SPECIAL", QStringLiteral("2026-10-12T00:00:00.500Z"),
         messagesNow.addMSecs(500), false},
        {"an offset, an hour ago", "SPECIAL", QStringLiteral("2026-10-11T19:00:00-04:00"), messagesNow.addSecs(-3600), true},
        {"unreadable", "SPECIAL", QStringLiteral("tonight"), std::nullopt, false},
        {"not a special", "ANNOUNCEMENT", QStringLiteral("2026-10-11T00:00:00Z"), messagesNow.addDays(-1), false},
    };
    for (const auto &c : cases) {
        auto m = message(c.kind);
        m.endsAt = c.endsAt;
        EXPECT_EQ(RichMessages::endDate(m), c.end) << c.what;
        EXPECT_EQ(RichMessages::isEndedSpecial(m, messagesNow), c.ended) << c.what;
    }
}

// answersTrivia is true when the answer's promptId equals the id of a TRIVIA frame among the
// listed messages; matching only an OPEN frame, having no prompt id or an empty list gives false.
TEST(RichMessages, AnswersTrivia) {
    auto trivia = message("PROMPT");
    trivia.prompt = frame("TRIVIA", "Which planet is largest?");
    auto conversation = message("PROMPT");
    conversation.prompt = frame("OPEN", "Best song?");
    conversation.prompt->id = QStringLiteral("p2");
    auto otherTrivia = trivia;
    // A copy of trivia with id p3, so a list can hold two trivia frames with different ids.
    otherTrivia.prompt->id = QStringLiteral("p3");
    struct Case {
        const char *what;
        std::optional<QString> promptId;
        std::vector<VenueChatMessage> list;
        bool answers;
    };
    const Case cases[] = {
        {"matches a trivia frame", QStringLiteral("p1"), {message("TEXT"), trivia}, true},
        {"matches only a conversation prompt", QStringLiteral("p2"), {conversation, otherTrivia}, false},
        {"no prompt id", std::nullopt, {trivia}, false},
        {"an empty list", QStringLiteral("p1"), {}, false},
        {"no frame with that id", QStringLiteral("p9"), {trivia, conversation}, false},
        {"any one of several", QStringLiteral("p3"), {conversation, trivia, otherTrivia}, true},
    };
    for (const auto &c : cases) {
        auto answer = message("TEXT");
        answer.promptId = c.promptId;
        EXPECT_EQ(RichMessages::answersTrivia(answer, c.list), c.answers) << c.what;
    }
}

// The whole spoken sentence per kind, at messagesNow in New York with the US locale.
TEST(RichMessages, SpokenSentenceOfEachKind) {
    auto automatic = titled("ANNOUNCEMENT", QStringLiteral("Last call"));
    automatic.name = QStringLiteral("Main Room");
    automatic.body = QStringLiteral("Kitchen closes at 11");
    // Both automatic and pinned are set and the sentence calls it automatic, so automatic wins.
    automatic.automatic = true;
    automatic.pinned = true;
    auto pinned = automatic;
    pinned.automatic = false;
    auto plainAnnouncement = titled("ANNOUNCEMENT", QStringLiteral("Doors"));
    plainAnnouncement.body = QStringLiteral("Open at 8.");

    auto endedSpecial = titled("SPECIAL", QStringLiteral("Wings"));
    endedSpecial.name = QStringLiteral("Main Room");
    // Ten minutes before messagesNow is 19:50 in New York, spoken as 7:50 PM with a narrow
    // no-break space before PM.
    endedSpecial.endsAt = iso(messagesNow.addSecs(-600));
    endedSpecial.body = QStringLiteral("");
    auto soonSpecial = endedSpecial;
    // 240 seconds ahead is spoken as Ends in 4 minutes.
    soonSpecial.endsAt = iso(messagesNow.addSecs(4 * 60));
    soonSpecial.body = QStringLiteral("Two for one");
    auto openSpecial = soonSpecial;
    // With no end the sentence stops after the body.
    openSpecial.endsAt.reset();

    auto event = message("EVENT");
    // 01:30 UTC is 21:30 the evening before in New York at UTC-4, spoken with its weekday.
    event.event = sharedEvent(QStringLiteral("Jazz Night"), QStringLiteral("2026-10-17T01:30:00Z"), QStringLiteral("The Lantern"));
    event.body = QStringLiteral("See you there");
    auto namelessEvent = message("EVENT");
    namelessEvent.event = sharedEvent(std::nullopt, QStringLiteral("soon"));
    auto eventWithout = message("EVENT");
    eventWithout.body = QStringLiteral("");

    auto photo = message("PHOTO");
    photo.photoUrl = QStringLiteral("https://example.com/p.jpg");
    photo.name = QStringLiteral("Ada");
    photo.message = QStringLiteral("Look at this.");
    auto photoNoStop = photo;
    photoNoStop.message = QStringLiteral("Look!");
    auto photoNoText = photo;
    photoNoText.message = QStringLiteral("  ");

    auto trivia = message("PROMPT");
    trivia.prompt = frame("TRIVIA", "Which planet is largest?");
    trivia.prompt->number = 2;
    trivia.prompt->total = 5;
    trivia.prompt->answer = QStringLiteral("Jupiter");
    // The reveal is ten minutes ahead, yet the answer is still spoken.
    trivia.prompt->revealAt = iso(messagesNow.addSecs(600));
    auto card = message("PROMPT");
    card.prompt = frame("OPEN", "Name a song");
    // Shown as CARD: the sentence says Prompt with number and total, and the answer is left out.
    card.prompt->shownAs = QStringLiteral("CARD");
    card.prompt->number = 1;
    card.prompt->total = 3;
    card.prompt->answer = QStringLiteral("not spoken");
    card.name = QStringLiteral("Bo");
    auto tonight = message("PROMPT");
    // An OPEN frame not shown as a card is spoken as tonight's prompt from the audience.
    tonight.prompt = frame("OPEN", "Who sang first.");
    auto bare = message("PROMPT");
    bare.message = QStringLiteral("What messagesNow?");

    auto text = message("TEXT");
    text.name = QStringLiteral("Ada");
    text.message = QStringLiteral("  hi  ");
    auto blank = message("POLL");
    blank.message = QStringLiteral("   ");

    struct Case {
        VenueChatMessage message;
        bool opens;
        const char *spoken;
    };
    // Only the event and photo sentences add what a tap does when opens is true; the announcement
    // with opens true adds nothing.
    const Case cases[] = {
        {automatic, false, "Automatic announcement from Main Room: Last call. Kitchen closes at 11."},
        {pinned, false, "Pinned announcement from Main Room: Last call. Kitchen closes at 11."},
        {plainAnnouncement, true, "Announcement from the venue: Doors. Open at 8."},
        {endedSpecial, false, "Special from Main Room: Wings. Ended at 7:50\u202FPM."},
        {soonSpecial, false, "Special from Main Room: Wings. Two for one. Ends in 4 minutes."},
        {openSpecial, false, "Special from Main Room: Wings. Two for one."},
        {event, true, "Event: Jazz Night, Friday 9:30\u202FPM at The Lantern. See you there. Opens the event."},
        {namelessEvent, false, "Event: Event at . Hello."},
        {eventWithout, false, "Event: Event."},
        {photo, true, "Photo from Ada: Look at this. Opens full screen."},
        {photoNoStop, false, "Photo from Ada: Look!."},
        {photoNoText, false, "Photo from Ada."},
        {trivia, false, "Trivia, 2 of 5 from the audience: Which planet is largest? Answer: Jupiter."},
        {card, false, "Prompt, 1 of 3 from Bo: Name a song."},
        {tonight, false, "Tonight's prompt from the audience: Who sang first."},
        {bare, false, "the venue: What messagesNow?"},
        {text, false, "Ada: hi"},
        {blank, false, "the venue:    "},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(RichMessages::cardAccessibilityLabel(c.message, messagesNow, newYork, c.opens, us), QString::fromUtf8(c.spoken));
    }
}

// photoSource prefers a non-null local image to the address; a null QImage counts as none, and the
// address must be an absolute URL, so empty, spaced or relative text gives nullopt.
TEST(RichMessages, PhotoSourceTakesTheLocalPictureFirst) {
    auto m = message("PHOTO");
    m.photoUrl = QStringLiteral("https://example.com/p.jpg");
    const QImage local = localPicture();
    EXPECT_EQ(RichMessages::photoSource(m, local), RichMessages::CardPhotoSource::local(local));
    EXPECT_EQ(RichMessages::photoSource(m, std::nullopt),
              RichMessages::CardPhotoSource::remote(QUrl(QStringLiteral("https://example.com/p.jpg"))));
    EXPECT_EQ(RichMessages::photoSource(m, QImage()),
              RichMessages::CardPhotoSource::remote(QUrl(QStringLiteral("https://example.com/p.jpg"))));
    for (const char *text : {"", "not a url with spaces", "relative/path.jpg"}) {
        m.photoUrl = QString::fromLatin1(text);
        EXPECT_EQ(RichMessages::photoSource(m, std::nullopt), std::nullopt) << text;
    }
    m.photoUrl.reset();
    // With the address removed the local image still wins.
    EXPECT_EQ(RichMessages::photoSource(m, local), RichMessages::CardPhotoSource::local(local));
}

// Every message that falls back to the announcement layout gets width 320, accent tone and a 16 :
// 9 photo aspect; overline, symbol, title, headline and outline vary with automatic, pinned and
// posted as venue.
TEST(RichCardContent, AnnouncementLayoutForEveryKindWithoutItsOwn) {
    auto automatic = titled("ANNOUNCEMENT", QStringLiteral("Last call"));
    automatic.automatic = true;
    automatic.body = QStringLiteral("Kitchen closes");
    auto automaticNoTitle = message("ANNOUNCEMENT");
    automaticNoTitle.automatic = true;
    auto pinned = titled("ANNOUNCEMENT", QStringLiteral("House rules"));
    pinned.pinned = true;
    pinned.postedAsVenue = true;
    auto textWithPhoto = message("TEXT");
    textWithPhoto.photoUrl = QStringLiteral("https://example.com/p.jpg");
    struct Case {
        const char *what;
        VenueChatMessage message;
        const char *overline;
        const char *symbol;
        bool showsTitle;
        bool textIsHeadline;
        bool outline;
        bool photo;
    };
    // Automatic cards put the title in the overline after a middle dot and make the text the
    // headline; with no title the overline ends in the bare separator. Only the pinned post as the
    // venue draws the outline.
    const Case cases[] = {
        {"automatic", automatic, "Automatic \u00B7 Last call", "bolt.fill", false, true, false, false},
        {"automatic without a title", automaticNoTitle, "Automatic \u00B7 ", "bolt.fill", false, true, false, false},
        {"pinned, posted as the venue", pinned, "Pinned", "pin.fill", true, false, true, false},
        {"plain announcement", titled("ANNOUNCEMENT", QStringLiteral("Doors")), "Announcement", "", true, false, false, false},
        {"plain text with a photo address", textWithPhoto, "Announcement", "", false, false, false, true},
    };
    for (const auto &c : cases) {
        const auto card = content(c.message);
        EXPECT_EQ(card.kind, CardKind::Announcement) << c.what;
        EXPECT_EQ(card.maximumWidth, 320) << c.what;
        EXPECT_EQ(card.overlineText, QString::fromUtf8(c.overline)) << c.what;
        EXPECT_EQ(card.overlineSymbol, QString::fromLatin1(c.symbol)) << c.what;
        EXPECT_EQ(card.overlineTone, Tone::Accent) << c.what;
        EXPECT_EQ(card.showsTitle, c.showsTitle) << c.what;
        EXPECT_EQ(card.textIsHeadline, c.textIsHeadline) << c.what;
        EXPECT_EQ(card.venueOutline, c.outline) << c.what;
        EXPECT_EQ(card.photo.has_value(), c.photo) << c.what;
        EXPECT_DOUBLE_EQ(card.photoAspect, 16.0 / 9.0) << c.what;
    }
    // A photo on this device draws a TEXT message's card with the photo on top.
    const auto local = content(message("TEXT"), false, localPicture());
    ASSERT_TRUE(local.photo.has_value());
    EXPECT_EQ(local.photo->kind, RichMessages::CardPhotoSource::Kind::Local);
    EXPECT_EQ(local.overlineText, QStringLiteral("Announcement"));
}

// The special's overline, symbol, tone, ended, sunken, urgent and outline as its end moves from
// past to far off.
TEST(RichCardContent, SpecialFollowsItsClock) {
    struct Case {
        const char *what;
        std::optional<qint64> endsIn; // seconds from messagesNow
        bool postedAsVenue;
        const char *overline;
        const char *symbol;
        Tone tone;
        bool ended;
        bool urgent;
        bool outline;
    };
    // At 0 seconds it is already ended; 4 minutes left is urgent with warning tone, 30 minutes is
    // not; 3 hours reads as until 11 PM, 20:00 plus 3 hours; the outline needs both a post as the
    // venue and a running special.
    const Case cases[] = {
        {"ended ten minutes ago", -600, true, "Ended \u00B7 7:50\u202FPM", "clock", Tone::Secondary, true, false, false},
        {"ends exactly messagesNow", 0, true, "Ended \u00B7 8:00\u202FPM", "clock", Tone::Secondary, true, false, false},
        {"ends in 4 minutes", 4 * 60, true, "Special \u00B7 ends in 4 min", "clock.fill", Tone::Warning, false, true, true},
        {"ends in 30 minutes", 30 * 60, false, "Special \u00B7 ends in 30 min", "sparkles", Tone::Accent, false, false, false},
        {"ends in 3 hours", 3 * 3600, true, "Special \u00B7 until 11\u202FPM", "sparkles", Tone::Accent, false, false, true},
        {"no end", std::nullopt, true, "Special", "sparkles", Tone::Accent, false, false, true},
    };
    for (const auto &c : cases) {
        auto m = titled("SPECIAL", QStringLiteral("Wings"));
        m.postedAsVenue = c.postedAsVenue;
        if (c.endsIn) {
            m.endsAt = iso(messagesNow.addSecs(*c.endsIn));
        }
        const auto card = content(m);
        EXPECT_EQ(card.kind, CardKind::Special) << c.what;
        EXPECT_EQ(card.overlineText, QString::fromUtf8(c.overline)) << c.what;
        EXPECT_EQ(card.overlineSymbol, QString::fromLatin1(c.symbol)) << c.what;
        EXPECT_EQ(card.overlineTone, c.tone) << c.what;
        EXPECT_EQ(card.ended, c.ended) << c.what;
        // sunken equals ended in every case here.
        EXPECT_EQ(card.sunken, c.ended) << c.what;
        EXPECT_EQ(card.urgent, c.urgent) << c.what;
        EXPECT_EQ(card.venueOutline, c.outline) << c.what;
        EXPECT_TRUE(card.showsTitle) << c.what;
    }
}

TEST(RichCardContent, EventCover) {
    struct Case {
        const char *what;
        std::optional<QString> name;
        std::optional<QString> startAt;
        QString venue;
        std::optional<QString> banner;
        bool automatic;
        bool opens;
        const char *shownName;
        const char *start;
        int topPadding;
        const char *cover;
    };
    // A start of 01:30 UTC reads as Friday 9:30 PM in New York. A missing or empty name becomes An
    // event; a start that is a date without a time, or a banner that is not a URL, counts as
    // absent, giving top padding 14 instead of 64.
    const Case cases[] = {
        {"named, with a start, a place and a banner", QStringLiteral("Jazz Night"), QStringLiteral("2026-10-17T01:30:00.000Z"),
         QStringLiteral("The Lantern"), QStringLiteral("https://example.com/b.jpg"), false, true, "Jazz Night",
         "Friday 9:30\u202FPM", 64, "https://example.com/b.jpg"},
        {"without name or start", std::nullopt, std::nullopt, QString(), std::nullopt, true, false, "An event", "", 14, ""},
        {"empty name, unreadable start, banner not a URL", QString(), QStringLiteral("2026-10-17"), QString(),
         QStringLiteral("::not a url"), false, false, "An event", "", 14, ""},
    };
    for (const auto &c : cases) {
        auto m = message("EVENT");
        m.event = sharedEvent(c.name, c.startAt, c.venue);
        m.event->bannerUrl = c.banner;
        m.automatic = c.automatic;
        m.postedAsVenue = true;
        const auto card = content(m, c.opens);
        EXPECT_EQ(card.kind, CardKind::Event) << c.what;
        EXPECT_EQ(card.eventName, QString::fromLatin1(c.shownName)) << c.what;
        EXPECT_EQ(card.eventStartText, QString::fromUtf8(c.start)) << c.what;
        // eventStart is present exactly when the padding is 64, tying the pill's room to a
        // readable start.
        EXPECT_EQ(card.eventStart.has_value(), c.topPadding == 64) << c.what;
        EXPECT_EQ(card.coverTopPadding, c.topPadding) << c.what;
        EXPECT_EQ(card.eventVenue, c.venue) << c.what;
        EXPECT_EQ(card.coverUrl.toString(), QString::fromLatin1(c.cover)) << c.what;
        // The overline shows only on automatic events.
        EXPECT_EQ(card.showsOverline, c.automatic) << c.what;
        EXPECT_EQ(card.overlineTone, Tone::White) << c.what;
        EXPECT_EQ(card.seeEvent, c.opens) << c.what;
        EXPECT_TRUE(card.venueOutline) << c.what;
    }
}

// A photo card with an empty address: 240 wide, 4 : 3, no photo, trimmed text, no overline; a real
// address then becomes a remote source.
TEST(RichCardContent, PhotoCardShowsAPlaceholderWithoutAPicture) {
    auto m = message("PHOTO");
    m.photoUrl = QString();
    m.message = QStringLiteral(" Our stage ");
    const auto placeholder = content(m);
    EXPECT_EQ(placeholder.kind, CardKind::Photo);
    EXPECT_EQ(placeholder.maximumWidth, 240);
    EXPECT_FALSE(placeholder.photo.has_value());
    EXPECT_DOUBLE_EQ(placeholder.photoAspect, 4.0 / 3.0);
    EXPECT_TRUE(placeholder.showsText);
    EXPECT_EQ(placeholder.text, QStringLiteral("Our stage"));
    EXPECT_FALSE(placeholder.showsOverline);

    m.photoUrl = QStringLiteral("https://example.com/p.jpg");
    EXPECT_EQ(content(m).photo, RichMessages::CardPhotoSource::remote(QUrl(QStringLiteral("https://example.com/p.jpg"))));
}

TEST(RichCardContent, PromptAndTrivia) {
    auto trivia = message("PROMPT");
    trivia.prompt = frame("TRIVIA", "Which planet is largest?");
    trivia.prompt->number = 2;
    trivia.prompt->total = 5;
    trivia.prompt->answer = QStringLiteral("Jupiter");
    trivia.prompt->revealAt = iso(messagesNow.addSecs(3600));
    auto unanswered = trivia;
    unanswered.prompt->answer = QString();
    auto conversation = message("PROMPT");
    conversation.prompt = frame("OPEN", "Best song tonight?");
    conversation.prompt->answer = QStringLiteral("never shown");
    conversation.postedAsVenue = true;
    auto bare = message("PROMPT");
    bare.message = QStringLiteral("What messagesNow?");
    struct Case {
        const char *what;
        VenueChatMessage message;
        const char *overline;
        const char *symbol;
        const char *question;
        bool trivia;
        const char *answer;
    };
    // Trivia overlines carry number and total; the answer shows even an hour before revealAt; an
    // OPEN frame's answer is never shown; without a frame the message text becomes the question.
    const Case cases[] = {
        {"trivia with its answer before the reveal", trivia, "Trivia \u00B7 2 of 5", "questionmark.circle.fill",
         "Which planet is largest?", true, "Jupiter"},
        {"trivia with an empty answer", unanswered, "Trivia \u00B7 2 of 5", "questionmark.circle.fill",
         "Which planet is largest?", true, ""},
        {"conversation prompt", conversation, "Tonight's prompt", "bubble.left.and.bubble.right.fill", "Best song tonight?",
         false, ""},
        {"no frame", bare, "Prompt", "bubble.left.and.bubble.right.fill", "What messagesNow?", false, ""},
    };
    for (const auto &c : cases) {
        const auto card = content(c.message);
        EXPECT_EQ(card.kind, CardKind::Prompt) << c.what;
        EXPECT_EQ(card.maximumWidth, 330) << c.what;
        EXPECT_EQ(card.overlineText, QString::fromUtf8(c.overline)) << c.what;
        EXPECT_EQ(card.overlineSymbol, QString::fromLatin1(c.symbol)) << c.what;
        EXPECT_EQ(card.title, QString::fromLatin1(c.question)) << c.what;
        EXPECT_EQ(card.trivia, c.trivia) << c.what;
        // A hint is given exactly for trivia cards.
        EXPECT_EQ(card.triviaHint.isEmpty(), !c.trivia) << c.what;
        EXPECT_EQ(card.answer, QString::fromLatin1(c.answer)) << c.what;
        // The conversation prompt is posted as the venue, yet no prompt card here has the outline.
        EXPECT_FALSE(card.venueOutline) << c.what;
        EXPECT_FALSE(card.showsText) << c.what;
    }
}

// The date pill's month and day come from the instant read in the given zone and named in the
// given locale.
TEST(RichCardElements, DatePillReadsTheDayOfTheZone) {
    const QDateTime newYearUtc(QDate(2027, 1, 1), QTime(2, 0), Qt::UTC);
    struct Case {
        QTimeZone zone;
        QLocale locale;
        const char *month;
        const char *day;
    };
    // 02:00 UTC is still the day before at -5 hours and in Chicago, but not in UTC or Berlin; the
    // German abbreviation keeps its trailing full stop after upper-casing.
    const Case cases[] = {
        {QTimeZone(-5 * 3600), us, "DEC", "31"},
        {QTimeZone("America/Chicago"), us, "DEC", "31"},
        {QTimeZone::utc(), us, "JAN", "1"},
        {QTimeZone("Europe/Berlin"), QLocale(QStringLiteral("de_DE")), "JAN.", "1"},
    };
    for (const auto &c : cases) {
        const auto pill = RichCardElements::datePill(newYearUtc, c.zone, c.locale);
        EXPECT_EQ(pill.month, QString::fromUtf8(c.month)) << c.zone.id().toStdString();
        EXPECT_EQ(pill.day, QString::fromLatin1(c.day)) << c.zone.id().toStdString();
    }
}

TEST(RichCardElements, StripeColoursPromptAnswerAndZones) {
    const auto &colors = RichCardElements::spectrumColors();
    const quint32 expected[] = {0xE40303, 0xFF8C00, 0xFFED00, 0x008026, 0x004DFF, 0x750787};
    for (size_t i = 0; i < colors.size(); ++i) {
        EXPECT_EQ(colors[i], kittest::rgb(expected[i])) << i;
    }
    // 0xE4 / 255 ≈ 0.894118 and 0x03 / 255 ≈ 0.011765, so each channel is stored at 8-bit
    // precision.
    EXPECT_NEAR(colors[0].redF(), 0.894118, 1e-6);
    EXPECT_NEAR(colors[0].greenF(), 0.011765, 1e-6);

    EXPECT_EQ(RichCardElements::promptAnswerTitle(true), QStringLiteral("Trivia"));
    EXPECT_EQ(RichCardElements::promptAnswerTitle(false), QStringLiteral("Prompt"));
    EXPECT_EQ(RichCardElements::promptAnswerAccessibility(true), QStringLiteral("Answers the trivia question"));
    EXPECT_EQ(RichCardElements::promptAnswerAccessibility(false), QStringLiteral("Answers the prompt"));

    // zoneFrom takes a QTimeZone wrapped in a QVariant or a zone id string; an unknown id or an
    // empty QVariant gives the system zone.
    EXPECT_EQ(RichCardElements::zoneFrom(QVariant::fromValue(newYork)), newYork);
    EXPECT_EQ(RichCardElements::zoneFrom(QStringLiteral("America/New_York")), newYork);
    EXPECT_EQ(RichCardElements::zoneFrom(QStringLiteral("Nowhere/Special")), QTimeZone::systemTimeZone());
    EXPECT_EQ(RichCardElements::zoneFrom(QVariant()), QTimeZone::systemTimeZone());
}

TEST(RichCardElements, PinnedBarTexts) {
    struct Case {
        const char *what;
        std::optional<QString> title;
        std::optional<QString> body;
        QString text;
        const char *shownTitle;
        const char *shownBody;
        const char *spoken;
    };
    // Without title and body both lines are the message; a blank body leaves the body empty and
    // the spoken label stops after the title.
    const Case cases[] = {
        {"title and body", QStringLiteral("House rules"), QStringLiteral("  Be kind \n"), QStringLiteral("x"),
         "House rules", "Be kind", "Pinned announcement: House rules. Be kind"},
        {"no title, no body: the text twice", std::nullopt, std::nullopt, QStringLiteral("Doors at 8"), "Doors at 8",
         "Doors at 8", "Pinned announcement: Doors at 8. Doors at 8"},
        {"a blank body shows no second line", QStringLiteral("Wifi"), QStringLiteral("   "), QStringLiteral("x"), "Wifi", "",
         "Pinned announcement: Wifi"},
    };
    for (const auto &c : cases) {
        auto m = titled("ANNOUNCEMENT", c.title);
        m.body = c.body;
        m.message = c.text;
        const auto bar = RichCardElements::PinnedBar::make(m);
        EXPECT_EQ(bar.title, QString::fromLatin1(c.shownTitle)) << c.what;
        EXPECT_EQ(bar.body, QString::fromLatin1(c.shownBody)) << c.what;
        EXPECT_EQ(bar.accessibilityLabel, QString::fromLatin1(c.spoken)) << c.what;
        EXPECT_EQ(bar.accessibilityHint, QStringLiteral("Shows it in the chat")) << c.what;
    }
}

using kittest::KitTest;

// RichCardModel refreshes its content from the view clock only when a whole minute of remaining
// time passes, and a fixed now freezes the card but not its spoken sentence.
TEST_F(KitTest, SpecialCardMovesThroughItsPhasesAtMinuteBoundaries) {
    // 19:55:30 in New York; the special ends at 20:00.
    auto clock = std::make_shared<platform::FakeClock>(messagesNow.addSecs(-270));
    // The fake clock starts 270 seconds before the end, 19:55:30 in New York; 270 seconds reads as
    // 5 min, so part minutes round up.
    platform::ui::setViewClock(clock);
    auto m = titled("SPECIAL", QStringLiteral("Wings"));
    m.endsAt = iso(messagesNow);
    m.postedAsVenue = true;
    RichCardModel model;
    model.setTimeZone(newYork);
    model.setMessage(m);
    // The spy starts after setMessage, so it counts only changes caused by the clock.
    QSignalSpy changes(&model, &RichCardModel::contentChanged);
    EXPECT_EQ(model.overlineSymbol(), QStringLiteral("clock.fill"));
    EXPECT_EQ(model.overlineText(), QStringLiteral("Special \u00B7 ends in 5 min"));
    EXPECT_TRUE(model.venueOutline());

    clock->advance(std::chrono::seconds(29)); // 19:55:59: nothing moves between boundaries
    EXPECT_EQ(changes.count(), 0);
    clock->advance(std::chrono::seconds(1)); // 19:56:00
    EXPECT_EQ(model.overlineText(), QStringLiteral("Special \u00B7 ends in 4 min"));
    // The spoken sentence moves at the same boundary as the overline.
    EXPECT_TRUE(model.accessibilityLabel().endsWith(QStringLiteral("Ends in 4 minutes.")));

    clock->advance(std::chrono::minutes(4)); // 20:00:00, the end
    // At the end instant the special is ended: plain clock symbol, no outline, sunken.
    EXPECT_TRUE(model.ended());
    EXPECT_EQ(model.overlineSymbol(), QStringLiteral("clock"));
    EXPECT_FALSE(model.venueOutline());
    EXPECT_TRUE(model.sunken());

    // A fixed time holds the card still, while the spoken sentence keeps the real time.
    model.setNow(messagesNow.addSecs(-3 * 3600));
    // Three hours before the end the symbol is sparkles, and advancing the clock a minute does not
    // change it.
    EXPECT_EQ(model.overlineSymbol(), QStringLiteral("sparkles"));
    clock->advance(std::chrono::minutes(1));
    EXPECT_EQ(model.overlineSymbol(), QStringLiteral("sparkles"));
    // The label still follows the clock, now past the end, so it says Ended at.
    EXPECT_TRUE(model.accessibilityLabel().contains(QStringLiteral("Ended at")));
}

// The QML-facing setters take QVariants: a message, a local image that overrides the address until
// cleared, and a zone id string.
TEST_F(KitTest, CardModelTakesItsInputsFromQml) {
    RichCardModel model;
    auto m = message("PHOTO");
    m.photoUrl = QStringLiteral("https://example.com/p.jpg");
    model.setMessageValue(QVariant::fromValue(m));
    EXPECT_EQ(model.kind(), int(RichCardKind::Photo));
    EXPECT_EQ(model.photoUrl(), QUrl(QStringLiteral("https://example.com/p.jpg")));
    model.setLocalPhotoValue(localPicture());
    // With a local image the URL is empty and the image is set.
    EXPECT_TRUE(model.photoUrl().isEmpty());
    EXPECT_FALSE(model.photoImage().isNull());
    model.setLocalPhotoValue(QVariant());
    // Clearing with an empty QVariant brings the address back.
    EXPECT_FALSE(model.photoUrl().isEmpty());

    auto e = message("EVENT");
    e.event = sharedEvent(QStringLiteral("Jazz"), QStringLiteral("2026-10-17T01:30:00Z"));
    model.setMessageValue(QVariant::fromValue(e));
    model.setTimeZoneValue(QStringLiteral("Europe/London"));
    EXPECT_EQ(model.kind(), int(RichCardKind::Event));
    EXPECT_TRUE(model.hasEventStart());
    // eventStart is the parsed instant in UTC, whatever zone is set.
    EXPECT_EQ(model.eventStart(), QDateTime(QDate(2026, 10, 17), QTime(1, 30), Qt::UTC));
    // Anything that is not a message draws an empty announcement card.
    model.setMessageValue(QStringLiteral("not a message"));
    // The string is not a message, so the model falls back to an empty one, drawn as an
    // announcement.
    EXPECT_EQ(model.kind(), int(RichCardKind::Announcement));
}
