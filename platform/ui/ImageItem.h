#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace platform::ui {

// Draws one picture scaled by a fill mode and clipped to a rounded rectangle. The clip is painted
// in software (the picture is a brush through the shape), so it clips on every scene-graph
// backend, the software one included.
class ImageItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(FillMode fillMode READ fillMode WRITE setFillMode NOTIFY fillModeChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(bool ready READ isReady NOTIFY statusChanged)

public:
    enum FillMode { PreserveAspectCrop, PreserveAspectFit, Stretch };
    Q_ENUM(FillMode)
    enum Status { Null, Loading, Ready, Error };
    Q_ENUM(Status)

    explicit ImageItem(QQuickItem *parent = nullptr);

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
    void fillModeChanged();
    void radiusChanged();
    void statusChanged();

protected:
    void setStatus(Status status);
    void setImage(QImage image);

private:
    FillMode m_fillMode = PreserveAspectCrop;
    qreal m_radius = 0;
    Status m_status = Null;
    QImage m_image;
};

} // namespace platform::ui
