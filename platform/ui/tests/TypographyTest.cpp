/*
 * Checks the typography helpers after the bundled fonts are loaded. The bundled families must be
 * registered with the font database, and each design must resolve to its bundled family. Digits
 * must have equal advances, and the text styles must be ordered by size with the expected weights.
 */
#include "platform/ui/Typography.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>

#include <gtest/gtest.h>

using namespace platform::ui;

TEST(Typography, BundledFamiliesAreRegistered) {
    ASSERT_TRUE(Typography::loadBundledFonts());
    const QStringList families = QFontDatabase::families();
    for (const auto &family : {Typography::sansFamily(), Typography::serifFamily(), Typography::monoFamily(),
                               Typography::symbolFamily()}) {
        EXPECT_TRUE(families.contains(family)) << family.toStdString();
    }
}

TEST(Typography, EachDesignResolvesToItsBundledFamily) {
    ASSERT_TRUE(Typography::loadBundledFonts());
    struct Case {
        Typography::Design design;
        QString family;
    };
    const Case cases[] = {
        {Typography::Sans, QStringLiteral("DejaVu Sans")},
        {Typography::Serif, QStringLiteral("DejaVu Serif")},
        {Typography::Mono, QStringLiteral("DejaVu Sans Mono")},
    };
    for (const auto &c : cases) {
        const QFont font = Typography::font(Typography::Body, Typography::StyleWeight, c.design);
        // QFontInfo reports the family actually matched, so a fallback to a system font fails here
        // even when the requested name is right.
        EXPECT_EQ(QFontInfo(font).family(), c.family);
    }
}

TEST(Typography, FiguresHaveOneWidthInEveryDesign) {
    // Counters and clocks rely on tabular figures: a changing number must not make its line jump.
    ASSERT_TRUE(Typography::loadBundledFonts());
    for (auto design : {Typography::Sans, Typography::Serif, Typography::Mono}) {
        const QFontMetricsF metrics(Typography::font(Typography::Title2, Typography::Semibold, design));
        const qreal zero = metrics.horizontalAdvance(QLatin1Char('0'));
        // The advance of every digit from one to nine is compared with the advance of zero; any
        // difference means the figures are proportional.
        for (char digit = '1'; digit <= '9'; ++digit) {
            EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(QLatin1Char(digit)), zero) << int(design) << digit;
        }
    }
}

TEST(Typography, StylesShrinkFromLargeTitleToCaptionAndHeadlineIsHeavier) {
    // Styles are listed largest first. Each size must be strictly below the one before it, so two
    // equal sizes fail.
    const Typography::TextStyle order[] = {Typography::LargeTitle, Typography::Title, Typography::Title2,
                                           Typography::Title3, Typography::Body, Typography::Subheadline,
                                           Typography::Caption2};
    for (size_t i = 1; i < std::size(order); ++i) {
        EXPECT_LT(Typography::pixelSize(order[i]), Typography::pixelSize(order[i - 1]));
    }
    EXPECT_GT(Typography::defaultWeight(Typography::Headline), Typography::defaultWeight(Typography::Body));
    // Semibold maps to Qt's DemiBold, and a font requested without a weight keeps its style's
    // pixel size.
    EXPECT_EQ(Typography::font(Typography::Caption, Typography::Semibold).weight(), QFont::DemiBold);
    EXPECT_EQ(Typography::font(Typography::Caption).pixelSize(), Typography::pixelSize(Typography::Caption));
}
