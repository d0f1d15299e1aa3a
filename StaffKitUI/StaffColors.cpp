/*
 * Serves one shared colour object to QML: palette colours resolve per appearance, and a few are
 * derived here from the dark or light setting. Relaying the appearance's change signal makes every
 * property re-read.
 */
#include "StaffColors.h"

#include <QCoreApplication>
#include <QJSEngine>

namespace staffkitui {

using platform::ui::Appearance;

StaffColors::StaffColors(QObject *parent) : QObject(parent) {
    // Forwarding Appearance::changed is the only thing that fires `changed`, which every property
    // uses as its NOTIFY.
    connect(Appearance::instance(), &Appearance::changed, this, &StaffColors::changed);
}

StaffColors *StaffColors::instance() {
    // Made once and parented to the application, so it lives until the application object is
    // deleted.
    static StaffColors *shared = new StaffColors(QCoreApplication::instance());
    return shared;
}

StaffColors *StaffColors::create(QQmlEngine *, QJSEngine *) {
    auto *shared = instance();
    // C++ ownership stops a QML engine from deleting the shared instance.
    QJSEngine::setObjectOwnership(shared, QJSEngine::CppOwnership);
    return shared;
}

bool StaffColors::cardBorder() const { return !Appearance::instance()->isDark(); }

QColor StaffColors::hierarchicalSecondary() const {
    return Appearance::instance()->isDark() ? QColor(255, 255, 255, 140) : QColor(0, 0, 0, 128);
}

QColor StaffColors::hierarchicalQuaternary() const {
    return Appearance::instance()->isDark() ? QColor(255, 255, 255, 26) : QColor(0, 0, 0, 26);
}

QColor StaffColors::material() const {
    QColor color = surface();
    // The material is the surface colour at 94 % opacity.
    color.setAlphaF(0.94);
    return color;
}

} // namespace staffkitui
