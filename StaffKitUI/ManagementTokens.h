/*
 * Declares the staff design tokens: colour tokens holding a dark and a light value, accent
 * palettes and shared colours, spacing and radius constants, and two QML singletons. StaffColors
 * reads each shared token through ManagementToken::color(), which resolves against the current
 * appearance at call time, so bindings get fresh colours whenever changed is emitted. StaffMetrics
 * copies the constexpr spacing and radius values into CONSTANT members, so QML sees fixed numbers
 * that never notify.
 */
#pragma once

#include "platform/ui/Appearance.h"

#include <QColor>
#include <QEasingCurve>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <cstddef>

// Forward declarations suffice because the engines appear only as pointer parameters of create.
class QQmlEngine;
class QJSEngine;

namespace staffkitui {

using platform::ui::ColorScheme;

// One colour of the staff palette: a light and a dark 0xRRGGBB value.
struct ManagementToken {
    // Dark is declared first, so brace initialisers elsewhere read {dark, light}.
    quint32 dark = 0;
    quint32 light = 0;

    constexpr ManagementToken() = default;
    // Arguments go dark first, then light, matching the field order.
    constexpr ManagementToken(quint32 darkValue, quint32 lightValue) : dark(darkValue), light(lightValue) {}
    // One value for both appearances.
    static constexpr ManagementToken same(quint32 value) { return {value, value}; }
    // The light value in both appearances (the accent fill is made this way).
    constexpr ManagementToken lightOnly() const { return {light, light}; }

    // Passes light first and dark second to pick, the reverse of the storage order, so swapping
    // these would swap every colour.
    quint32 value(ColorScheme scheme) const { return platform::ui::pick(light, dark, scheme); }
    // Converts the chosen 0xRRGGBB value through platform::ui::rgb.
    QColor color(ColorScheme scheme) const { return platform::ui::rgb(value(scheme)); }
    // Resolved against the current appearance.
    QColor color() const;

    // The defaulted comparison covers dark and light, the same two fields the qHash overload
    // combines.
    friend constexpr bool operator==(const ManagementToken &, const ManagementToken &) = default;
};

// This overload with a seed lets a token serve as a key in Qt hash containers.
size_t qHash(const ManagementToken &token, size_t seed = 0);

// One app's accent set, and the eighteen colours every staff view shares.
struct ManagementPalette {
    // These four fields vary per app; the static tokens below are the same for every palette.
    ManagementToken accent;
    ManagementToken onAccent;
    ManagementToken accentInk;
    ManagementToken accentSoft;

    // Compares all four tokens in order; qHash for palettes combines the same four.
    friend constexpr bool operator==(const ManagementPalette &, const ManagementPalette &) = default;

    // Each is defined out of line with four {dark, light} pairs.
    static const ManagementPalette curatel;
    static const ManagementPalette quillet;
    static const ManagementPalette larkhaven;
    static const ManagementPalette keystane;

    // Shared tokens, in declaration order.
    static constexpr ManagementToken background{0x121014, 0xF4F1F6};
    // There are fifteen appearance-dependent tokens from background to onDanger, plus three fixed
    // ones, making the eighteen.
    static constexpr ManagementToken surface{0x1E1A20, 0xFFFFFF};
    static constexpr ManagementToken sunken{0x0C0A0E, 0xECE8F0};
    static constexpr ManagementToken hairline{0x2C2630, 0xE2DDE6};
    // Unlike most tokens here, muted's dark and light values are close, both mid-grey.
    static constexpr ManagementToken muted{0x7B7384, 0x857D8C};
    static constexpr ManagementToken ink{0xF2EDF4, 0x1C1620};
    static constexpr ManagementToken inkSecondary{0xB8B0BE, 0x5E5664};
    static constexpr ManagementToken inkTertiary{0x8A8290, 0x7E7684};
    static constexpr ManagementToken success{0x5FD394, 0x1D7144};
    static constexpr ManagementToken successSoft{0x12301F, 0xE5F4EC};
    static constexpr ManagementToken warning{0xF2B84B, 0x8A5300};
    static constexpr ManagementToken warningSoft{0x34270E, 0xFDF1D9};
    static constexpr ManagementToken danger{0xFF8A80, 0xB3261E};
    static constexpr ManagementToken dangerSoft{0x3A1716, 0xFCEBEA};
    // Light value is white, as for surface.
    static constexpr ManagementToken onDanger{0x3A0805, 0xFFFFFF};
    // Fixed in both appearances.
    static constexpr ManagementToken successInk{0x1D7144, 0x1D7144};
    static constexpr ManagementToken warningInk{0x8A5300, 0x8A5300};
    static constexpr ManagementToken dangerInk{0xB3261E, 0xB3261E};

