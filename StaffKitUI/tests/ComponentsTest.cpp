/*
 * Renders kit components offscreen through a QML harness and checks their pixels, geometry and
 * properties in both appearances. Most tests load a QML snippet or a kit type with properties,
 * then sample colours at points inside named items and compare them with expected values within a
 * tolerance. The light or dark appearance is set through the KitTest fixture's setDark. The avatar
 * test serves its picture from a local HTTP server, and the avatar-stack tests drive an
 * EntryAvatarsModel from C++.
 */
#include "StaffKitUI/EntryAvatarsModel.h"
#include "StaffKitUI/LineupBasics.h"

#include "KitTestSupport.h"

#include "platform/HttpServer.h"

#include <QBuffer>
#include <QImage>
#include <QQuickItem>

using namespace staffkitui;
using platform::ui::testing::pngBytes;
using kittest::KitTest;
using kittest::rgb;
using platform::ui::testing::nearColor;
using platform::ui::testing::QmlHarness;

namespace {

// Module name that every kit component is loaded from.
const QString kit = QStringLiteral("Corvanta.StaffKitUI");


// Blends an opaque colour at the given alpha over an opaque background, channel by channel: black
// at 26/255 over white gives 1 - 26/255, about 0.898, in each channel.
QColor over(QColor color, qreal alpha, QColor behind) {
    return QColor::fromRgbF(color.redF() * alpha + behind.redF() * (1 - alpha),
                            color.greenF() * alpha + behind.greenF() * (1 - alpha),
                            color.blueF() * alpha + behind.blueF() * (1 - alpha));
}

} // namespace

// Smoke test: each listed type must load with its sample properties and render a non-null image,
// once per appearance.
TEST_F(KitTest, EveryComponentLoadsOffscreenInBothAppearances) {
    EntryAvatarsModel avatars;
    LineupEntry entry;
    // The second person has no name, so the stack also covers an unnamed member.
    entry.people = {{QStringLiteral("1"), QStringLiteral("Ada"), std::nullopt}, {QStringLiteral("2"), std::nullopt, std::nullopt}};
    avatars.setEntry(entry);
    struct Case {
        const char *type;
        QVariantMap properties;
    };
    const Case cases[] = {
        {"StaffCard", {{"padding", 16}}},
        {"Badge", {{"text", "On now"}, {"systemImage", "waveform"}, {"style", 4}}},
        {"StatTile", {{"value", "128"}, {"label", "Guests tonight"}, {"accessibility", "128 guests tonight"}}},
        {"QuickActionRow", {{"title", "Open the door"}, {"systemImage", "qrcode"}}},
        {"ToastView", {{"text", "Saved"}}},
        {"EmptyCard", {}},
        {"ErrorText", {{"text", "That isn't available."}}},
        {"ListingThumbnail", {{"systemImage", "photo"}, {"size", 56}}},
        {"ListingRow", {{"title", "The Lantern"}, {"subtitle", "Main room"}, {"caption", "Open"}}},
        {"RowChevron", {}},
        {"SelectedMark", {{"label", "Selected"}}},
        {"BusyOverlay", {}},
        {"FloatingComposer", {}},
        {"AudienceAvatar", {{"name", "Ada"}, {"size", 36}}},
        {"EntryAvatars", {{"avatarsModel", QVariant::fromValue(&avatars)}, {"size", 32}}},
        {"ChatGuestDivider", {}},
        {"ChatShowMoreButton", {{"loading", false}}},
        {"PrimaryButton", {{"text", "Sign in"}}},
        {"Eyebrow", {{"label", "Venue"}}},
        {"StaffSidebarHeader", {{"eyebrow", "Venue"}, {"title", "The Lantern"}}},
        {"ReadableWidth", {}},
        {"EnvironmentChip", {{"kind", 1}}},
        {"CountdownText", {{"prefix", "Ends in "}, {"date", QDateTime::currentDateTimeUtc().addSecs(600)}}},
        {"SymbolLabel", {{"text", "Guests"}, {"symbol", "eye"}}},
        {"WelcomeScreen", {{"headline", "Welcome"}}},
        {"UpdateRequiredScreen", {{"headline", "Time for a new build."}}},
    };
    for (bool dark : {false, true}) {
        setDark(dark);
        for (const auto &c : cases) {
            SCOPED_TRACE(c.type);
            // A fresh harness per case keeps one component's load from affecting the next.
            QmlHarness harness(QSize(400, 300));
            auto *item = harness.load(kit, QString::fromLatin1(c.type), c.properties);
            ASSERT_NE(item, nullptr);
            EXPECT_FALSE(harness.grab().isNull());
        }
    }
}

