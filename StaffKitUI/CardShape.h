#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace staffkitui {

// A filled rectangle whose top and bottom corners round separately, painted in software so that it
// clips the same on every scene-graph backend. It fills with one colour, with a linear gradient
// (colours at even stops from `gradientStart` to `gradientEnd`, both in fractions of the size), or
// with colours side by side in equal shares of the width (`segments`), whichever is given last in
// that order: segments win over a gradient, a gradient over the colour.
//
// The corners follow the card the shape sits in: a shape shorter than its radius (a thin stripe on
// top of a card) is cut along the card's corner curve, not rounded into a pill.
class CardShape : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY shapeChanged)
    Q_PROPERTY(qreal topRadius READ topRadius WRITE setTopRadius NOTIFY shapeChanged)
    Q_PROPERTY(qreal bottomRadius READ bottomRadius WRITE setBottomRadius NOTIFY shapeChanged)
    Q_PROPERTY(QVariantList gradientColors READ gradientColors WRITE setGradientColors NOTIFY shapeChanged)
    Q_PROPERTY(QPointF gradientStart READ gradientStart WRITE setGradientStart NOTIFY shapeChanged)
    Q_PROPERTY(QPointF gradientEnd READ gradientEnd WRITE setGradientEnd NOTIFY shapeChanged)
    Q_PROPERTY(QVariantList segments READ segments WRITE setSegments NOTIFY shapeChanged)

public:
    explicit CardShape(QQuickItem *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    qreal topRadius() const { return m_topRadius; }
    void setTopRadius(qreal radius);
    qreal bottomRadius() const { return m_bottomRadius; }
    void setBottomRadius(qreal radius);
    QVariantList gradientColors() const { return m_gradientColors; }
    void setGradientColors(const QVariantList &colors);
    QPointF gradientStart() const { return m_gradientStart; }
    void setGradientStart(QPointF point);
    QPointF gradientEnd() const { return m_gradientEnd; }
    void setGradientEnd(QPointF point);
    QVariantList segments() const { return m_segments; }
    void setSegments(const QVariantList &colors);

    void paint(QPainter *painter) override;

    // The outline of a card's rectangle with its own top and bottom corner radii. A rectangle lower
    // than its radii is the top (or bottom) slice of a taller rounded card.
    static QPainterPath outline(const QRectF &bounds, qreal topRadius, qreal bottomRadius);

Q_SIGNALS:
    void shapeChanged();

private:
    void changed();

    QColor m_color = Qt::transparent;
    qreal m_topRadius = 0;
    qreal m_bottomRadius = 0;
    QVariantList m_gradientColors;
    QPointF m_gradientStart{0, 0};
    QPointF m_gradientEnd{0, 1};
    QVariantList m_segments;
};

} // namespace staffkitui
