/*
 * A painted Quick item that draws one image inside its bounds. targetRect places the image
 * according to the fill mode, and paint fills the intersection of that rectangle with a
 * rounded-rectangle shape, using an image brush. The fill mode and radius setters repaint and
 * notify only on an actual change, while setImage always repaints.
 */
#include "ImageItem.h"

#include <QPainter>
#include <QPainterPath>

namespace platform::ui {

ImageItem::ImageItem(QQuickItem *parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void ImageItem::setFillMode(FillMode mode) {
    if (mode == m_fillMode) {
        return;
    }
    m_fillMode = mode;
    Q_EMIT fillModeChanged();
    update();
}

void ImageItem::setRadius(qreal radius) {
    if (qFuzzyCompare(radius, m_radius)) {
        return;
    }
    m_radius = radius;
    Q_EMIT radiusChanged();
    update();
}

void ImageItem::setStatus(Status status) {
    if (status != m_status) {
        m_status = status;
        Q_EMIT statusChanged();
    }
}

void ImageItem::setImage(QImage image) {
    m_image = std::move(image);
    update();
}

QRectF ImageItem::targetRect(const QSizeF &imageSize, const QRectF &bounds, FillMode mode) {
    // An empty image or empty bounds, and Stretch, all fall back to filling the whole bounds.
    if (imageSize.isEmpty() || bounds.isEmpty() || mode == Stretch) {
        return bounds;
    }
    // A 200x100 image in 100x100 bounds becomes 200x100 under crop, placed at x = -50 and
    // overflowing on both sides, and 100x50 under fit, placed at y = 25.
    const QSizeF scaled = imageSize.scaled(bounds.size(), mode == PreserveAspectCrop ? Qt::KeepAspectRatioByExpanding
                                                                                     : Qt::KeepAspectRatio);
    return QRectF(bounds.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled);
}

void ImageItem::paint(QPainter *painter) {
    if (m_image.isNull() || width() <= 0 || height() <= 0) {
        return;
    }
    const QRectF bounds(0, 0, width(), height());
    const QRectF target = targetRect(m_image.size(), bounds, m_fillMode);
    // The picture is painted as a brush through the shape, which gives antialiased rounded edges
    // (a clip path would not).
    QTransform placement;
    placement.translate(target.x(), target.y());
    // The brush transform maps image pixels onto the target rectangle, so the texture lines up
    // with the fitted rectangle and not with the item's origin.
    placement.scale(target.width() / m_image.width(), target.height() / m_image.height());
    QBrush brush(m_image);
    brush.setTransform(placement);
    QPainterPath shape;
    shape.addRoundedRect(bounds, m_radius, m_radius);
    QPainterPath picture;
    // Cropped overflow is cut off by intersecting with the bounds; under fit the picture rectangle
    // is smaller than the bounds and the rest stays unpainted.
    picture.addRect(target.intersected(bounds));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->setPen(Qt::NoPen);
    painter->setBrush(brush);
    // With no radius the picture rectangle is drawn directly, without the path intersection.
    painter->drawPath(m_radius > 0 ? shape.intersected(picture) : picture);
    painter->restore();
}

} // namespace platform::ui