TEST_F(KitTest, CardHasAHairlineOnlyInTheLightAppearance) {
    for (bool dark : {false, true}) {
        setDark(dark);
        QmlHarness harness(QSize(200, 200));
        harness.loadSource(R"(
            import QtQuick
            import Corvanta.StaffKitUI
            Rectangle {
                width: 200; height: 200; color: StaffColors.background
                StaffCard { objectName: "card"; x: 20; y: 20; width: 160; height: 100 }
            })");
        const QColor surface = rgb(dark ? 0x1E1A20 : 0xFFFFFF);
        // y 0.5 reads the card's top edge row; in the dark appearance that row must match the
        // surface, so only the light appearance shows a hairline in 0xE2DDE6.
        const QColor edge = harness.pixelIn(QStringLiteral("card"), {80, 0.5});
        EXPECT_TRUE(nearColor(harness.pixelIn(QStringLiteral("card"), {80, 50}), surface)) << dark;
        EXPECT_TRUE(nearColor(edge, dark ? surface : rgb(0xE2DDE6), 12)) << dark << " " << edge.name().toStdString();
    }
}

TEST_F(KitTest, BadgesTakeTheirStyleColoursAndTheAccentOfTheirApp) {
    struct Case {
        int style;
        const char *signature;
        quint32 fill;
    };
    // Style 1 is the only style tried under several signatures, and its fill changes with the app;
    // the other styles are checked under Quillet only.
    const Case cases[] = {
        {0, "Quillet", 0xE2DDE6}, {2, "Quillet", 0xFDF1D9}, {3, "Quillet", 0xFCEBEA}, {4, "Quillet", 0xE5F4EC},
        {1, "Quillet", 0xFDE4F2}, {1, "Keystane", 0xEEE8FF}, {1, "Curatel", 0xFFF1D6},
    };
    for (const auto &c : cases) {
        QmlHarness harness(QSize(200, 60));
        // %1 receives the signature name and %2 the style number.
        harness.loadSource(QStringLiteral(R"(
            import QtQuick
            import Corvanta.StaffKitUI
            Item {
                AppSignature.name: "%1"
                width: 200; height: 60
                Badge { objectName: "badge"; x: 10; y: 10; text: "Automatic"; style: %2 }
            })")
                               .arg(QString::fromLatin1(c.signature))
                               .arg(c.style)
                               .toUtf8());
        auto *badge = harness.find(QStringLiteral("badge"));
        ASSERT_NE(badge, nullptr);
        // Sampled at mid-width, 1.5 points below the top, just inside the badge's edge.
        EXPECT_TRUE(nearColor(harness.pixelIn(QStringLiteral("badge"), {badge->width() / 2, 1.5}), rgb(c.fill)))
            << c.style << c.signature;
    }
}

TEST_F(KitTest, ABadgeStaysOnOneLineWithOrWithoutASymbol) {
    QmlHarness harness(QSize(400, 80));
    harness.loadSource(R"(
        import QtQuick
        import Corvanta.StaffKitUI
        Column {
            Badge { objectName: "plain"; text: "Can't rule out" }
            Badge { objectName: "symbol"; text: "On now"; systemImage: "waveform" }
            Badge { objectName: "long"; text: "A badge with a rather long text that does not wrap" }
        })");
    const qreal plain = harness.geometry(QStringLiteral("plain")).height();
    // Equal heights show that the symbol badge and the long text both keep the plain badge's
    // single line.
    EXPECT_DOUBLE_EQ(harness.geometry(QStringLiteral("symbol")).height(), plain);
    EXPECT_DOUBLE_EQ(harness.geometry(QStringLiteral("long")).height(), plain);
    EXPECT_GT(harness.geometry(QStringLiteral("symbol")).width(), harness.geometry(QStringLiteral("plain")).width() - 40);
}

