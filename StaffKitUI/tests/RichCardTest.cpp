/*
 * Renders the rich card QML pieces offscreen and checks their layout, colours, text, accessibility
 * and taps. Most tests load a snippet into a fresh QmlHarness, feed a chat message as a QVariant
 * into a property the snippet passes on, then read geometry, visibility, text and sampled pixels
 * by objectName. CardTest sets the default locale to US English for each test and restores it
 * afterwards. PictureServer answers every request with one PNG so that remote photos and banners
 * can load.
 */
#include "StaffKitUI/AppSignature.h"
#include "StaffKitUI/RichMessages.h"

#include "KitTestSupport.h"

#include "platform/HttpServer.h"
#include "platform/ui/Typography.h"

#include <QFontMetricsF>
#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest/QTest>

using namespace staffkitui;
using kittest::KitTest;
using kittest::rgb;
using platform::ui::testing::nearColor;
using platform::ui::testing::pngBytes;
using platform::ui::testing::QmlHarness;
using staffkit::ChatPromptFrame;
using staffkit::SharedChatEvent;

namespace {

// Module URI handed to QmlHarness::load, which builds one of the kit's types by name with the
// given properties.
const QString kit = QStringLiteral("Corvanta.StaffKitUI");
// Same grey as the page in cardOnPage; a sampled pixel matching it shows the card leaves that spot
// undrawn, as at a rounded corner.
const QColor page(0x80, 0x80, 0x80);
const QColor green(0, 160, 0);

// Builds a minimal message of the given kind; callers then add title, photo, prompt or event
// fields. The text defaults to a non-blank value so that cards showing text have some.
VenueChatMessage cardMessage(const char *kind, const char *text = "Hello") {
    VenueChatMessage m;
    m.id = QStringLiteral("m1");
    m.message = QString::fromUtf8(text);
    m.sentAt = QStringLiteral("2026-10-11T23:55:00Z");
    m.userId = QStringLiteral("u1");
    m.kind = QString::fromLatin1(kind);
    return m;
}

// A PROMPT message with a TRIVIA frame numbered 2 of 5 and an answer, which the prompt card tests
// read back as overline, title and answer box.
VenueChatMessage triviaMessage() {
    auto m = cardMessage("PROMPT");
    ChatPromptFrame frame;
    frame.id = QStringLiteral("p1");
    frame.kind = QStringLiteral("TRIVIA");
    frame.text = QStringLiteral("Which planet is largest?");
    frame.answer = QStringLiteral("Jupiter");
    frame.number = 2;
    frame.total = 5;
    m.prompt = frame;
    return m;
}

// An EVENT message with blank text, so only the shared event's fields can appear; a missing start
// drops the date pill and the start line.
VenueChatMessage eventMessage(std::optional<QString> startAt) {
    auto m = cardMessage("EVENT", "");
    SharedChatEvent event;
    event.id = QStringLiteral("e1");
    event.name = QStringLiteral("Jazz Night");
    event.startAt = std::move(startAt);
    event.venueName = QStringLiteral("The Lantern");
    m.event = event;
    return m;
}

// Wraps the message in a QVariant so it can be set on a QML var property or passed as a load
// property.
QVariant value(const VenueChatMessage &m) { return QVariant::fromValue(m); }

QImage solid(QSize size, QColor color) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Reads an attached Accessible property such as name or description, passing the item's own QML
// context so the attached type name can resolve.
QVariant accessible(QQuickItem *item, const char *property) {
    return QQmlProperty(item, QStringLiteral("Accessible.%1").arg(QLatin1String(property)), qmlContext(item)).read();
}

// One card on a grey page (so that its rounded corners show), under the Quillet signature.
QByteArray cardOnPage(const QString &extra = {}) {
    // The %1 slot lands inside the RichCard, so callers can add settings such as now or opens. The
    // card gets 360 of width at (20, 20), more than any kind's maximum, so each kind's own width
    // shows; the New York zone fixes which day and clock time dates read as.
    return QStringLiteral(R"(
        import QtQuick
        import Corvanta.StaffKitUI
        Rectangle {
            AppSignature.name: "Quillet"
            width: 400; height: 400; color: "#808080"
            property var msg
            property var photo
            RichCard { objectName: "card"; x: 20; y: 20; width: 360; message: parent.msg; localPhoto: parent.photo; timeZone: "America/New_York"; %1 }
        })")
        .arg(extra)
        .toUtf8();
}

// Serves a PNG of one colour for every path.
struct PictureServer {
    // Owned by the test object, so the URLs stay reachable while the harness loads.
    platform::HttpServer server;
    explicit PictureServer(QColor color, QSize size = QSize(160, 120)) {
        // Listening comes first so that baseUrl, read later by url, carries the bound port.
        server.listen();
        const QByteArray bytes = pngBytes(size, color);
        // The PNG is encoded once and captured by value, so the handler keeps it after the
        // constructor returns; every request, whatever its path, gets status 200 with those bytes.
        server.setSyncHandler([bytes](const platform::HttpRequest &) { return platform::HttpReply::text(200, bytes, "image/png"); });
    }
    QString url(const char *path) const {
        // Only the path is replaced on the server's base URL; url("/stage.png") keeps scheme, host
        // and port.
        QUrl address = server.baseUrl();
        address.setPath(QString::fromLatin1(path));
        return address.toString();
    }
};

// The kit's tests with US English as the user's locale (month names, clock times).
struct CardTest : KitTest {
    // The current default locale is saved before it is replaced, so TearDown can put back whatever
    // was in force before this test.
    void SetUp() override {
        KitTest::SetUp();
        m_locale = QLocale();
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    }
    void TearDown() override {
        // Restoring before the base teardown keeps the US locale from reaching later tests.
        QLocale::setDefault(m_locale);
        KitTest::TearDown();
    }
    QLocale m_locale;
};

} // namespace

