/*
 * Checks the welcome and update-required screens. It covers the environment chip's look for each
 * build kind and the brand mark rules. Through QML loaded into a harness window, it also covers
 * each screen's placement, text, colours, scrolling and link handling. welcome() builds a
 * WelcomeScreen source from a brand size, build kind and headline, so the screen tests differ only
 * in those inputs and in window size.
 */
#include "StaffKitUI/WelcomeRules.h"

#include "KitTestSupport.h"
#include "platform/ui/SymbolCatalog.h"
#include "platform/ui/UrlOpener.h"

using namespace staffkitui;
using kittest::KitTest;
using kittest::rgb;
using platform::ui::testing::nearColor;
using platform::ui::testing::QmlHarness;

TEST(EnvironmentChip, EachBuildKindHasItsLook) {
    struct Case {
        BuildKind::Kind kind;
        bool visible;
        const char *label, *symbol, *spoken;
        QColor fill, ink;
    };
    // Production yields an invisible chip with empty strings and invalid colours. Each other kind
    // carries a label, symbol, spoken label, fill and ink.
    const Case cases[] = {
        {BuildKind::Production, false, "", "", "", QColor(), QColor()},
        {BuildKind::Next, true, "NEXT", "flask.fill", "Next environment", QColor(240, 138, 36), QColor(31, 18, 0)},
        {BuildKind::Development, true, "DEV", "hammer.fill", "Development environment", QColor(47, 211, 200),
         QColor(3, 38, 42)},
    };
    for (const auto &c : cases) {
        const auto look = EnvironmentChipLook::forKind(c.kind);
        EXPECT_EQ(look.visible, c.visible) << c.label;
        EXPECT_EQ(look.label, QString::fromLatin1(c.label));
        EXPECT_EQ(look.symbol, QString::fromLatin1(c.symbol));
        EXPECT_EQ(look.accessibilityLabel, QString::fromLatin1(c.spoken));
        EXPECT_EQ(look.fill, c.fill) << c.label;
        EXPECT_EQ(look.ink, c.ink) << c.label;
        if (c.visible) {
            // Only visible chips must name a symbol the catalog knows; production's empty symbol
            // is not checked.
            EXPECT_TRUE(platform::ui::SymbolCatalog::contains(look.symbol));
        }
    }
}

TEST(BrandMark, CentredFrom200AndRoundedInProportion) {
    // Centring starts at exactly 200; 199.5 stays at the leading edge.
    EXPECT_TRUE(BrandMark::centered(200));
    EXPECT_FALSE(BrandMark::centered(199.5));
    // A size of 120 gives a radius of 27, equal to the constant the update screen uses.
    EXPECT_DOUBLE_EQ(BrandMark::cornerRadius(120), 27);
    EXPECT_DOUBLE_EQ(BrandMark::cornerRadius(120), BrandMark::updateRequiredRadius);
}

namespace {

QByteArray welcome(qreal brandSize, const char *kind, const char *headline) {
    // %1 is the brand size, %2 the BuildKind member and %3 the headline. The two-string arg()
    // fills %2 and %3 in one pass, so markers inside the inserted text are not substituted again.
    return QStringLiteral(R"(
        import QtQuick
        import QtQuick.Layouts
        import Corvanta.StaffKitUI
        WelcomeScreen {
            AppSignature.name: "Keystane"
            brandImage: "qrc:/corvanta/tests/brand.png"
            brandSize: %1
            eyebrow: "Keystane"
            headline: "%3"
            message: "Decide what the AI host could not."
            footnote: "Signing in keeps you signed in on this computer."
            kind: BuildKind.%2
            privacyUrl: "https://corvanta.example/privacy"
            PrimaryButton { objectName: "signIn"; text: "Sign in"; Layout.fillWidth: true }
        })")
        .arg(brandSize)
        .arg(QString::fromLatin1(kind), QString::fromLatin1(headline))
        .toUtf8();
}

} // namespace

