/*
 * Keeps one process-wide light or dark scheme: the desktop's, read from the application palette,
 * unless a forced scheme overrides it. An event filter on the application re-reads the palette
 * when it changes. Both that path and force() emit changed only when the visible result moves.
 */
#include "Appearance.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QJSEngine>
#include <QPalette>

namespace platform::ui {

QColor rgb(quint32 value) {
    // Takes bits 16 to 23, 8 to 15 and 0 to 7 as red, green and blue; 0x1A2B3C gives 26, 43 and
    // 60.
    return QColor::fromRgb(static_cast<int>((value >> 16) & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                           static_cast<int>(value & 0xFF));
}

Appearance::Appearance(QObject *parent) : QObject(parent), m_system(systemScheme()) {
    // Without an application there is nothing to filter, and palette changes are then never seen.
    if (auto *app = QCoreApplication::instance()) {
        app->installEventFilter(this);
    }
}

Appearance *Appearance::instance() {
    // Lives as long as the application; made on first use on the main thread.
    static Appearance *shared = new Appearance(QCoreApplication::instance());
    return shared;
}

Appearance *Appearance::create(QQmlEngine *, QJSEngine *) {
    auto *shared = instance();
    // The instance is marked as owned by C++ so that the QML engine does not delete the shared
    // object.
    QJSEngine::setObjectOwnership(shared, QJSEngine::CppOwnership);
    return shared;
}

ColorScheme Appearance::scheme() const {
    return m_forced.value_or(m_system);
}

void Appearance::force(std::optional<ColorScheme> scheme) {
    const auto before = this->scheme();
    const bool wasForced = isForced();
    m_forced = scheme;
    // Also emits when only forcedness changes: forcing Dark while the desktop is already dark
    // leaves dark unchanged but flips forced.
    if (before != this->scheme() || wasForced != isForced()) {
        Q_EMIT changed();
    }
}

ColorScheme Appearance::systemScheme() {
    // A plain QCoreApplication has no GUI palette to read, so it counts as light.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        return ColorScheme::Light;
    }
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    return window.lightnessF() < 0.5 ? ColorScheme::Dark : ColorScheme::Light;
}

bool Appearance::eventFilter(QObject *watched, QEvent *event) {
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange) {
        const auto before = scheme();
        m_system = systemScheme();
        // While a scheme is forced, a desktop change still updates m_system, but the effective
        // scheme stays the same and nothing is emitted.
        if (before != scheme()) {
            Q_EMIT changed();
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace platform::ui