// Smoke test: each case builds one kit type from properties alone, in a new harness per case, and
// must come out with a positive size and a non-null grab, once in each appearance.
TEST_F(CardTest, EveryRichCardPieceLoadsOffscreenInBothAppearances) {
    auto photo = cardMessage("PHOTO", "Our stage");
    // An empty but present address makes the photo card use its placeholder, so this case needs no
    // server.
    photo.photoUrl = QString();
    auto special = cardMessage("SPECIAL");
    special.title = QStringLiteral("Wings");
    // Ends 240 seconds after the real clock's now, so this special loads running with little time
    // left.
    special.endsAt = QDateTime::currentDateTimeUtc().addSecs(240).toString(Qt::ISODate);
    auto announcement = cardMessage("ANNOUNCEMENT", "Kitchen closes at 11");
    announcement.title = QStringLiteral("Last call");
    announcement.pinned = true;
    struct Case {
        const char *type;
        QVariantMap properties;
    };
    const Case cases[] = {
        {"Overline", {{"text", "Pinned"}, {"systemImage", "pin.fill"}}},
        {"PinGlyph", {}},
        {"SpectrumStripe", {{"width", 120}}},
        {"CardPhoto", {{"localImage", solid(QSize(40, 30), green)}, {"aspect", 4.0 / 3.0}, {"width", 200}}},
        {"DatePill", {{"date", QDateTime(QDate(2027, 1, 1), QTime(2, 0), Qt::UTC)}, {"timeZone", "America/New_York"}}},
        {"EventCover", {{"width", 200}, {"height", 112}}},
        {"PromptAnswerLabel", {{"trivia", true}}},
        {"PinnedAnnouncementBar", {{"message", value(announcement)}}},
        {"RichCard", {{"message", value(announcement)}}},
        {"RichCard", {{"message", value(special)}, {"timeZone", "America/New_York"}}},
        {"RichCard", {{"message", value(eventMessage(QStringLiteral("2026-10-17T01:30:00Z")))}, {"opens", true}}},
        {"RichCard", {{"message", value(photo)}}},
        {"RichCard", {{"message", value(triviaMessage())}}},
        {"RichCard", {}},
    };
    // setDark is applied before any harness is built, so every case in the inner loop loads in
    // that appearance.
    for (bool dark : {false, true}) {
        setDark(dark);
        for (const auto &c : cases) {
            // Tags failures with the type name, since the same expectations run for every case.
            SCOPED_TRACE(c.type);
            QmlHarness harness(QSize(400, 400));
            auto *item = harness.load(kit, QString::fromLatin1(c.type), c.properties);
            ASSERT_NE(item, nullptr);
            EXPECT_GT(item->width(), 0);
            EXPECT_GT(item->height(), 0);
            EXPECT_FALSE(harness.grab().isNull());
        }
    }
}

