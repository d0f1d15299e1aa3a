/*
 * Implements the kit's layout rules, shortcuts and type styles as plain functions, which
 * StaffLayout passes on to QML. Each font is built on its first request and copied out afterwards.
 */
#include "StaffLayout.h"

#include "platform/ui/Typography.h"

#include <algorithm>

namespace staffkitui {

using platform::ui::Typography;

qreal PrimaryButtonStyle::opacity(bool enabled, bool pressed) {
    if (!enabled) {
        return 0.4;
    }
    return pressed ? 0.8 : 1.0;
}

int PrimaryButtonStyle::pressAnimationDuration(bool reduceMotion) { return reduceMotion ? 0 : 150; }

// With 800 available, a regular window gets 600 and a compact one gets the full 800.
qreal readableWidth(qreal available, bool regularWidth) {
    return regularWidth ? std::min<qreal>(available, CVLayout::readableWidth) : available;
}

QString eyebrowText(const QString &text) { return text.toUpper(); }

namespace StaffShortcut {

QKeySequence tab(int position) {
    // Position 0 or below maps to Control-1, and 12 maps to Control-9. Adding the digit to Key_0
    // works because Qt's digit keys are consecutive.
    const int digit = std::clamp(position, 1, 9);
    return QKeySequence(QKeyCombination(Qt::ControlModifier, static_cast<Qt::Key>(Qt::Key_0 + digit)));
}

QKeySequence find() {
    static const QKeySequence shortcut(QKeyCombination(Qt::ControlModifier, Qt::Key_F));
    return shortcut;
}

QKeySequence submit() {
    static const QKeySequence shortcut(QKeyCombination(Qt::ControlModifier, Qt::Key_Return));
    return shortcut;
}

} // namespace StaffShortcut

QFont StaffFonts::serifLargeTitleMedium() {
    // A function-local static is built on the first call only; later calls return a copy of it.
    static const QFont font = Typography::font(Typography::LargeTitle, Typography::Medium, Typography::Serif);
    return font;
}
QFont StaffFonts::serifTitleMedium() {
    static const QFont font = Typography::font(Typography::Title, Typography::Medium, Typography::Serif);
    return font;
}
QFont StaffFonts::serifTitle2Medium() {
    static const QFont font = Typography::font(Typography::Title2, Typography::Medium, Typography::Serif);
    return font;
}
QFont StaffFonts::serifTitle3() {
    static const QFont font = Typography::font(Typography::Title3, Typography::Regular, Typography::Serif);
    return font;
}
QFont StaffFonts::serifTitle2Digits() {
    // The bundled serif's figures are tabular already.
    static const QFont font = Typography::font(Typography::Title2, Typography::Semibold, Typography::Serif);
    return font;
}
QFont StaffFonts::captionSemibold() {
    static const QFont font = Typography::font(Typography::Caption, Typography::Semibold, Typography::Sans);
    return font;
}

} // namespace staffkitui
