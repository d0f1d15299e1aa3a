/*
 * Checks the staff kit's small layout rules by calling each one directly with fixed inputs, so no
 * view is loaded. The rules covered are button opacity and press animation, readable width, tab
 * shortcut clamping, uppercase eyebrow text and the fonts that are picked.
 */
#include "StaffKitUI/StaffLayout.h"

#include "KitTestSupport.h"

#include <QFontInfo>

using namespace staffkitui;

TEST(PrimaryButtonStyle, OpacityFollowsEnabledAndPressed) {
    struct Case {
        bool enabled, pressed;
        qreal opacity;
    };
    // Disabled wins over pressed: both disabled rows expect 0.4, so pressing a disabled button
    // changes nothing.
    const Case cases[] = {{true, false, 1.0}, {true, true, 0.8}, {false, false, 0.4}, {false, true, 0.4}};
    for (const auto &c : cases) {
        EXPECT_DOUBLE_EQ(PrimaryButtonStyle::opacity(c.enabled, c.pressed), c.opacity) << c.enabled << c.pressed;
    }
    // A true argument gives a press animation of 0 ms; false gives 150 ms.
    EXPECT_EQ(PrimaryButtonStyle::pressAnimationDuration(true), 0);
    EXPECT_EQ(PrimaryButtonStyle::pressAnimationDuration(false), 150);
}

TEST(StaffLayout, ReadableWidthLimitsOnlyRegularWindows) {
    // Only a true flag caps the width at 600, and a width already under the cap, such as 420,
    // comes back unchanged.
    EXPECT_DOUBLE_EQ(readableWidth(1000, true), 600);
    EXPECT_DOUBLE_EQ(readableWidth(1000, false), 1000);
    EXPECT_DOUBLE_EQ(readableWidth(420, true), 420);
}

TEST(StaffLayout, TabShortcutsClampToOneThroughNine) {
    struct Case {
        int position;
        const char *shortcut;
    };
    // Positions below 1, including 0 and negatives, map to Ctrl+1, and any position above 9 maps
    // to Ctrl+9.
    const Case cases[] = {{0, "Ctrl+1"}, {-3, "Ctrl+1"}, {1, "Ctrl+1"}, {5, "Ctrl+5"}, {9, "Ctrl+9"}, {12, "Ctrl+9"}};
    for (const auto &c : cases) {
        EXPECT_EQ(StaffShortcut::tab(c.position).toString(), QString::fromLatin1(c.shortcut)) << c.position;
    }
    EXPECT_EQ(StaffShortcut::find().toString(), QStringLiteral("Ctrl+F"));
    EXPECT_EQ(StaffShortcut::submit().toString(), QStringLiteral("Ctrl+Return"));
}

TEST(StaffLayout, EyebrowIsUpperCase) {
    EXPECT_EQ(eyebrowText(QStringLiteral("Venue")), QStringLiteral("VENUE"));
    EXPECT_EQ(eyebrowText(QStringLiteral("Update required")), QStringLiteral("UPDATE REQUIRED"));
}

TEST(StaffFonts, SerifStylesUseTheBundledSerif) {
    // initialize() runs first so the families below resolve. QFontInfo reports the family actually
    // matched, not the one requested.
    staffkitui::initialize();
    EXPECT_EQ(QFontInfo(StaffFonts::serifLargeTitleMedium()).family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(QFontInfo(StaffFonts::serifTitle2Digits()).family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(StaffFonts::serifTitle2Digits().weight(), QFont::DemiBold);
    EXPECT_EQ(QFontInfo(StaffFonts::captionSemibold()).family(), QStringLiteral("DejaVu Sans"));
    EXPECT_GT(StaffFonts::serifLargeTitleMedium().pixelSize(), StaffFonts::serifTitleMedium().pixelSize());
}
