#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace staffkitui {

// The server environment a build talks to.
namespace BuildKind {
Q_NAMESPACE
QML_ELEMENT
enum Kind { Production, Next, Development };
Q_ENUM_NS(Kind)
} // namespace BuildKind

// What the environment chip draws for a build kind; production draws nothing.
struct EnvironmentChipLook {
    bool visible = false;
    QString label;
    QString symbol;
    QString accessibilityLabel;
    QColor fill;
    QColor ink;

    static EnvironmentChipLook forKind(BuildKind::Kind kind);
};

// The brand mark's rules on the welcome screen: centred from 200 px up, else at the leading edge,
// corners rounded at 22.5 % of its side (27 px at 120, the update-required screen's fixed radius).
struct BrandMark {
    static bool centered(qreal size) { return size >= 200; }
    static qreal cornerRadius(qreal size) { return size * 0.225; }
    static constexpr qreal updateRequiredSize = 120;
    static constexpr qreal updateRequiredRadius = 27;
};

// For QML: the chip's look and the brand mark's rules.
class WelcomeRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(qreal updateRequiredBrandSize READ updateRequiredBrandSize CONSTANT)
    Q_PROPERTY(qreal updateRequiredBrandRadius READ updateRequiredBrandRadius CONSTANT)

public:
    explicit WelcomeRules(QObject *parent = nullptr) : QObject(parent) {}

    qreal updateRequiredBrandSize() const { return BrandMark::updateRequiredSize; }
    qreal updateRequiredBrandRadius() const { return BrandMark::updateRequiredRadius; }

    Q_INVOKABLE static bool brandCentered(qreal size) { return BrandMark::centered(size); }
    Q_INVOKABLE static qreal brandRadius(qreal size) { return BrandMark::cornerRadius(size); }
    // {visible, label, symbol, accessibilityLabel, fill, ink}
    Q_INVOKABLE static QVariantMap chip(int kind);
};

} // namespace staffkitui