// Checks each kind's layout item, its width within the 360 the page offers, and that the card's
// accessible name equals RichMessages::cardAccessibilityLabel for the same message, so the QML
// card speaks the sentence built in C++.
TEST_F(CardTest, EachKindTakesItsWidthAndSpeaksAsOneElement) {
    auto photo = cardMessage("PHOTO");
    photo.photoUrl = QString();
    struct Case {
        const char *what;
        VenueChatMessage message;
        qreal width;
        const char *layout;
    };
    // Plain text has no layout of its own and uses the announcement card at the same 320.
    const Case cases[] = {
        {"announcement", cardMessage("ANNOUNCEMENT"), 320, "announcementCard"},
        {"plain text", cardMessage("TEXT"), 320, "announcementCard"},
        {"event", eventMessage(std::nullopt), 320, "eventCard"},
        {"photo", photo, 240, "photoCard"},
        {"prompt", triviaMessage(), 330, "promptCard"},
    };
    for (const auto &c : cases) {
        QmlHarness harness(QSize(400, 400));
        harness.loadSource(cardOnPage(), {{QStringLiteral("msg"), value(c.message)}});
        auto *card = harness.find(QStringLiteral("card"));
        ASSERT_NE(card, nullptr);
        EXPECT_TRUE(harness.isVisible(QString::fromLatin1(c.layout))) << c.what;
        EXPECT_DOUBLE_EQ(harness.geometry(QString::fromLatin1(c.layout)).width(), c.width) << c.what;
        // The label is built with the real current time, the New York zone and opens false,
        // matching the card's own settings in cardOnPage.
        EXPECT_EQ(accessible(card, "name").toString(),
                  RichMessages::cardAccessibilityLabel(c.message, QDateTime::currentDateTimeUtc(), QTimeZone("America/New_York"), false))
            << c.what;
    }
    // In a narrow place the card takes what it is given.
    QmlHarness narrow(QSize(200, 400));
    // A RichCard with no message still loads, in the announcement layout; given only 200 of width
    // it takes all 200 rather than its 320 maximum, so its width is the smaller of the two.
    narrow.loadSource(R"(
        import QtQuick
        import Corvanta.StaffKitUI
        Item { width: 200; height: 400; RichCard { width: 200 } })");
    EXPECT_DOUBLE_EQ(narrow.geometry(QStringLiteral("announcementCard")).width(), 200);
}

TEST_F(CardTest, AnnouncementCardWithAPhotoOnThisDevice) {
    auto text = cardMessage("TEXT", "From the booth");
    QmlHarness harness(QSize(400, 400));
    // The photo property carries a local image, which the card prefers to any address; a TEXT
    // message with one gets the photo on top of the announcement layout.
    harness.loadSource(cardOnPage(), {{QStringLiteral("msg"), value(text)}, {QStringLiteral("photo"), solid(QSize(160, 90), green)}});
    const QRectF photo = harness.geometry(QStringLiteral("richCardPhoto"));
    // 320 wide at the announcement aspect of 16 : 9 gives 320 × 9 / 16 = 180 high; the 160 × 90
    // image has the same shape.
    EXPECT_DOUBLE_EQ(photo.width(), 320);
    EXPECT_NEAR(photo.height(), 180, 0.01);
    EXPECT_EQ(harness.text(QStringLiteral("overlineText")), QStringLiteral("ANNOUNCEMENT"));
    // A TEXT message shows no title, and this one has none anyway.
    EXPECT_FALSE(harness.isVisible(QStringLiteral("richCardTitle")));
    EXPECT_EQ(harness.text(QStringLiteral("richCardText")), QStringLiteral("From the booth"));
    // The picture is local, so there is nothing to wait for and no spinner.
    EXPECT_FALSE(harness.isVisible(QStringLiteral("cardPhotoSpinner")));
    // The photo fills the card's top edge to edge, rounded with the card at the top only.
    EXPECT_TRUE(nearColor(harness.pixel(photo.center()), green));
    // One point inside the photo's top-left corner falls outside the card's rounding, so the page
    // grey shows.
    EXPECT_TRUE(nearColor(harness.pixel(photo.topLeft() + QPointF(1, 1)), page));
    // Half a point inside the bottom-left corner is still green, so the photo's lower corners stay
    // square.
    EXPECT_TRUE(nearColor(harness.pixel(photo.bottomLeft() + QPointF(0.5, -0.5)), green));
}

// A remote photo card: the server's green PNG fills a 240-wide card and all four corners are cut;
// then an address that cannot connect leaves the spinner showing.
TEST_F(CardTest, PhotoCardLoadsItsPictureAndRoundsAllCornersWithoutText) {
    PictureServer pictures(green);
    // Text of a single space counts as blank, so the text row is hidden.
    auto photo = cardMessage("PHOTO", " ");
    photo.photoUrl = pictures.url("/stage.png");
    QmlHarness harness(QSize(400, 400));
    harness.loadSource(cardOnPage(), {{QStringLiteral("msg"), value(photo)}});
    const QRectF card = harness.geometry(QStringLiteral("photoCard"));
    EXPECT_NEAR(card.height(), 180, 0.01); // 240 wide at 4 : 3
    EXPECT_FALSE(harness.isVisible(QStringLiteral("richCardText")));
    EXPECT_FALSE(harness.isVisible(QStringLiteral("cardPhotoSpinner")));
    EXPECT_TRUE(nearColor(harness.pixel(card.center()), green));
    // Both bottom corners show the page, unlike the announcement photo above, because the photo
    // card rounds all four corners.
    EXPECT_TRUE(nearColor(harness.pixel(card.bottomLeft() + QPointF(1, -1)), page));
    EXPECT_TRUE(nearColor(harness.pixel(card.bottomRight() + QPointF(-1, -1)), page));

    // A picture that does not come keeps the spinner over the sunken base.
    photo.photoUrl = QStringLiteral("http://127.0.0.1:1/missing.png");
    // Loading a new source replaces the earlier card in the same harness.
    harness.loadSource(cardOnPage(), {{QStringLiteral("msg"), value(photo)}});
    EXPECT_TRUE(harness.isVisible(QStringLiteral("cardPhotoSpinner")));
    // The base under the missing picture is sampled at (8, 60) inside it and keeps its sunken
    // fill.
    EXPECT_TRUE(nearColor(harness.pixelIn(QStringLiteral("cardPhotoBase"), {8, 60}), rgb(0xECE8F0)));
}

