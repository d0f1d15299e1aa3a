/*
 * Shows a card photo that is either a picture already in memory or one fetched by address, and
 * paints it clipped to the card outline. setLocalImage and the base loader's source and status
 * signals all lead to refresh. refresh keeps the local picture shown, clears any address set while
 * that picture is present, and recomputes waiting. paint crops the picture with the fill mode and
 * draws it as a brush through CardShape::outline.
 */
#include "CardPhotoImage.h"

#include "CardShape.h"

#include <QPainter>

namespace staffkitui {

CardPhotoImage::CardPhotoImage(QQuickItem *parent) : RemoteImage(parent) {
    setFillMode(PreserveAspectCrop);
    connect(this, &RemoteImage::sourceChanged, this, &CardPhotoImage::refresh);
    connect(this, &ImageItem::statusChanged, this, &CardPhotoImage::refresh);
}

void CardPhotoImage::setLocalImage(const QImage &image) {
    if (image == m_local) {
        return;
    }
    m_local = image;
    Q_EMIT localImageChanged();
    if (!m_local.isNull()) {
        // A picture on this device needs no fetch: drop any address still loading.
        setSource(QUrl());
        setImage(m_local);
        setStatus(Ready);
    } else {
        setImage(QImage());
        setStatus(Null);
    }
    refresh();
}

void CardPhotoImage::setLocalImageValue(const QVariant &value) {
    // Only a value whose type is exactly QImage counts. Anything else, undefined included, clears
    // the local picture.
    setLocalImage(value.metaType() == QMetaType::fromType<QImage>() ? value.value<QImage>() : QImage());
}

void CardPhotoImage::setTopRadius(qreal radius) {
    // Qt documents qFuzzyCompare as unreliable near zero, so both sides are shifted by 1, and a
    // radius of 0 compares as 1.
    if (!qFuzzyCompare(radius + 1, m_topRadius + 1)) {
        m_topRadius = radius;
        Q_EMIT cornersChanged();
        update();
    }
}

void CardPhotoImage::setBottomRadius(qreal radius) {
    if (!qFuzzyCompare(radius + 1, m_bottomRadius + 1)) {
        m_bottomRadius = radius;
        Q_EMIT cornersChanged();
        update();
    }
}

void CardPhotoImage::refresh() {
    // An address arriving after a local picture must not replace it.
    if (!m_local.isNull() && !source().isEmpty()) {
        setSource(QUrl());
        return;
    }
    // If the status has left Ready, the local picture is put back.
    if (!m_local.isNull() && status() != Ready) {
        setImage(m_local);
        setStatus(Ready);
    }
    // Only a missing local picture, a non-empty address and a status other than Ready make this
    // true, so a failed fetch also counts as waiting. The signal fires only when the value flips.
    const bool waiting = m_local.isNull() && !source().isEmpty() && status() != Ready;
    if (waiting != m_waiting) {
        m_waiting = waiting;
        Q_EMIT waitingChanged();
    }
}

void CardPhotoImage::paint(QPainter *painter) {
    const QImage &picture = image();
    if (picture.isNull() || width() <= 0 || height() <= 0) {
        return;
    }
    const QRectF bounds(0, 0, width(), height());
    const QRectF target = targetRect(picture.size(), bounds, fillMode());
    // Painted as a brush through the card's outline: antialiased corners on every backend.
    QTransform placement;
    placement.translate(target.x(), target.y());
    // The scale maps picture pixels onto the cropped target, which may reach past the bounds. The
    // outline path then cuts off the overflow.
    placement.scale(target.width() / picture.width(), target.height() / picture.height());
    QBrush brush(picture);
    brush.setTransform(placement);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->setPen(Qt::NoPen);
    painter->setBrush(brush);
    painter->drawPath(CardShape::outline(bounds, m_topRadius, m_bottomRadius));
    painter->restore();
}

} // namespace staffkitui
