#pragma once

#include "platform/ui/Appearance.h"

#include <QColor>

#include <cstddef>

namespace staffkitui {

using platform::ui::ColorScheme;

// One colour of the staff palette: a light and a dark 0xRRGGBB value.
struct ManagementToken {
    quint32 dark = 0;
    quint32 light = 0;

    constexpr ManagementToken() = default;
    constexpr ManagementToken(quint32 darkValue, quint32 lightValue) : dark(darkValue), light(lightValue) {}
    // One value for both appearances.
    static constexpr ManagementToken same(quint32 value) { return {value, value}; }
    // The light value in both appearances (the accent fill is made this way).
    constexpr ManagementToken lightOnly() const { return {light, light}; }

    quint32 value(ColorScheme scheme) const { return platform::ui::pick(light, dark, scheme); }
    QColor color(ColorScheme scheme) const { return platform::ui::rgb(value(scheme)); }
    // Resolved against the current appearance.
    QColor color() const;

    friend constexpr bool operator==(const ManagementToken &, const ManagementToken &) = default;
};

size_t qHash(const ManagementToken &token, size_t seed = 0);

// One app's accent set, and the eighteen colours every staff view shares.
struct ManagementPalette {
    ManagementToken accent;
    ManagementToken onAccent;
    ManagementToken accentInk;
    ManagementToken accentSoft;

    friend constexpr bool operator==(const ManagementPalette &, const ManagementPalette &) = default;

    static const ManagementPalette curatel;
    static const ManagementPalette quillet;
    static const ManagementPalette larkhaven;
    static const ManagementPalette keystane;

    // Shared tokens, in declaration order.
    static constexpr ManagementToken background{0x121014, 0xF4F1F6};
    static constexpr ManagementToken surface{0x1E1A20, 0xFFFFFF};
    static constexpr ManagementToken sunken{0x0C0A0E, 0xECE8F0};
    static constexpr ManagementToken hairline{0x2C2630, 0xE2DDE6};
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
    static constexpr ManagementToken onDanger{0x3A0805, 0xFFFFFF};
    // Fixed in both appearances.
    static constexpr ManagementToken successInk{0x1D7144, 0x1D7144};
    static constexpr ManagementToken warningInk{0x8A5300, 0x8A5300};
    static constexpr ManagementToken dangerInk{0xB3261E, 0xB3261E};

    // WCAG 2.0 contrast ratio of two 0xRRGGBB values (1 to 21), in either order.
    static double contrastRatio(quint32 first, quint32 second);
};

size_t qHash(const ManagementPalette &palette, size_t seed = 0);

} // namespace staffkitui