// An empty photo address gives a placeholder instead of the picture, with its symbol and the
// message text, and a post as the venue adds the outline.
TEST_F(CardTest, PhotoCardWithAnEmptyAddressShowsThePlaceholder) {
    auto photo = cardMessage("PHOTO", "Our stage");
    photo.photoUrl = QString();
    photo.postedAsVenue = true;
    QmlHarness harness(QSize(400, 400));
    harness.loadSource(cardOnPage(), {{QStringLiteral("msg"), value(photo)}});
    // The picture item is hidden, not left empty.
    EXPECT_FALSE(harness.isVisible(QStringLiteral("richCardPhoto")));
    EXPECT_TRUE(harness.isVisible(QStringLiteral("photoPlaceholder")));
    EXPECT_TRUE(harness.isVisible(QStringLiteral("photoPlaceholderSymbol")));
    EXPECT_EQ(harness.color(QStringLiteral("photoPlaceholderSymbol")), rgb(0x5E5664));
    EXPECT_TRUE(nearColor(harness.pixelIn(QStringLiteral("photoPlaceholder"), {20, 150}), rgb(0xECE8F0)));
    // The placeholder does not take the text row's place: the message still shows.
    EXPECT_TRUE(harness.isVisible(QStringLiteral("richCardText")));
    // Posted as the venue: the Quillet accent outline along the edge.
    EXPECT_TRUE(nearColor(harness.pixelIn(QStringLiteral("photoCard"), {120, 0.75}), rgb(0xB8237A), 40));
}

// One special in three phases, ended, ending soon and running, each checked for overline, title
// and text colours, fill and outline. The card's now is pinned to a fixed instant so that endsIn
// alone chooses the phase.
TEST_F(CardTest, SpecialCardEndedAndRunning) {
    struct Case {
        const char *what;
        qint64 endsIn;
        const char *overline;
        quint32 fill;
        quint32 ink;
        quint32 overlineColor;
        bool outline;
    };
    // endsIn is in seconds from the fixed instant: -600 ended ten minutes before, 240 leaves 4
    // minutes, 1800 leaves 30; only the ended phase loses the outline and takes the sunken fill.
    const Case cases[] = {
        {"ended", -600, "ENDED \u00B7", 0xECE8F0, 0x5E5664, 0x5E5664, false},
        {"urgent", 240, "SPECIAL \u00B7 ENDS IN 4 MIN", 0xFFFFFF, 0x1C1620, 0x8A5300, true},
        {"running", 1800, "SPECIAL \u00B7 ENDS IN 30 MIN", 0xFFFFFF, 0x1C1620,
         AppSignature::quillet().token(AppSignature::Role::AccentInk).light, true},
    };
    const QDateTime fixed(QDate(2026, 10, 12), QTime(0, 0), Qt::UTC);
    for (const auto &c : cases) {
        auto special = cardMessage("SPECIAL", "Two for one");
        special.title = QStringLiteral("Wings");
        special.postedAsVenue = true;
        special.endsAt = fixed.addSecs(c.endsIn).toString(Qt::ISODate);
        QmlHarness harness(QSize(400, 400));
        // The fixed instant reaches the card's now property as milliseconds since the epoch in a
        // JavaScript Date.
        harness.loadSource(cardOnPage(QStringLiteral("now: new Date(%1)").arg(fixed.toMSecsSinceEpoch())),
                           {{QStringLiteral("msg"), value(special)}});
        // Only the start is compared because the ended overline goes on with the end time; the
        // card shows the overline in upper case.
        EXPECT_TRUE(harness.text(QStringLiteral("overlineText")).startsWith(QString::fromUtf8(c.overline))) << c.what;
        EXPECT_EQ(harness.color(QStringLiteral("richCardTitle")), rgb(c.ink)) << c.what;
        EXPECT_EQ(harness.color(QStringLiteral("richCardText")), rgb(c.ink)) << c.what;
        EXPECT_EQ(harness.color(QStringLiteral("overlineText")), rgb(c.overlineColor)) << c.what;
        const QRectF card = harness.geometry(QStringLiteral("specialCard"));
        // Fill is sampled six points in from the right edge at mid-height.
        EXPECT_TRUE(nearColor(harness.pixel(QPointF(card.right() - 6, card.center().y())), rgb(c.fill))) << c.what;
        EXPECT_EQ(harness.isVisible(QStringLiteral("richCardOutline")), c.outline) << c.what;
        // The top edge is sampled 0.75 inside, where the outline is drawn; the pixel's colour name
        // is printed on failure.
        const QColor edge = harness.pixel(QPointF(card.center().x(), card.top() + 0.75));
        EXPECT_EQ(nearColor(edge, rgb(0xB8237A), 40), c.outline) << c.what << " " << edge.name().toStdString();
    }
}

