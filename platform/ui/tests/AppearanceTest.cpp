/*
 * Checks the colour helpers and that Appearance follows the desktop palette unless a scheme is
 * forced, counting change notifications.
 */
#include "platform/ui/Appearance.h"

#include <QGuiApplication>
#include <QPalette>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

// Clears any forced scheme and restores the default palette after each test, so state on the
// shared singleton does not leak into the next test.
struct AppearanceReset : ::testing::Test {
    void TearDown() override {
        Appearance::instance()->force(std::nullopt);
        QGuiApplication::setPalette(QPalette());
    }
};

} // namespace

TEST(Rgb, SplitsTheLowThreeBytesAndIgnoresTheTopOne) {
    struct Case {
        quint32 value;
        int red, green, blue;
    };
    // The last case has a nonzero top byte, which must not affect the channels. Every result must
    // be opaque.
    const Case cases[] = {
        {0xF4F1F6, 0xF4, 0xF1, 0xF6},
        {0x000000, 0, 0, 0},
        {0xFFFFFF, 255, 255, 255},
        {0xAB123456, 0x12, 0x34, 0x56},
    };
    for (const auto &c : cases) {
        const QColor color = rgb(c.value);
        EXPECT_EQ(color.red(), c.red) << std::hex << c.value;
        EXPECT_EQ(color.green(), c.green) << std::hex << c.value;
        EXPECT_EQ(color.blue(), c.blue) << std::hex << c.value;
        EXPECT_EQ(color.alpha(), 255);
    }
}

TEST(Pick, TakesTheDarkValueOnlyUnderDark) {
    EXPECT_EQ(pick(0x111111, 0x222222, ColorScheme::Light), 0x111111u);
    EXPECT_EQ(pick(0x111111, 0x222222, ColorScheme::Dark), 0x222222u);
}

TEST_F(AppearanceReset, ForcingDarkWinsOverALightDesktopAndNotifiesOnce) {
    auto *appearance = Appearance::instance();
    // Relies on the default palette reading as light at the start of the test.
    ASSERT_EQ(Appearance::systemScheme(), ColorScheme::Light);
    QSignalSpy changed(appearance, &Appearance::changed);
    appearance->force(ColorScheme::Dark);
    EXPECT_TRUE(appearance->isDark());
    EXPECT_TRUE(appearance->isForced());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(appearance->resolve(0xFFFFFF, 0x121014), rgb(0x121014));
    appearance->force(std::nullopt);
    EXPECT_FALSE(appearance->isDark());
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(AppearanceReset, FollowsTheDesktopPaletteUnlessForced) {
    auto *appearance = Appearance::instance();
    QSignalSpy changed(appearance, &Appearance::changed);
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x24));
    QGuiApplication::setPalette(dark);
    // Runs pending events so the palette change can be seen before the checks.
    QCoreApplication::processEvents();
    EXPECT_TRUE(appearance->isDark());
    EXPECT_EQ(changed.count(), 1);

    appearance->force(ColorScheme::Light);
    EXPECT_FALSE(appearance->isDark());
    // Resetting the desktop palette while light is forced must leave the scheme light.
    QGuiApplication::setPalette(QPalette());
    QCoreApplication::processEvents();
    EXPECT_FALSE(appearance->isDark());
}
