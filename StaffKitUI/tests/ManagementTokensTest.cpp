/*
 * Checks the shared colour tokens and the palette helpers. StaffColors must resolve each shared
 * token to its light or dark value as the forced appearance changes, and must send one `changed`
 * signal for each switch. ManagementToken and ManagementPalette are checked for their
 * constructors, equality, hashing and the WCAG contrast ratio.
 */
#include "StaffKitUI/ManagementPalette.h"
#include "StaffKitUI/StaffColors.h"

#include "KitTestSupport.h"

#include <QSignalSpy>

using namespace staffkitui;
using kittest::KitTest;
using kittest::rgb;

namespace {

// One row of the table: a token, the StaffColors getter that should return it (a pointer to a
// member function), and the expected light and dark values.
struct SharedColor {
    const char *name;
    ManagementToken token;
    QColor (StaffColors::*read)() const;
    quint32 light;
    quint32 dark;
};

// The three *Ink rows use the same value in both appearances. For example, dangerInk stays
// 0xB3261E in dark while danger becomes 0xFF8A80.
const SharedColor sharedColors[] = {
    {"background", ManagementPalette::background, &StaffColors::background, 0xF4F1F6, 0x121014},
    {"surface", ManagementPalette::surface, &StaffColors::surface, 0xFFFFFF, 0x1E1A20},
    {"sunken", ManagementPalette::sunken, &StaffColors::sunken, 0xECE8F0, 0x0C0A0E},
    {"hairline", ManagementPalette::hairline, &StaffColors::hairline, 0xE2DDE6, 0x2C2630},
    {"muted", ManagementPalette::muted, &StaffColors::muted, 0x857D8C, 0x7B7384},
    {"ink", ManagementPalette::ink, &StaffColors::ink, 0x1C1620, 0xF2EDF4},
    {"inkSecondary", ManagementPalette::inkSecondary, &StaffColors::inkSecondary, 0x5E5664, 0xB8B0BE},
    {"inkTertiary", ManagementPalette::inkTertiary, &StaffColors::inkTertiary, 0x7E7684, 0x8A8290},
    {"success", ManagementPalette::success, &StaffColors::success, 0x1D7144, 0x5FD394},
    {"successSoft", ManagementPalette::successSoft, &StaffColors::successSoft, 0xE5F4EC, 0x12301F},
    {"warning", ManagementPalette::warning, &StaffColors::warning, 0x8A5300, 0xF2B84B},
    {"warningSoft", ManagementPalette::warningSoft, &StaffColors::warningSoft, 0xFDF1D9, 0x34270E},
    {"danger", ManagementPalette::danger, &StaffColors::danger, 0xB3261E, 0xFF8A80},
    {"dangerSoft", ManagementPalette::dangerSoft, &StaffColors::dangerSoft, 0xFCEBEA, 0x3A1716},
    {"onDanger", ManagementPalette::onDanger, &StaffColors::onDanger, 0xFFFFFF, 0x3A0805},
    {"successInk", ManagementPalette::successInk, &StaffColors::successInk, 0x1D7144, 0x1D7144},
    {"warningInk", ManagementPalette::warningInk, &StaffColors::warningInk, 0x8A5300, 0x8A5300},
    {"dangerInk", ManagementPalette::dangerInk, &StaffColors::dangerInk, 0xB3261E, 0xB3261E},
};

} // namespace

TEST_F(KitTest, EverySharedColourResolvesToItsValueInEachAppearance) {
    auto *colors = StaffColors::instance();
    for (const auto &c : sharedColors) {
        EXPECT_EQ(c.token.light, c.light) << c.name;
        EXPECT_EQ(c.token.dark, c.dark) << c.name;
        setDark(false);
        // The appearance is forced again for every row, so each getter is read once in each
        // appearance.
        EXPECT_EQ((colors->*c.read)(), rgb(c.light)) << c.name;
        setDark(true);
        EXPECT_EQ((colors->*c.read)(), rgb(c.dark)) << c.name;
    }
}

// SetUp has already forced Light, so each setDark call here is a real switch and adds exactly one
// signal. cardBorder is on in light and off in dark.
TEST_F(KitTest, AnAppearanceChangeNotifiesTheColours) {
    QSignalSpy changed(StaffColors::instance(), &StaffColors::changed);
    setDark(true);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(StaffColors::instance()->cardBorder());
    setDark(false);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_TRUE(StaffColors::instance()->cardBorder());
}

TEST(ManagementToken, MadeFromOneValueOrLightOnlyResolvesTheSameInBothAppearances) {
    const auto single = ManagementToken::same(0x123456);
    EXPECT_EQ(single.value(ColorScheme::Light), 0x123456u);
    EXPECT_EQ(single.value(ColorScheme::Dark), 0x123456u);
    // lightOnly() makes both appearances resolve to 0x8A5A00, which is the second constructor
    // argument.
    const ManagementToken accent(0xFFC65C, 0x8A5A00);
    EXPECT_EQ(accent.lightOnly().value(ColorScheme::Light), 0x8A5A00u);
    EXPECT_EQ(accent.lightOnly().value(ColorScheme::Dark), 0x8A5A00u);
    EXPECT_EQ(ManagementPalette::danger.value(ColorScheme::Dark), 0xFF8A80u);
    EXPECT_EQ(ManagementPalette::dangerInk.value(ColorScheme::Dark), 0xB3261Eu);
}

TEST(ManagementToken, EqualTokensHashEquallyAndPalettesDifferingInOneValueDiffer) {
    const ManagementToken a(0x111111, 0x222222);
    const ManagementToken b(0x111111, 0x222222);
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_NE(a, ManagementToken(0x222222, 0x111111));
    ManagementPalette changed = ManagementPalette::quillet;
    EXPECT_EQ(changed, ManagementPalette::quillet);
    EXPECT_EQ(qHash(changed), qHash(ManagementPalette::quillet));
    // Flipping the lowest bit of a single value in the copied palette is enough to make it compare
    // unequal.
    changed.accentSoft.light ^= 1;
    EXPECT_NE(changed, ManagementPalette::quillet);
}

TEST(ManagementPalette, ContrastRatioFollowsTheWcagDefinition) {
    struct Case {
        quint32 first, second;
        double ratio;
    };
    // The ratio is (L1+0.05)/(L2+0.05) with the lighter luminance on top, so the argument order
    // does not matter. For 0x777777 each channel is 119/255 ≈ 0.467, which linearises to about
    // 0.1845, and 1.05/0.2345 ≈ 4.478 against white.
    const Case cases[] = {
        {0xFFFFFF, 0x000000, 21.0},
        {0x000000, 0xFFFFFF, 21.0},
        {0x777777, 0x777777, 1.0},
        {0xFFFFFF, 0x777777, 4.478},
        {0x1C1620, 0xF4F1F6, 15.83},
        {0xB8237A, 0xFFFFFF, 5.90},
    };
    for (const auto &c : cases) {
        EXPECT_NEAR(ManagementPalette::contrastRatio(c.first, c.second), c.ratio, 0.01) << std::hex << c.first << " "
                                                                                      << c.second;
    }
}