// Event cover layout for a name too long for two lines, with and without a start: the cover is at
// least 112 high, the text's top padding makes room for the date pill only when there is a start,
// and the name stops at two lines.
TEST_F(CardTest, EventCardPlacesItsTextAndPillOnTheCover) {
    struct Case {
        const char *what;
        std::optional<QString> startAt;
        qreal topPadding;
    };
    // topPadding 64 leaves room for the pill placed 12 in from the cover's top-left; without a
    // start it drops to 14.
    const Case cases[] = {
        {"with a start", QStringLiteral("2027-01-01T02:00:00Z"), 64},
        {"without a start", std::nullopt, 14},
    };
    for (const auto &c : cases) {
        auto event = eventMessage(c.startAt);
        // event is an optional on the message; eventMessage has already set it, so -> reaches the
        // event itself.
        event.event->name = QStringLiteral("A night of very long names that goes on and on past two whole lines of text");
        QmlHarness harness(QSize(400, 400));
        harness.loadSource(cardOnPage(QStringLiteral("opens: true")), {{QStringLiteral("msg"), value(event)}});
        const QRectF block = harness.geometry(QStringLiteral("eventCoverBlock"));
        const QRectF name = harness.geometry(QStringLiteral("eventName"));
        EXPECT_GE(block.height(), 112) << c.what;
        auto *text = harness.find(QStringLiteral("eventCoverText"));
        ASSERT_NE(text, nullptr);
        EXPECT_DOUBLE_EQ(text->property("topPadding").toReal(), c.topPadding) << c.what;
        // The name starts 18 in from the cover's left edge in both cases.
        EXPECT_DOUBLE_EQ(name.left() - block.left(), 18) << c.what;
        EXPECT_EQ(harness.find(QStringLiteral("eventName"))->property("lineCount").toInt(), 2) << c.what;
        EXPECT_EQ(harness.isVisible(QStringLiteral("eventDatePill")), c.startAt.has_value()) << c.what;
        EXPECT_EQ(harness.isVisible(QStringLiteral("eventStart")), c.startAt.has_value()) << c.what;
        // opens: true in the page makes the see-event pill show.
        EXPECT_TRUE(harness.isVisible(QStringLiteral("seeEventPill"))) << c.what;
        // eventMessage gives the message empty text, and the event card shows no text row.
        EXPECT_FALSE(harness.isVisible(QStringLiteral("richCardText"))) << c.what;
        if (c.startAt) {
            // 02:00 UTC on New Year's Day is still New Year's Eve in New York.
            EXPECT_EQ(harness.text(QStringLiteral("datePillMonth")), QStringLiteral("DEC"));
            EXPECT_EQ(harness.text(QStringLiteral("datePillDay")), QStringLiteral("31"));
            const QRectF pill = harness.geometry(QStringLiteral("eventDatePill"));
            EXPECT_DOUBLE_EQ(pill.left() - block.left(), 12);
            EXPECT_DOUBLE_EQ(pill.top() - block.top(), 12);
        }
        // No banner: the accent gradient under white text.
        EXPECT_TRUE(nearColor(harness.pixel(block.topRight() + QPointF(-30, 8)), rgb(0xB8237A), 30)) << c.what;
    }
}

// Without a banner the cover is a gradient from the signature accent at the top-left to a lighter
// accent at the bottom-right, in both appearances.
TEST_F(CardTest, EventCoverGradientFollowsTheSignatureAndAppearance) {
    for (bool dark : {false, true}) {
        setDark(dark);
        QmlHarness harness(QSize(220, 140));
        harness.loadSource(R"(
            import QtQuick
            import Corvanta.StaffKitUI
            Rectangle {
                AppSignature.name: "Quillet"
                width: 220; height: 140; color: "white"
                EventCover { objectName: "cover"; x: 10; y: 10; width: 200; height: 112 }
            })");
        // The accent differs between the two appearances.
        const QColor accent = rgb(dark ? 0xFF6FC8 : 0xB8237A);
        // The far corner should be the accent a quarter of the way to white, c × 0.75 + 0.25 per
        // channel; a channel at 1.0 stays 1.0 and one at 0.4 becomes 0.55.
        const QColor faded = QColor::fromRgbF(accent.redF() * 0.75 + 0.25, accent.greenF() * 0.75 + 0.25,
                                              accent.blueF() * 0.75 + 0.25);
        // Samples sit half a point inside the corners, at the ends of the gradient, with a
        // tolerance of 4.
        EXPECT_TRUE(nearColor(harness.pixelIn(QStringLiteral("cover"), {0.5, 0.5}), accent, 4)) << dark;
        EXPECT_TRUE(nearColor(harness.pixelIn(QStringLiteral("cover"), {199.5, 111.5}), faded, 4)) << dark;
    }
}