TEST_F(KitTest, AvatarIsClippedToACircleForAPersonAndARoundedSquareForAVenue) {
    platform::HttpServer server;
    ASSERT_TRUE(server.listen());
    // Every request gets a 120 × 60 green PNG, so the picture is twice as wide as it is tall.
    server.setSyncHandler([](const platform::HttpRequest &) {
        return platform::HttpReply::text(200, pngBytes(QSize(120, 60), QColor(0, 160, 0)), "image/png");
    });
    QUrl picture = server.baseUrl();
    picture.setPath(QStringLiteral("/wide.png"));

    QmlHarness harness(QSize(300, 100));
    harness.loadSource(R"(
        import QtQuick
        import Corvanta.StaffKitUI
        Rectangle {
            width: 300; height: 100; color: "white"
            property url picture
            AudienceAvatar { objectName: "person"; x: 10; y: 10; size: 40; name: "Ada"; url: parent.picture }
            AudienceAvatar { objectName: "venue"; x: 60; y: 10; size: 40; name: "The Lantern"; isVenue: true; url: parent.picture }
            AudienceAvatar { objectName: "nobody"; x: 110; y: 10; size: 40; name: "" }
            AudienceAvatar { objectName: "nowhere"; x: 160; y: 10; size: 40; name: "Bo"; isVenue: true }
        })",
                       {{QStringLiteral("picture"), picture}});
    const QColor green(0, 160, 0);
    // The wide picture fills the circle edge to edge (cropped at the sides), never the corners.
    EXPECT_TRUE(nearColor(harness.pixelIn(QStringLiteral("person"), {20, 20}), green));
    // (2, 20) sits at the circle's left edge at mid-height; green there, within 40 for
    // anti-aliasing, shows that the wide picture is scaled to fill the height and cropped at the
    // sides.
    EXPECT_TRUE(nearColor(harness.pixelIn(QStringLiteral("person"), {2, 20}), green, 40));
    // Outside the circle, the white background shows through.
    EXPECT_TRUE(nearColor(harness.pixelIn(QStringLiteral("person"), {4.5, 4.5}), Qt::white));
    // A venue's corner radius is a quarter of its side: (4, 4) is inside its rounded square.
    EXPECT_TRUE(nearColor(harness.pixelIn(QStringLiteral("venue"), {4.5, 4.5}), green));
    // The very corner lies outside the rounded square.
    EXPECT_TRUE(nearColor(harness.pixelIn(QStringLiteral("venue"), {0.5, 0.5}), Qt::white, 40));
    // Without a picture: the placeholder symbol on the faint fill, in the same shapes.
    const QColor faint = over(Qt::black, 26 / 255.0, Qt::white);
    int placeholders = 0;
    for (auto *placeholder : harness.findAll(QStringLiteral("avatarPlaceholder"))) {
        placeholders += placeholder->isVisible() ? 1 : 0;
    }
    // Only the two avatars without a url show placeholders.
    EXPECT_EQ(placeholders, 2);
    EXPECT_TRUE(nearColor(harness.pixelIn(QStringLiteral("nobody"), {20, 2}), faint, 4));
    // The unnamed person's placeholder is still a circle, so its corner stays white, while the
    // venue without a picture fills its corner faintly.
    EXPECT_TRUE(nearColor(harness.pixelIn(QStringLiteral("nobody"), {4.5, 4.5}), Qt::white));
    EXPECT_TRUE(nearColor(harness.pixelIn(QStringLiteral("nowhere"), {4.5, 4.5}), faint, 4));
}

TEST_F(KitTest, ListingRowShowsOnlyTheLinesItHas) {
    QmlHarness harness(QSize(400, 100));
    harness.loadSource(R"(
        import QtQuick
        import Corvanta.StaffKitUI
        ListingRow { width: 400; title: "The Lantern"; subtitle: ""; caption: "3 events"; strikethrough: true })");
    // An empty subtitle hides its line, and strikethrough applies only to the title font.
    EXPECT_FALSE(harness.isVisible(QStringLiteral("listingSubtitle")));
    EXPECT_TRUE(harness.isVisible(QStringLiteral("listingCaption")));
    auto *title = harness.find(QStringLiteral("listingTitle"));
    EXPECT_TRUE(title->property("font").value<QFont>().strikeOut());
    EXPECT_FALSE(harness.find(QStringLiteral("listingCaption"))->property("font").value<QFont>().strikeOut());
    // Rows keep a height of at least 44 points.
    EXPECT_GE(harness.root()->height(), 44);
}

