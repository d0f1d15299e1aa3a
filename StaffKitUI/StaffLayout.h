#pragma once

#include <QFont>
#include <QKeySequence>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace staffkitui {

namespace CVLayout {
inline constexpr int readableWidth = 600;
}

// The filled call-to-action button: its opacity and press animation.
struct PrimaryButtonStyle {
    // 0.4 when disabled (pressing changes nothing), else 0.8 while pressed and 1 when not.
    static qreal opacity(bool enabled, bool pressed);
    // Milliseconds of the press feedback: none under reduced motion, else the quick animation.
    static int pressAnimationDuration(bool reduceMotion);
    static constexpr int minimumHeight = 50;
    static constexpr int cornerRadius = 12;
    static constexpr int horizontalPadding = 20;
    static constexpr int verticalPadding = 12;
};

// Width a readable column takes of `available`: at most 600 in a regular-width window, all of it
// in a compact one (or when the window does not say).
qreal readableWidth(qreal available, bool regularWidth);

// The eyebrow heading's text: upper case.
QString eyebrowText(const QString &text);

// Keyboard shortcuts of the staff screens. Control stands in for the other platform's Command.
namespace StaffShortcut {
// Control and the digit of `position`, clamped to 1...9.
QKeySequence tab(int position);
QKeySequence find();
QKeySequence submit();
} // namespace StaffShortcut

// The kit's type styles, made once.
struct StaffFonts {
    static QFont serifLargeTitleMedium();
    static QFont serifTitleMedium();
    static QFont serifTitle2Medium();
    static QFont serifTitle3();
    static QFont serifTitle2Digits();
    static QFont captionSemibold();
};

// The layout rules above for QML.
class StaffLayout : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int readableWidthLimit READ readableWidthLimit CONSTANT)
    Q_PROPERTY(QFont serifLargeTitleMedium READ serifLargeTitleMedium CONSTANT)
    Q_PROPERTY(QFont serifTitleMedium READ serifTitleMedium CONSTANT)
    Q_PROPERTY(QFont serifTitle2Medium READ serifTitle2Medium CONSTANT)
    Q_PROPERTY(QFont serifTitle3 READ serifTitle3 CONSTANT)
    Q_PROPERTY(QFont serifTitle2Digits READ serifTitle2Digits CONSTANT)
    Q_PROPERTY(QFont captionSemibold READ captionSemibold CONSTANT)
    Q_PROPERTY(QString findShortcut READ findShortcut CONSTANT)
    Q_PROPERTY(QString submitShortcut READ submitShortcut CONSTANT)

public:
    explicit StaffLayout(QObject *parent = nullptr) : QObject(parent) {}

    int readableWidthLimit() const { return CVLayout::readableWidth; }
    QFont serifLargeTitleMedium() const { return StaffFonts::serifLargeTitleMedium(); }
    QFont serifTitleMedium() const { return StaffFonts::serifTitleMedium(); }
    QFont serifTitle2Medium() const { return StaffFonts::serifTitle2Medium(); }
    QFont serifTitle3() const { return StaffFonts::serifTitle3(); }
    QFont serifTitle2Digits() const { return StaffFonts::serifTitle2Digits(); }
    QFont captionSemibold() const { return StaffFonts::captionSemibold(); }
    QString findShortcut() const { return StaffShortcut::find().toString(); }
    QString submitShortcut() const { return StaffShortcut::submit().toString(); }

    Q_INVOKABLE static qreal buttonOpacity(bool enabled, bool pressed) { return PrimaryButtonStyle::opacity(enabled, pressed); }
    Q_INVOKABLE static int buttonAnimationDuration(bool reduceMotion) {
        return PrimaryButtonStyle::pressAnimationDuration(reduceMotion);
    }
    Q_INVOKABLE static qreal readableWidth(qreal available, bool regularWidth) {
        return staffkitui::readableWidth(available, regularWidth);
    }
    Q_INVOKABLE static QString eyebrow(const QString &text) { return eyebrowText(text); }
    Q_INVOKABLE static QString tabShortcut(int position) { return StaffShortcut::tab(position).toString(); }
};

} // namespace staffkitui
