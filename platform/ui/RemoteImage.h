#pragma once

#include "platform/Cancellation.h"

#include <QImage>
#include <QQuickPaintedItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace platform::ui {

// A picture from the network, fetched through the shared ImageLoader. Until the picture is ready
// (no address, loading, failed) it draws nothing and `ready` is false, so the view shows its own
// placeholder underneath.
class RemoteImage : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(FillMode fillMode READ fillMode WRITE setFillMode NOTIFY fillModeChanged)
    // The picture is clipped to a rounded rectangle of this radius (a circle at half the side);
    // drawn in software, so it clips on every scene-graph backend.
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(bool ready READ isReady NOTIFY statusChanged)

public:
    enum FillMode { PreserveAspectCrop, PreserveAspectFit, Stretch };
    Q_ENUM(FillMode)
    enum Status { Null, Loading, Ready, Error };
    Q_ENUM(Status)

    explicit RemoteImage(QQuickItem *parent = nullptr);
    ~RemoteImage() override;

    QUrl source() const { return m_source; }
    void setSource(const QUrl &source);
    FillMode fillMode() const { return m_fillMode; }
    void setFillMode(FillMode mode);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    Status status() const { return m_status; }
    bool isReady() const { return m_status == Ready; }
    const QImage &image() const { return m_image; }

    void paint(QPainter *painter) override;

    // Where a picture of `imageSize` lands in `bounds` under a fill mode (before clipping to bounds).
    static QRectF targetRect(const QSizeF &imageSize, const QRectF &bounds, FillMode mode);

Q_SIGNALS:
    void sourceChanged();
    void fillModeChanged();
    void radiusChanged();
    void statusChanged();

private:
    void setStatus(Status status);
    void startLoad();

    QUrl m_source;
    FillMode m_fillMode = PreserveAspectCrop;
    qreal m_radius = 0;
    Status m_status = Null;
    QImage m_image;
    std::unique_ptr<CancellationSource> m_load;
};

} // namespace platform::ui
