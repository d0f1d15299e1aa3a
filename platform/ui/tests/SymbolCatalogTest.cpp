/*
 * Checks the symbol catalog against the icon font bundled in the resources. Every catalog name
 * must resolve to a code point the font can draw, and unknown names must yield an empty glyph and
 * be recorded once. Two related names must also draw different outlines.
 */
#include "platform/ui/SymbolCatalog.h"
#include "platform/ui/Typography.h"

#include <QFile>
#include <QPainterPath>
#include <QRawFont>

#include <gtest/gtest.h>

using namespace platform::ui;

TEST(SymbolCatalog, EveryNameMapsToAGlyphTheBundledFontHas) {
    QFile file(QStringLiteral(":/corvanta/fonts/materialdesignicons-webfont.ttf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The pixel size does not matter here; only the characters the font covers and its glyph
    // outlines are read.
    const QRawFont font(file.readAll(), 16);
    ASSERT_TRUE(font.isValid());
    ASSERT_FALSE(SymbolCatalog::names().isEmpty());
    for (const auto &name : SymbolCatalog::names()) {
        const auto point = SymbolCatalog::codepoint(name);
        ASSERT_TRUE(point.has_value()) << name.toStdString();
        EXPECT_TRUE(font.supportsCharacter(static_cast<uint>(*point))) << name.toStdString();
        // value(0) yields zero for an empty glyph string, so a missing glyph also fails this
        // comparison.
        EXPECT_EQ(SymbolCatalog::glyph(name).toUcs4().value(0), static_cast<uint>(*point)) << name.toStdString();
    }
}

TEST(SymbolCatalog, AnUnknownNameDrawsNothingAndIsRemembered) {
    SymbolCatalog::clearUnknownNamesSeen();
    EXPECT_TRUE(SymbolCatalog::glyph(QStringLiteral("no.such.symbol")).isEmpty());
    EXPECT_TRUE(SymbolCatalog::glyph(QStringLiteral("no.such.symbol")).isEmpty());
    // Asking twice for the same unknown name still leaves a single entry in the list.
    EXPECT_EQ(SymbolCatalog::unknownNamesSeen(), QStringList{QStringLiteral("no.such.symbol")});
    // An empty name is "no symbol", not an unknown one.
    EXPECT_TRUE(SymbolCatalog::glyph(QString()).isEmpty());
    EXPECT_EQ(SymbolCatalog::unknownNamesSeen().size(), 1);
    // The list is shared static state, so it is cleared again to let later tests start empty.
    SymbolCatalog::clearUnknownNamesSeen();
}

TEST(SymbolCatalog, TheFamilyIsTheBundledIconFont) {
    ASSERT_TRUE(Typography::loadBundledFonts());
    EXPECT_EQ(SymbolCatalog::family(), QStringLiteral("Material Design Icons"));
}

// An urgent special ("clock.fill") must not look like an ended one ("clock").
TEST(SymbolCatalog, TheUrgentClockDrawsAnotherGlyphThanThePlainOne) {
    QFile file(QStringLiteral(":/corvanta/fonts/materialdesignicons-webfont.ttf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QRawFont font(file.readAll(), 16);
    ASSERT_TRUE(font.isValid());
    const auto plain = font.glyphIndexesForString(SymbolCatalog::glyph(QStringLiteral("clock")));
    const auto urgent = font.glyphIndexesForString(SymbolCatalog::glyph(QStringLiteral("clock.fill")));
    ASSERT_EQ(plain.size(), 1);
    ASSERT_EQ(urgent.size(), 1);
    EXPECT_NE(plain[0], urgent[0]);
    // Distinct glyph indexes could still share an outline, so the drawn paths are compared as
    // well.
    EXPECT_NE(font.pathForGlyph(plain[0]), font.pathForGlyph(urgent[0]));
}
