/*
 * Paints a card-like shape whose top and bottom corner radii are set separately. It fills from
 * segments, else from a gradient, else with one colour, tested in that order. Each setter stores
 * only a changed value and then calls changed, which emits shapeChanged and schedules a repaint.
 * outline is static, and CardPhotoImage clips with it too, so a photo and its card get the same
 * corners for the same size and radii.
 */
#include "CardShape.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace staffkitui {

CardShape::CardShape(QQuickItem *parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void CardShape::changed() {
    Q_EMIT shapeChanged();
    update();
}

void CardShape::setColor(const QColor &color) {
    if (color != m_color) {
        m_color = color;
        changed();
    }
}

void CardShape::setTopRadius(qreal radius) {
    if (!qFuzzyCompare(radius + 1, m_topRadius + 1)) {
        m_topRadius = radius;
        changed();
    }
}

void CardShape::setBottomRadius(qreal radius) {
    if (!qFuzzyCompare(radius + 1, m_bottomRadius + 1)) {
        m_bottomRadius = radius;
        changed();
    }
}

void CardShape::setGradientColors(const QVariantList &colors) {
    if (colors != m_gradientColors) {
        m_gradientColors = colors;
        changed();
    }
}

void CardShape::setGradientStart(QPointF point) {
    if (point != m_gradientStart) {
        m_gradientStart = point;
        changed();
    }
}

void CardShape::setGradientEnd(QPointF point) {
    if (point != m_gradientEnd) {
        m_gradientEnd = point;
        changed();
    }
}

void CardShape::setSegments(const QVariantList &colors) {
    if (colors != m_segments) {
        m_segments = colors;
        changed();
    }
}

QPainterPath CardShape::outline(const QRectF &bounds, qreal topRadius, qreal bottomRadius) {
    // Radii are clamped to between 0 and half the width. With width 40, a radius of 30 becomes 20,
    // and a negative radius becomes 0.
    const qreal top = std::clamp<qreal>(topRadius, 0, bounds.width() / 2);
    const qreal bottom = std::clamp<qreal>(bottomRadius, 0, bounds.width() / 2);
    // The card the slice belongs to: tall enough for both radii, grown away from the rounded side.
    QRectF card = bounds;
    // Example: bounds of 100 by 6 with top 12 and bottom 0. The card grows down to 12 high, and
    // intersecting with the 6-high bounds keeps only the upper slice of the corner curve.
    if (card.height() < top + bottom) {
        if (bottom <= 0) {
            card.setHeight(top + bottom);
        } else if (top <= 0) {
            // With only a bottom radius, the card grows upward instead and keeps its bottom edge
            // on the bounds.
            card.setTop(card.bottom() - (top + bottom));
        } else {
            // Rounded at both ends but too low for both: a capsule-like shape of the bounds.
            const qreal scale = card.height() / (top + bottom);
            return outline(bounds, top * scale, bottom * scale);
        }
    }
    QPainterPath path;
    // The path runs clockwise from the top edge, and each arc starts where the preceding line
    // ends, so it stays one closed contour. Angles are counterclockwise degrees, so -90 sweeps
    // clockwise.
    path.moveTo(card.left() + top, card.top());
    path.lineTo(card.right() - top, card.top());
    if (top > 0) {
        path.arcTo(QRectF(card.right() - 2 * top, card.top(), 2 * top, 2 * top), 90, -90);
    }
    path.lineTo(card.right(), card.bottom() - bottom);
    if (bottom > 0) {
        path.arcTo(QRectF(card.right() - 2 * bottom, card.bottom() - 2 * bottom, 2 * bottom, 2 * bottom), 0, -90);
    }
    path.lineTo(card.left() + bottom, card.bottom());
    if (bottom > 0) {
        path.arcTo(QRectF(card.left(), card.bottom() - 2 * bottom, 2 * bottom, 2 * bottom), 270, -90);
    }
    path.lineTo(card.left(), card.top() + top);
    if (top > 0) {
        path.arcTo(QRectF(card.left(), card.top(), 2 * top, 2 * top), 180, -90);
    }
    path.closeSubpath();
    // Only a grown card differs from the bounds, so only then is the cut needed.
    if (card != bounds) {
        QPainterPath slice;
        slice.addRect(bounds);
        return path.intersected(slice);
    }
    return path;
}

void CardShape::paint(QPainter *painter) {
    const QRectF bounds(0, 0, width(), height());
    // A zero width or height paints nothing, so the segment share and the clamps never see a zero
    // size.
    if (bounds.isEmpty()) {
        return;
    }
    const QPainterPath shape = outline(bounds, m_topRadius, m_bottomRadius);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    if (!m_segments.isEmpty()) {
        // Segments are filled as plain rectangles, so the clip path alone gives them rounded
        // corners.
        painter->setClipPath(shape);
        // Example: width 100 with 3 segments gives a share of 33.33. Segment 0 covers 0 to 34,
        // segment 1 covers 33 to 67 and segment 2 covers 66 to 100. Each overlap is painted over
        // by the following segment.
        const qreal share = bounds.width() / m_segments.size();
        for (int i = 0; i < m_segments.size(); ++i) {
            // Each share reaches into the next so that no seam shows between two colours.
            const qreal right = i + 1 == m_segments.size() ? bounds.width() : std::ceil((i + 1) * share);
            const qreal left = std::floor(i * share);
            painter->fillRect(QRectF(left, 0, right - left, bounds.height()), m_segments.at(i).value<QColor>());
        }
    } else if (!m_gradientColors.isEmpty()) {
        // The points are fractions scaled to the current size, so the default from (0,0) to (0,1)
        // runs top to bottom at any height.
        QLinearGradient gradient(QPointF(m_gradientStart.x() * bounds.width(), m_gradientStart.y() * bounds.height()),
                                 QPointF(m_gradientEnd.x() * bounds.width(), m_gradientEnd.y() * bounds.height()));
        const int count = int(m_gradientColors.size());
        for (int i = 0; i < count; ++i) {
            // Stops are spread evenly, so three colours sit at 0, 0.5 and 1. A single colour sits
            // at 0, which avoids dividing by zero.
            gradient.setColorAt(count == 1 ? 0 : qreal(i) / (count - 1), m_gradientColors.at(i).value<QColor>());
        }
        painter->setBrush(gradient);
        painter->drawPath(shape);
    } else {
        painter->setBrush(m_color);
        painter->drawPath(shape);
    }
    painter->restore();
}

} // namespace staffkitui