// A white banner under the cover's dark scrim: the top stays white while the middle and bottom
// darken by the scrim's alpha there.
TEST_F(CardTest, EventCoverWithABannerDarkensItsLowerPart) {
    PictureServer pictures(Qt::white);
    QmlHarness harness(QSize(220, 140));
    // The banner is passed as a QUrl into a url property so the cover loads it from the picture
    // server.
    harness.loadSource(R"(
        import QtQuick
        import Corvanta.StaffKitUI
        Rectangle {
            width: 220; height: 140; color: "white"
            property url banner
            EventCover { objectName: "cover"; x: 10; y: 10; width: 200; height: 112; url: parent.banner }
        })",
                       {{QStringLiteral("banner"), QUrl(pictures.url("/banner.png"))}});
    // White under black from 60 % at the bottom through 25 % to clear at the top.
    EXPECT_TRUE(nearColor(harness.pixelIn(QStringLiteral("cover"), {100, 0.5}), Qt::white, 4));
    // At mid-height the scrim is at 25 %, so white becomes 1 − 0.25 = 0.75; at the bottom 60 %
    // gives 1 − 0.6 = 0.4.
    EXPECT_TRUE(nearColor(harness.pixelIn(QStringLiteral("cover"), {100, 56}), QColor::fromRgbF(0.75, 0.75, 0.75), 4));
    EXPECT_TRUE(nearColor(harness.pixelIn(QStringLiteral("cover"), {100, 111.5}), QColor::fromRgbF(0.4, 0.4, 0.4), 4));
}

TEST_F(CardTest, PromptCardStripeFollowsTheCardCornersAndShowsTheAnswer) {
    QmlHarness harness(QSize(400, 400));
    harness.loadSource(cardOnPage(), {{QStringLiteral("msg"), value(triviaMessage())}});
    // The stripe spans the full prompt card width of 330 and is 3 high.
    const QRectF stripe = harness.geometry(QStringLiteral("promptStripe"));
    EXPECT_DOUBLE_EQ(stripe.width(), 330);
    EXPECT_DOUBLE_EQ(stripe.height(), 3);
    const quint32 colors[] = {0xE40303, 0xFF8C00, 0xFFED00, 0x008026, 0x004DFF, 0x750787};
    for (int i = 0; i < 6; ++i) {
        // Samples the middle of each sixth at mid-height: x = 330 × (i + 0.5) / 6, i.e. 27.5 for
        // the first band and 302.5 for the last.
        EXPECT_TRUE(nearColor(harness.pixel(stripe.topLeft() + QPointF(330.0 * (i + 0.5) / 6, 1.5)), rgb(colors[i]))) << i;
    }
    // The corner curve cuts the stripe's ends: the page shows in the card's corner.
    EXPECT_TRUE(nearColor(harness.pixel(stripe.topLeft() + QPointF(1, 1)), page));
    EXPECT_TRUE(nearColor(harness.pixel(stripe.topRight() + QPointF(-1, 1)), page));

    // The overline joins the kind with the frame's number and total, 2 of 5, upper-cased.
    EXPECT_EQ(harness.text(QStringLiteral("overlineText")), QStringLiteral("TRIVIA \u00B7 2 OF 5"));
    EXPECT_EQ(harness.text(QStringLiteral("richCardTitle")), QStringLiteral("Which planet is largest?"));
    // A trivia frame with an answer shows both the hint and the answer box.
    EXPECT_TRUE(harness.isVisible(QStringLiteral("triviaHint")));
    EXPECT_TRUE(harness.isVisible(QStringLiteral("triviaAnswer")));
    EXPECT_EQ(harness.text(QStringLiteral("triviaAnswerText")), QStringLiteral("Jupiter"));
    EXPECT_EQ(harness.color(QStringLiteral("triviaAnswerText")), rgb(0x1D7144));
    const QRectF box = harness.geometry(QStringLiteral("triviaAnswerBox"));
    EXPECT_TRUE(nearColor(harness.pixel(QPointF(box.right() - 6, box.center().y())), rgb(0xE5F4EC)));
    EXPECT_FALSE(harness.isVisible(QStringLiteral("richCardOutline")));

    // A prompt without its frame: "Prompt" and the message as the question; no trivia lines.
    auto bare = cardMessage("PROMPT", "What now?");
    // Same harness, new source: a PROMPT message without a frame falls back to the generic
    // overline and uses the message text as the question.
    harness.loadSource(cardOnPage(), {{QStringLiteral("msg"), value(bare)}});
    EXPECT_EQ(harness.text(QStringLiteral("overlineText")), QStringLiteral("PROMPT"));
    EXPECT_EQ(harness.text(QStringLiteral("richCardTitle")), QStringLiteral("What now?"));
    EXPECT_FALSE(harness.isVisible(QStringLiteral("triviaHint")));
    EXPECT_FALSE(harness.isVisible(QStringLiteral("triviaAnswer")));
}

