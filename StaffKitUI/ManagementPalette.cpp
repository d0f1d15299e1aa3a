/*
 * Resolves tokens against the current appearance and hashes tokens and palettes over the fields
 * their defaulted equality compares. Defines the four accent palettes and computes WCAG contrast
 * between two colours.
 */
#include "ManagementPalette.h"

#include <QHashFunctions>

#include <algorithm>
#include <cmath>

namespace staffkitui {

using platform::ui::Appearance;

QColor ManagementToken::color() const { return color(Appearance::instance()->scheme()); }

// Hashes dark and light, the same fields operator== compares, so equal tokens hash equal.
size_t qHash(const ManagementToken &token, size_t seed) {
    return qHashMulti(seed, token.dark, token.light);
}

size_t qHash(const ManagementPalette &palette, size_t seed) {
    return qHashMulti(seed, palette.accent, palette.onAccent, palette.accentInk, palette.accentSoft);
}

// Each palette lists accent, onAccent, accentInk and accentSoft in field order, each as {dark,
// light}.
const ManagementPalette ManagementPalette::curatel{
    {0xFFC65C, 0x8A5A00}, {0x2A1A00, 0xFFFFFF}, {0xFFC65C, 0x7A4F00}, {0x3A2A0E, 0xFFF1D6}};
const ManagementPalette ManagementPalette::quillet{
    {0xFF6FC8, 0xB8237A}, {0x3A0A26, 0xFFFFFF}, {0xFF8FD3, 0xA61E6E}, {0x3B1230, 0xFDE4F2}};
const ManagementPalette ManagementPalette::larkhaven{
    {0x7FF0FF, 0x0A6E7E}, {0x062A30, 0xFFFFFF}, {0x7FF0FF, 0x0A6E7E}, {0x0E3238, 0xDDF7FA}};
const ManagementPalette ManagementPalette::keystane{
    {0xB9A3FF, 0x5B3CC4}, {0x1E1040, 0xFFFFFF}, {0xC4B2FF, 0x5234B5}, {0x2A2045, 0xEEE8FF}};

double ManagementPalette::contrastRatio(quint32 first, quint32 second) {
    const auto luminance = [](quint32 value) {
        const auto channel = [](quint32 byte) {
            const double c = static_cast<double>(byte & 0xFF) / 255.0;
            // Linearises an 8-bit sRGB channel before weighting it.
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(value >> 16) + 0.7152 * channel(value >> 8) + 0.0722 * channel(value);
    };
    const double a = luminance(first);
    const double b = luminance(second);
    // Max and min make the order irrelevant: black against white gives (1 + 0.05) / (0 + 0.05) =
    // 21, and a colour against itself gives 1.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

} // namespace staffkitui
