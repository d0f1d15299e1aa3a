#pragma once

#include "ManagementPalette.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace staffkitui {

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
    static StaffColors *instance();
    static StaffColors *create(QQmlEngine *, QJSEngine *);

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
    bool cardBorder() const;
    QColor hierarchicalSecondary() const;
    QColor hierarchicalQuaternary() const;
    QColor material() const;

Q_SIGNALS:
    void changed();

private:
    explicit StaffColors(QObject *parent = nullptr);
};

} // namespace staffkitui
