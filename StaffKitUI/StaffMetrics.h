/*
 * Defines spacing and corner-radius tokens as compile-time constants for C++. A QML singleton
 * copies them into constant member properties, alongside the quick-animation and spring timings.
 * Because every property is CONSTANT, QML reads each value once and never expects a change. To
 * change a token, edit its namespace constant; the singleton's member picks it up.
 */
#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace staffkitui {

// Measures in logical pixels.
namespace CVSpacing {
// Spacing grows by 4 per step up to lg (4, 8, 12, 16, 20), then jumps to 24 and 32.
inline constexpr int xxs = 4;
inline constexpr int xs = 8;
inline constexpr int sm = 12;
inline constexpr int md = 16;
inline constexpr int lg = 20;
inline constexpr int xl = 24;
inline constexpr int xxl = 32;
// The page margin has the same value as lg.
inline constexpr int pageMargin = 20;
// Caps on a content column and a form column, in logical pixels.
inline constexpr int contentMaxWidth = 640;
inline constexpr int formMaxWidth = 560;
} // namespace CVSpacing

namespace CVRadius {
// Corner radii climb 8, 12, 16, 24 from sm to xl.
inline constexpr int sm = 8;
inline constexpr int md = 12;
inline constexpr int lg = 16;
inline constexpr int xl = 24;
} // namespace CVRadius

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
    explicit StaffMetrics(QObject *parent = nullptr) : QObject(parent) {}
    // OutQuad is the ease-out curve behind the quick animation.
    QEasingCurve quickEasing() const { return QEasingCurve(QEasingCurve::OutQuad); }

private:
    // Members copy the namespace constants because MEMBER properties need a data member to point
    // at.
    int m_xxs = CVSpacing::xxs, m_xs = CVSpacing::xs, m_sm = CVSpacing::sm, m_md = CVSpacing::md;
    int m_lg = CVSpacing::lg, m_xl = CVSpacing::xl, m_xxl = CVSpacing::xxl, m_pageMargin = CVSpacing::pageMargin;
    int m_contentMaxWidth = CVSpacing::contentMaxWidth, m_formMaxWidth = CVSpacing::formMaxWidth;
    int m_radiusSm = CVRadius::sm, m_radiusMd = CVRadius::md, m_radiusLg = CVRadius::lg, m_radiusXl = CVRadius::xl;
    // Milliseconds; the same 150 the primary button uses for its press animation.
    int m_quickDuration = 150;
    // The response is in seconds (0.35 is 350 ms); a damping of 1.0 is critical damping, so there
    // is no overshoot.
    qreal m_springResponse = 0.35, m_springDamping = 1.0;
};

} // namespace staffkitui