// For each signature, the overline upper-cases its text, takes the signature's accent ink in the
// light appearance, spaces letters by 2, and wraps to at most two truncated lines within a 120
// width.
TEST_F(CardTest, OverlineIsUpperCaseTwoLinesAtMostInTheSignaturesInk) {
    for (const char *signature : {"Quillet", "Keystane"}) {
        QmlHarness harness(QSize(200, 200));
        harness.loadSource(QStringLiteral(R"(
            import QtQuick
            import Corvanta.StaffKitUI
            Item {
                AppSignature.name: "%1"
                width: 200; height: 200
                Overline { objectName: "short"; text: "Pinned 10"; systemImage: "pin.fill" }
                Overline { objectName: "long"; y: 40; width: 120; text: "a heading long enough to need three lines at this width" }
            })")
                               .arg(QString::fromLatin1(signature))
                               .toUtf8());
        // The signature is looked up in C++ to get the colour the QML should have picked for the
        // same name.
        const auto named = AppSignature::named(QString::fromLatin1(signature));
        ASSERT_TRUE(named.has_value());
        // findAll is relied on to list the two overline texts in declaration order, short first.
        const auto texts = harness.findAll(QStringLiteral("overlineText"));
        ASSERT_EQ(texts.size(), 2);
        EXPECT_EQ(texts[0]->property("text").toString(), QStringLiteral("PINNED 10"));
        EXPECT_EQ(texts[0]->property("color").value<QColor>(), named->color(AppSignature::Role::AccentInk, ColorScheme::Light));
        EXPECT_DOUBLE_EQ(texts[0]->property("font").value<QFont>().letterSpacing(), 2);
        EXPECT_EQ(texts[1]->property("lineCount").toInt(), 2);
        EXPECT_TRUE(texts[1]->property("truncated").toBool());
        // Half a point of slack allows for rounding of the right edge.
        EXPECT_LE(harness.geometry(QStringLiteral("long")).right(), 120.5);
    }
    // Digits keep one width.
    QFontMetricsF metrics(platform::ui::Typography::font(platform::ui::Typography::Caption, platform::ui::Typography::Semibold));
    // Four ones and four eights must measure the same in the caption semibold font, so changing
    // digits in an overline do not change its width.
    EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(QStringLiteral("1111")), metrics.horizontalAdvance(QStringLiteral("8888")));
}

