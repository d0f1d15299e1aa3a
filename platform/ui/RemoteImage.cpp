#include "RemoteImage.h"

#include "ImageLoader.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace platform::ui {

namespace {

QCoro::Task<void> fetchInto(QPointer<RemoteImage> item, QUrl url, CancellationToken token,
                            std::function<void(RemoteImage *, QImage)> deliver) {
    QImage image;
    try {
        image = co_await ImageLoader::shared().load(url, token);
    } catch (...) {
        image = QImage();
    }
    if (item && !token.isCancelled()) {
        deliver(item.data(), std::move(image));
    }
}

} // namespace

RemoteImage::RemoteImage(QQuickItem *parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

RemoteImage::~RemoteImage() {
    if (m_load) {
        m_load->cancel();
    }
}

void RemoteImage::setSource(const QUrl &source) {
    if (source == m_source) {
        return;
    }
    m_source = source;
    Q_EMIT sourceChanged();
    startLoad();
}

void RemoteImage::setFillMode(FillMode mode) {
    if (mode == m_fillMode) {
        return;
    }
    m_fillMode = mode;
    Q_EMIT fillModeChanged();
    update();
}

void RemoteImage::setRadius(qreal radius) {
    if (qFuzzyCompare(radius, m_radius)) {
        return;
    }
    m_radius = radius;
    Q_EMIT radiusChanged();
    update();
}

void RemoteImage::setStatus(Status status) {
    if (status != m_status) {
        m_status = status;
        Q_EMIT statusChanged();
    }
}

void RemoteImage::startLoad() {
    if (m_load) {
        m_load->cancel();
        m_load.reset();
    }
    m_image = QImage();
    update();
    if (m_source.isEmpty()) {
        setStatus(Null);
        return;
    }
    if (!ImageLoader::isAllowed(m_source)) {
        setStatus(Error);
        return;
    }
    setStatus(Loading);
    m_load = std::make_unique<CancellationSource>();
    fetchInto(QPointer<RemoteImage>(this), m_source, m_load->token(), [](RemoteImage *self, QImage image) {
        self->m_load.reset();
        self->m_image = std::move(image);
        self->setStatus(self->m_image.isNull() ? Error : Ready);
        self->update();
    });
}

QRectF RemoteImage::targetRect(const QSizeF &imageSize, const QRectF &bounds, FillMode mode) {
    if (imageSize.isEmpty() || bounds.isEmpty() || mode == Stretch) {
        return bounds;
    }
    const QSizeF scaled = imageSize.scaled(bounds.size(), mode == PreserveAspectCrop ? Qt::KeepAspectRatioByExpanding
                                                                                     : Qt::KeepAspectRatio);
    return QRectF(bounds.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled);
}

void RemoteImage::paint(QPainter *painter) {
    if (m_image.isNull() || width() <= 0 || height() <= 0) {
        return;
    }
    const QRectF bounds(0, 0, width(), height());
    const QRectF target = targetRect(m_image.size(), bounds, m_fillMode);
    // The picture is painted as a brush through the shape, which gives antialiased rounded edges
    // (a clip path would not).
    QTransform placement;
    placement.translate(target.x(), target.y());
    placement.scale(target.width() / m_image.width(), target.height() / m_image.height());
    QBrush brush(m_image);
    brush.setTransform(placement);
    QPainterPath shape;
    shape.addRoundedRect(bounds, m_radius, m_radius);
    QPainterPath picture;
    picture.addRect(target.intersected(bounds));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->setPen(Qt::NoPen);
    painter->setBrush(brush);
    painter->drawPath(m_radius > 0 ? shape.intersected(picture) : picture);
    painter->restore();
}

} // namespace platform::ui