    // WCAG 2.0 contrast ratio of two 0xRRGGBB values (1 to 21), in either order.
    static double contrastRatio(quint32 first, quint32 second);
};

size_t qHash(const ManagementPalette &palette, size_t seed = 0);

// Measures in logical pixels.
namespace CVSpacing {
// The spacing scale steps by 4 up to 24, then jumps to 32.
inline constexpr int xxs = 4;
inline constexpr int xs = 8;
inline constexpr int sm = 12;
inline constexpr int md = 16;
inline constexpr int lg = 20;
inline constexpr int xl = 24;
inline constexpr int xxl = 32;
// The page margin equals lg, 20.
inline constexpr int pageMargin = 20;
// Forms are capped narrower than general content: 560 against 640.
inline constexpr int contentMaxWidth = 640;
inline constexpr int formMaxWidth = 560;
} // namespace CVSpacing

namespace CVRadius {
// Radii run from 8 to 16 in steps of 4, then 24.
inline constexpr int sm = 8;
inline constexpr int md = 12;
inline constexpr int lg = 16;
inline constexpr int xl = 24;
} // namespace CVRadius

// The eighteen shared colours for QML, resolved against the current appearance; every binding
// that reads one resolves again when the appearance changes.
class StaffColors : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor background READ background NOTIFY changed)
    Q_PROPERTY(QColor surface READ surface NOTIFY changed)
    Q_PROPERTY(QColor sunken READ sunken NOTIFY changed)
    Q_PROPERTY(QColor hairline READ hairline NOTIFY changed)
    Q_PROPERTY(QColor muted READ muted NOTIFY changed)
    Q_PROPERTY(QColor ink READ ink NOTIFY changed)
    Q_PROPERTY(QColor inkSecondary READ inkSecondary NOTIFY changed)
    Q_PROPERTY(QColor inkTertiary READ inkTertiary NOTIFY changed)
    Q_PROPERTY(QColor success READ success NOTIFY changed)
    Q_PROPERTY(QColor successSoft READ successSoft NOTIFY changed)
    Q_PROPERTY(QColor warning READ warning NOTIFY changed)
    Q_PROPERTY(QColor warningSoft READ warningSoft NOTIFY changed)
    Q_PROPERTY(QColor danger READ danger NOTIFY changed)
    Q_PROPERTY(QColor dangerSoft READ dangerSoft NOTIFY changed)
    Q_PROPERTY(QColor onDanger READ onDanger NOTIFY changed)
    Q_PROPERTY(QColor successInk READ successInk NOTIFY changed)
    Q_PROPERTY(QColor warningInk READ warningInk NOTIFY changed)
    Q_PROPERTY(QColor dangerInk READ dangerInk NOTIFY changed)
    // The system's hierarchical label styles (not palette colours): a symbol on a placeholder, and
    // the faint fill under it.
    Q_PROPERTY(QColor hierarchicalSecondary READ hierarchicalSecondary NOTIFY changed)
    Q_PROPERTY(QColor hierarchicalQuaternary READ hierarchicalQuaternary NOTIFY changed)
    // A translucent surface standing in for the platform's regular material (no blur on the
    // software renderer).
    Q_PROPERTY(QColor material READ material NOTIFY changed)
    // The card look: a hairline border only in the light appearance.
    Q_PROPERTY(bool cardBorder READ cardBorder NOTIFY changed)

