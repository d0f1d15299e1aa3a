/*
 * Checks the fixed palettes of the four app signatures and how QML views pick one up. The first
 * tests compare each signature's colour tokens in both appearances against a table, then check
 * lookup by name, the fallback and equality. The last test loads a small QML tree with nested
 * AppSignature.name settings and reads rendered colours. It reads them again after switching to
 * the dark appearance, after moving an item, and after applying a signature from C++.
 */
#include "StaffKitUI/AppSignature.h"

#include "KitTestSupport.h"

#include <QQuickItem>

using namespace staffkitui;
using kittest::KitTest;
using kittest::rgb;
using platform::ui::testing::QmlHarness;

TEST(AppSignature, EachSignatureCarriesItsPalette) {
    struct Case {
        const AppSignature *signature;
        const char *name;
        quint32 accentLight, accentDark, onAccentDark, inkLight, softDark;
    };
    // Each row gives the light and dark accent, the dark on-accent, the light accent ink and the
    // dark soft tint; the light on-accent is white for all four.
    const Case cases[] = {
        {&AppSignature::curatel(), "Curatel", 0x8A5A00, 0xFFC65C, 0x2A1A00, 0x7A4F00, 0x3A2A0E},
        {&AppSignature::quillet(), "Quillet", 0xB8237A, 0xFF6FC8, 0x3A0A26, 0xA61E6E, 0x3B1230},
        {&AppSignature::larkhaven(), "Larkhaven", 0x0A6E7E, 0x7FF0FF, 0x062A30, 0x0A6E7E, 0x0E3238},
        {&AppSignature::keystane(), "Keystane", 0x5B3CC4, 0xB9A3FF, 0x1E1040, 0x5234B5, 0x2A2045},
    };
    using Role = AppSignature::Role;
    for (const auto &c : cases) {
        const auto &s = *c.signature;
        EXPECT_EQ(s.name, QString::fromLatin1(c.name));
        EXPECT_EQ(s.token(Role::Accent).value(ColorScheme::Light), c.accentLight) << c.name;
        EXPECT_EQ(s.token(Role::Accent).value(ColorScheme::Dark), c.accentDark) << c.name;
        EXPECT_EQ(s.token(Role::OnAccent).value(ColorScheme::Light), 0xFFFFFFu) << c.name;
        EXPECT_EQ(s.token(Role::OnAccent).value(ColorScheme::Dark), c.onAccentDark) << c.name;
        EXPECT_EQ(s.token(Role::AccentInk).value(ColorScheme::Light), c.inkLight) << c.name;
        EXPECT_EQ(s.token(Role::AccentSoft).value(ColorScheme::Dark), c.softDark) << c.name;
        // The fill keeps the deep light accent in the dark appearance too.
        EXPECT_EQ(s.token(Role::AccentFill).value(ColorScheme::Dark), c.accentLight) << c.name;
        // Lookup by name must give back an equal signature.
        EXPECT_EQ(AppSignature::named(QString::fromLatin1(c.name)), s);
    }
    // Larkhaven's accent doubles as its accent ink, 0x0A6E7E in both table columns.
    EXPECT_EQ(AppSignature::larkhaven().palette.accent, AppSignature::larkhaven().palette.accentInk);
    EXPECT_EQ(AppSignature::fallback(), AppSignature::curatel());
    // An unknown name yields no signature rather than the fallback.
    EXPECT_FALSE(AppSignature::named(QStringLiteral("Nobody")).has_value());
}

TEST(AppSignature, SameNameWithAnotherPaletteIsAnotherSignature) {
    AppSignature copy = AppSignature::quillet();
    EXPECT_EQ(copy, AppSignature::quillet());
    // Equality compares the palette as well as the name.
    copy.palette = ManagementPalette::keystane;
    EXPECT_FALSE(copy == AppSignature::quillet());
}

TEST_F(KitTest, ViewsResolveTheNearestSignatureAboveThemElseCuratel) {
    QmlHarness harness(QSize(200, 200));
    harness.loadSource(R"(
        import QtQuick
        import Corvanta.StaffKitUI
        Item {
            Rectangle { objectName: "bare"; width: 10; height: 10; color: AppSignature.accent }
            Item {
                objectName: "quilletRoot"
                AppSignature.name: "Quillet"
                Rectangle { objectName: "quilletFill"; width: 10; height: 10; color: AppSignature.accentFill }
                Item {
                    objectName: "keystaneRoot"
                    AppSignature.name: "Keystane"
                    Rectangle { objectName: "keystaneAccent"; width: 10; height: 10; color: AppSignature.accent }
                }
            }
        })");
    // No ancestor sets a name, so the bare rectangle takes Curatel's light accent.
    EXPECT_EQ(harness.color(QStringLiteral("bare")), rgb(0x8A5A00));
    EXPECT_EQ(harness.color(QStringLiteral("quilletFill")), rgb(0xB8237A));
    EXPECT_EQ(harness.color(QStringLiteral("keystaneAccent")), rgb(0x5B3CC4));
    setDark(true);
    EXPECT_EQ(harness.color(QStringLiteral("bare")), rgb(0xFFC65C));
    // The Quillet fill stays at the light accent in the dark appearance, while the others switch
    // to their dark accents.
    EXPECT_EQ(harness.color(QStringLiteral("quilletFill")), rgb(0xB8237A));
    EXPECT_EQ(harness.color(QStringLiteral("keystaneAccent")), rgb(0xB9A3FF));

    // Moving a subtree under another signature re-resolves it; setting one from C++ reaches below.
    auto *keystane = harness.find(QStringLiteral("keystaneAccent"));
    keystane->setParentItem(harness.root());
    // Under the root, which names no signature, the item falls back to Curatel's dark accent,
    // since the dark appearance is still on.
    EXPECT_EQ(harness.color(QStringLiteral("keystaneAccent")), rgb(0xFFC65C));
    AppSignatureAttached::apply(harness.root(), AppSignature::larkhaven());
    // Applied at the root, Larkhaven reaches the moved item, while the Quillet subtree keeps its
    // own nearer signature.
    EXPECT_EQ(harness.color(QStringLiteral("keystaneAccent")), rgb(0x7FF0FF));
    EXPECT_EQ(harness.color(QStringLiteral("quilletFill")), rgb(0xB8237A));
}