TEST_F(KitTest, WelcomeScreenPlacesTheBrandAndTheBottomRow) {
    QmlHarness harness(QSize(800, 900));
    // The doubled backslash reaches QML as a \n escape, giving a two-line headline. A brand size
    // of 200 selects the centred layout.
    harness.loadSource(welcome(200, "Development", "Keystane\\nfor the AI host"), {}, true);
    const QRectF column = harness.geometry(QStringLiteral("welcomeColumn"));
    const QRectF brand = harness.geometry(QStringLiteral("brandImage"));
    // In an 800-wide window the column is 560 wide.
    EXPECT_DOUBLE_EQ(column.width(), 560);
    EXPECT_NEAR(brand.center().x(), column.center().x(), 0.5);
    EXPECT_EQ(harness.text(QStringLiteral("welcomeEyebrow")), QStringLiteral("KEYSTANE"));
    EXPECT_EQ(harness.color(QStringLiteral("welcomeEyebrow")), rgb(0x5234B5));
    EXPECT_TRUE(harness.isVisible(QStringLiteral("environmentChip")));
    // Two lines, never cut.
    auto *headline = harness.find(QStringLiteral("welcomeHeadline"));
    EXPECT_EQ(headline->property("lineCount").toInt(), 2);
    EXPECT_FALSE(headline->property("truncated").toBool());
    // The privacy link sits at the trailing edge of the column.
    EXPECT_NEAR(harness.geometry(QStringLiteral("privacyLink")).right(), column.right(), 0.5);
    // The link must be at least 44 px tall.
    EXPECT_GE(harness.geometry(QStringLiteral("privacyLink")).height(), 44);
    // The brand picture is drawn (the asset's outer colour near its centre-left).
    const QRectF brandRect = harness.geometry(QStringLiteral("brandImage"));
    // A pixel 30 right and 100 down from the image's top left must be within 8 of the asset's
    // colour, which shows the image was drawn.
    EXPECT_TRUE(nearColor(harness.pixel(brandRect.topLeft() + QPointF(30, 100)), rgb(0xB8237A), 8));

    QList<QUrl> opened;
    // The handler records URLs instead of opening them. It is cleared right after the click so it
    // does not carry into later tests.
    platform::ui::UrlOpener::setHandler([&](const QUrl &url) {
        opened.append(url);
        return true;
    });
    QMetaObject::invokeMethod(harness.find(QStringLiteral("privacyLink")), "clicked");
    platform::ui::UrlOpener::setHandler({});
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://corvanta.example/privacy"))});
}

TEST_F(KitTest, WelcomeScreenBelow200SitsLeadingAndProductionHasNoChip) {
    QmlHarness harness(QSize(800, 700));
    harness.loadSource(welcome(199.5, "Production", "Welcome"), {}, true);
    // Below 200, the brand lines up with the column's leading edge, and the privacy link still
    // sits at the trailing edge.
    EXPECT_NEAR(harness.geometry(QStringLiteral("brandImage")).left(), harness.geometry(QStringLiteral("welcomeColumn")).left(), 0.5);
    EXPECT_FALSE(harness.isVisible(QStringLiteral("environmentChip")));
    EXPECT_NEAR(harness.geometry(QStringLiteral("privacyLink")).right(), harness.geometry(QStringLiteral("welcomeColumn")).right(), 0.5);
}

TEST_F(KitTest, WelcomeScreenScrollsWhenTallerThanTheWindow) {
    QmlHarness harness(QSize(600, 300));
    harness.loadSource(welcome(200, "Next", "Welcome"), {}, true);
    auto *scroll = harness.find(QStringLiteral("welcomeScroll"));
    // The content is taller than the 300-high window, so the scroll view's content height exceeds
    // it.
    EXPECT_GT(scroll->property("contentHeight").toReal(), 300);
}

TEST_F(KitTest, UpdateRequiredScreenCentresItsBlockAboveTheFooter) {
    QmlHarness harness(QSize(800, 700));
    harness.loadSource(R"(
        import QtQuick
        import Corvanta.StaffKitUI
        UpdateRequiredScreen {
            AppSignature.name: "Quillet"
            brandImage: "qrc:/corvanta/tests/brand.png"
            headline: "Time for a new Quillet Display."
            message: "This version no longer works with Corvanta. Install the latest build."
            footer: "Quillet Display 1.4 · Production"
        })",
                       {}, true);
    EXPECT_EQ(harness.text(QStringLiteral("updateEyebrow")), QStringLiteral("UPDATE REQUIRED"));
    EXPECT_FALSE(harness.isVisible(QStringLiteral("updateActions")));
    const QRectF brand = harness.geometry(QStringLiteral("brandImage"));
    const QRectF message = harness.geometry(QStringLiteral("updateMessage"));
    const QRectF footer = harness.geometry(QStringLiteral("updateFooter"));
    EXPECT_DOUBLE_EQ(brand.width(), 120);
    // The footer ends 28 above the window bottom, within 1.
    EXPECT_NEAR(footer.bottom(), 700 - 28, 1);
    // The two spacers share the free height: the block sits midway above the footer.
    const qreal above = brand.top() - 28;
    // above assumes a top margin of 28 and below a 24 gap before the footer; after subtracting one
    // more 24 each, the two gaps must agree within 2.
    const qreal below = footer.top() - 24 - message.bottom();
    EXPECT_NEAR(above - 24, below - 24, 2);

    // Switching appearance recolours at once.
    EXPECT_EQ(harness.color(QStringLiteral("updateHeadline")), rgb(0x1C1620));
    // Colours are read right after setDark without settling, so the change must apply at once.
    setDark(true);
    EXPECT_EQ(harness.color(QStringLiteral("updateHeadline")), rgb(0xF2EDF4));
    EXPECT_EQ(harness.color(QStringLiteral("updateFooter")), rgb(0x8A8290));
    EXPECT_TRUE(nearColor(harness.pixel(QPointF(5, 5)), rgb(0x121014)));
}