public:
    // Static accessor to the singleton; create has the factory signature QML calls with its
    // engines.
    static StaffColors *instance();
    static StaffColors *create(QQmlEngine *, QJSEngine *);

    // Each getter resolves at call time with nothing cached, so a read after an appearance change
    // gets the new colour.
    QColor background() const { return ManagementPalette::background.color(); }
    QColor surface() const { return ManagementPalette::surface.color(); }
    QColor sunken() const { return ManagementPalette::sunken.color(); }
    QColor hairline() const { return ManagementPalette::hairline.color(); }
    QColor muted() const { return ManagementPalette::muted.color(); }
    QColor ink() const { return ManagementPalette::ink.color(); }
    QColor inkSecondary() const { return ManagementPalette::inkSecondary.color(); }
    QColor inkTertiary() const { return ManagementPalette::inkTertiary.color(); }
    QColor success() const { return ManagementPalette::success.color(); }
    QColor successSoft() const { return ManagementPalette::successSoft.color(); }
    QColor warning() const { return ManagementPalette::warning.color(); }
    QColor warningSoft() const { return ManagementPalette::warningSoft.color(); }
    QColor danger() const { return ManagementPalette::danger.color(); }
    QColor dangerSoft() const { return ManagementPalette::dangerSoft.color(); }
    QColor onDanger() const { return ManagementPalette::onDanger.color(); }
    QColor successInk() const { return ManagementPalette::successInk.color(); }
    QColor warningInk() const { return ManagementPalette::warningInk.color(); }
    QColor dangerInk() const { return ManagementPalette::dangerInk.color(); }
    // Defined out of line; like the colours, it depends on the current appearance.
    bool cardBorder() const;
    QColor hierarchicalSecondary() const;
    QColor hierarchicalQuaternary() const;
    // Defined out of line.
    QColor material() const;

Q_SIGNALS:
    // A single signal notifies every property, so one emission re-evaluates every binding reading
    // any of them.
    void changed();

private:
    // Private, so instances come only through instance or create.
    explicit StaffColors(QObject *parent = nullptr);
};

// Spacing, radius and motion tokens for QML.
class StaffMetrics : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int xxs MEMBER m_xxs CONSTANT)
    Q_PROPERTY(int xs MEMBER m_xs CONSTANT)
    Q_PROPERTY(int sm MEMBER m_sm CONSTANT)
    Q_PROPERTY(int md MEMBER m_md CONSTANT)
    Q_PROPERTY(int lg MEMBER m_lg CONSTANT)
    Q_PROPERTY(int xl MEMBER m_xl CONSTANT)
    Q_PROPERTY(int xxl MEMBER m_xxl CONSTANT)
    Q_PROPERTY(int pageMargin MEMBER m_pageMargin CONSTANT)
    Q_PROPERTY(int contentMaxWidth MEMBER m_contentMaxWidth CONSTANT)
    Q_PROPERTY(int formMaxWidth MEMBER m_formMaxWidth CONSTANT)
    Q_PROPERTY(int radiusSm MEMBER m_radiusSm CONSTANT)
    Q_PROPERTY(int radiusMd MEMBER m_radiusMd CONSTANT)
    Q_PROPERTY(int radiusLg MEMBER m_radiusLg CONSTANT)
    Q_PROPERTY(int radiusXl MEMBER m_radiusXl CONSTANT)
    // The quick animation: ease-out over 150 ms.
    Q_PROPERTY(int quickDuration MEMBER m_quickDuration CONSTANT)
    Q_PROPERTY(QEasingCurve quickEasing READ quickEasing CONSTANT)
    // The spring: 350 ms response, critically damped (no bounce).
    Q_PROPERTY(qreal springResponse MEMBER m_springResponse CONSTANT)
    Q_PROPERTY(qreal springDamping MEMBER m_springDamping CONSTANT)

public:
    // Public default constructor, unlike StaffColors, so QML can build the singleton directly.
    explicit StaffMetrics(QObject *parent = nullptr) : QObject(parent) {}
    // OutQuad is the ease-out curve paired with quickDuration.
    QEasingCurve quickEasing() const { return QEasingCurve(QEasingCurve::OutQuad); }

private:
    // Members copy the namespace constants, so the CONSTANT properties match the C++ values.
    int m_xxs = CVSpacing::xxs, m_xs = CVSpacing::xs, m_sm = CVSpacing::sm, m_md = CVSpacing::md;
    int m_lg = CVSpacing::lg, m_xl = CVSpacing::xl, m_xxl = CVSpacing::xxl, m_pageMargin = CVSpacing::pageMargin;
    int m_contentMaxWidth = CVSpacing::contentMaxWidth, m_formMaxWidth = CVSpacing::formMaxWidth;
    int m_radiusSm = CVRadius::sm, m_radiusMd = CVRadius::md, m_radiusLg = CVRadius::lg, m_radiusXl = CVRadius::xl;
    // In milliseconds.
    int m_quickDuration = 150;
    // The response is in seconds: 0.35 is the 350 ms.
    qreal m_springResponse = 0.35, m_springDamping = 1.0;
};

} // namespace staffkitui