TEST_F(KitTest, PrimaryButtonFillsWithTheAccentAndDimsWhenDisabled) {
    struct Case {
        bool dark;
        bool enabled;
        quint32 fill;
        quint32 ink;
    };
    // The disabled state is checked in the light appearance only; dark uses Quillet's dark accent
    // with its dark on-accent ink.
    const Case cases[] = {{false, true, 0xB8237A, 0xFFFFFF}, {true, true, 0xFF6FC8, 0x3A0A26}, {false, false, 0xB8237A, 0xFFFFFF}};
    for (const auto &c : cases) {
        setDark(c.dark);
        QmlHarness harness(QSize(300, 120));
        harness.loadSource(QStringLiteral(R"(
            import QtQuick
            import Corvanta.StaffKitUI
            Rectangle {
                AppSignature.name: "Quillet"
                width: 300; height: 120; color: "white"
                PrimaryButton { objectName: "button"; x: 10; y: 10; width: 280; text: "Show"; enabled: %1 }
            })")
                               .arg(c.enabled ? QStringLiteral("true") : QStringLiteral("false"))
                               .toUtf8());
        auto *button = harness.find(QStringLiteral("button"));
        ASSERT_NE(button, nullptr);
        EXPECT_GE(button->height(), 50);
        EXPECT_DOUBLE_EQ(button->opacity(), c.enabled ? 1.0 : 0.4);
        // A disabled button is drawn at 0.4 opacity over white: the red channel 0xB8 = 184 becomes
        // 184 × 0.4 + 255 × 0.6 ≈ 227.
        const QColor expected = c.enabled ? rgb(c.fill) : over(rgb(c.fill), 0.4, Qt::white);
        EXPECT_TRUE(nearColor(harness.pixelIn(QStringLiteral("button"), {20, button->height() / 2}), expected, 4))
            << c.dark << c.enabled;
        // The label colour is read as set, so it matches the ink whether or not the button is
        // dimmed.
        EXPECT_EQ(harness.color(QStringLiteral("primaryButtonLabel")), rgb(c.ink));
    }
}

TEST_F(KitTest, ALongPrimaryButtonLabelWrapsAndTheButtonGrows) {
    QmlHarness harness(QSize(300, 200));
    harness.loadSource(R"(
        import QtQuick
        import Corvanta.StaffKitUI
        PrimaryButton { width: 160; text: "Sign in with the review code the platform sent you" })");
    // At 160 wide the label wraps to more than one line, and the button grows past its 50-point
    // minimum.
    EXPECT_GT(harness.root()->height(), 50);
    EXPECT_GT(harness.find(QStringLiteral("primaryButtonLabel"))->property("lineCount").toInt(), 1);
}

TEST_F(KitTest, EntryAvatarsRingSeveralPeopleAndShowTheSymbolForNobody) {
    EntryAvatarsModel model;
    LineupEntry entry;
    for (int i = 0; i < 5; ++i) {
        entry.people.push_back({QString::number(i), QStringLiteral("P%1").arg(i), std::nullopt});
    }
    model.setEntry(entry);
    QmlHarness harness(QSize(200, 60));
    harness.load(kit, QStringLiteral("EntryAvatars"), {{QStringLiteral("avatarsModel"), QVariant::fromValue(&model)}, {QStringLiteral("size"), 32}});
    // Five people render as three avatars plus the ring.
    EXPECT_EQ(harness.findAll(QStringLiteral("entryAvatar")).size(), 3);
    EXPECT_TRUE(harness.isVisible(QStringLiteral("entryAvatarRing")));
    EXPECT_FALSE(harness.isVisible(QStringLiteral("entryPlaceholder")));
    // Each avatar overlaps the one before by 35 % of its diameter.
    const auto shown = harness.findAll(QStringLiteral("entryAvatar"));
    // An overlap of 35 % leaves a step of 32 × 0.65 = 20.8 between avatar origins.
    EXPECT_NEAR(shown[1]->mapToScene({0, 0}).x() - shown[0]->mapToScene({0, 0}).x(), 32 * 0.65, 0.5);

    entry.people.clear();
    entry.role = LineupEntry::Role::dj;
    model.setEntry(entry);
    harness.settle();
    EXPECT_TRUE(harness.isVisible(QStringLiteral("entryPlaceholder")));
    // With nobody listed and the dj role, the placeholder fill sampled near its top is 0xFFF1D6,
    // the same as the Curatel style-1 badge fill above.
    EXPECT_TRUE(nearColor(harness.pixelIn(QStringLiteral("entryPlaceholder"), {16, 2}), rgb(0xFFF1D6), 4));
}

TEST_F(KitTest, ListingThumbnailWithoutAPictureShowsItsPlaceholderAtOnce) {
    QmlHarness harness(QSize(100, 100));
    harness.load(kit, QStringLiteral("ListingThumbnail"), {{QStringLiteral("systemImage"), QStringLiteral("photo")}, {QStringLiteral("size"), 56}});
    // Without a picture there is nothing to wait for, so the placeholder is visible right after
    // loading; (28, 3) is near the top centre of the 56-point thumbnail.
    EXPECT_TRUE(harness.isVisible(QStringLiteral("thumbnailPlaceholder")));
    EXPECT_TRUE(nearColor(harness.pixel({28, 3}), rgb(0xECE8F0)));
}