TEST_F(CardTest, PromptAnswerLabelColourAndSpokenText) {
    struct Case {
        bool trivia;
        bool onAccent;
        const char *title;
        const char *spoken;
        QColor color;
    };
    // On the accent background the trivia label takes the signature's OnAccent colour; the prompt
    // label, not on accent, takes its fixed secondary colour.
    const Case cases[] = {
        {true, true, "Trivia", "Answers the trivia question",
         AppSignature::quillet().color(AppSignature::Role::OnAccent, ColorScheme::Light)},
        {false, false, "Prompt", "Answers the prompt", rgb(0x5E5664)},
    };
    for (const auto &c : cases) {
        QmlHarness harness(QSize(200, 60));
        harness.loadSource(QStringLiteral(R"(
            import QtQuick
            import Corvanta.StaffKitUI
            Rectangle {
                AppSignature.name: "Quillet"
                width: 200; height: 60; color: AppSignature.accent
                PromptAnswerLabel { objectName: "label"; x: 10; y: 10; trivia: %1; onAccent: %2 }
            })")
                               .arg(c.trivia ? QStringLiteral("true") : QStringLiteral("false"),
                                    c.onAccent ? QStringLiteral("true") : QStringLiteral("false"))
                               .toUtf8());
        auto *label = harness.find(QStringLiteral("label"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->property("text").toString(), QString::fromLatin1(c.title));
        EXPECT_EQ(label->property("color").value<QColor>(), c.color);
        EXPECT_EQ(accessible(label, "name").toString(), QString::fromLatin1(c.spoken));
    }
}

// The pinned bar is at least 52 high, repeats its text when there is no title or body, speaks both
// parts plus a hint, and emits activated for a click anywhere in it, padding included.
TEST_F(CardTest, PinnedAnnouncementBarTakesATapAnywhere) {
    auto pinned = cardMessage("ANNOUNCEMENT", "Doors at 8");
    pinned.pinned = true;
    QmlHarness harness(QSize(400, 120));
    harness.loadSource(R"(
        import QtQuick
        import Corvanta.StaffKitUI
        Item {
            AppSignature.name: "Quillet"
            width: 400; height: 120
            property var msg
            PinnedAnnouncementBar { objectName: "bar"; width: 400; message: parent.msg }
        })",
                       {{QStringLiteral("msg"), value(pinned)}});
    auto *bar = harness.find(QStringLiteral("bar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_GE(bar->height(), 52);
    // Without title and body the message text shows twice and is spoken twice.
    EXPECT_EQ(harness.text(QStringLiteral("pinnedBarTitle")), QStringLiteral("Doors at 8"));
    EXPECT_EQ(harness.text(QStringLiteral("pinnedBarBody")), QStringLiteral("Doors at 8"));
    EXPECT_EQ(accessible(bar, "name").toString(), QStringLiteral("Pinned announcement: Doors at 8. Doors at 8"));
    EXPECT_EQ(accessible(bar, "description").toString(), QStringLiteral("Shows it in the chat"));
    EXPECT_TRUE(harness.isVisible(QStringLiteral("pinGlyphSymbol")));
    // The hairline along the bottom edge, the pin's soft accent disc.
    EXPECT_TRUE(nearColor(harness.pixel(QPointF(200, bar->height() - 0.5)), rgb(0xE2DDE6)));
    EXPECT_TRUE(nearColor(harness.pixel(QPointF(16 + 16, bar->height() / 2 - 12)), rgb(0xFDE4F2), 6));

    // The spy connects through the SIGNAL string, so the bar must have an activated signal of that
    // exact name with no arguments.
    QSignalSpy taps(bar, SIGNAL(activated()));
    // Between the text and the chevron, and in the padding at the very edge.
    const QRectF chevron = harness.geometry(QStringLiteral("pinnedBarChevron"));
    // Three points: 40 left of the chevron at mid-height, and 2 in from the top-left and
    // bottom-right corners.
    for (const QPointF at : {QPointF(chevron.left() - 40, bar->height() / 2), QPointF(2, 2), QPointF(398, bar->height() - 2)}) {
        // mouseClick takes integer window coordinates, so each point is rounded by toPoint.
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, at.toPoint());
    }
    // Each click must emit once, so three clicks give 3.
    EXPECT_EQ(taps.count(), 3);
}

// Stripe, pin glyph and date pill on a plain white page under the other signature, checked by
// their pixels and texts.
TEST_F(CardTest, PiecesDrawOnTheSoftwareRenderer) {
    QmlHarness harness(QSize(260, 120));
    harness.loadSource(R"(
        import QtQuick
        import Corvanta.StaffKitUI
        Rectangle {
            AppSignature.name: "Keystane"
            width: 260; height: 120; color: "white"
            SpectrumStripe { objectName: "stripe"; x: 10; y: 10; width: 240 }
            PinGlyph { objectName: "pin"; x: 10; y: 30 }
            DatePill { objectName: "pill"; x: 60; y: 30; date: new Date(Date.UTC(2026, 9, 17, 1, 30)); timeZone: "UTC" }
        })");
    const quint32 colors[] = {0xE40303, 0xFF8C00, 0xFFED00, 0x008026, 0x004DFF, 0x750787};
    for (int i = 0; i < 6; ++i) {
        // The 240-wide stripe splits into six bands of 40; 40 × i + 20 samples each band's centre,
        // from 20 to 220.
        EXPECT_TRUE(nearColor(harness.pixelIn(QStringLiteral("stripe"), {40.0 * i + 20, 1.5}), rgb(colors[i]))) << i;
    }
    EXPECT_DOUBLE_EQ(harness.geometry(QStringLiteral("stripe")).height(), 3);
    const QRectF pin = harness.geometry(QStringLiteral("pin"));
    // The pin glyph is 32 wide; (16, 2) is sampled inside its disc, and (1, 1) in the corner shows
    // the white page.
    EXPECT_DOUBLE_EQ(pin.width(), 32);
    EXPECT_TRUE(nearColor(harness.pixelIn(QStringLiteral("pin"), {16, 2}), rgb(0xEEE8FF), 6));
    EXPECT_TRUE(nearColor(harness.pixelIn(QStringLiteral("pin"), {1, 1}), Qt::white));
    // JavaScript months count from zero, so month 9 in Date.UTC reads as OCT, and in UTC the day
    // is 17.
    EXPECT_EQ(harness.text(QStringLiteral("datePillMonth")), QStringLiteral("OCT"));
    EXPECT_EQ(harness.text(QStringLiteral("datePillDay")), QStringLiteral("17"));
    EXPECT_GE(harness.geometry(QStringLiteral("pill")).width(), 30 + 16);
    // Dark under white letters in the light appearance too.
    EXPECT_LT(harness.pixelIn(QStringLiteral("pill"), {3, 3}).lightness(), 160);
}
