#pragma once

#include "platform/ui/RemoteImage.h"

#include <QImage>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace staffkitui {

// A card's photo: a picture already on this device (`localImage`) or one fetched by address through
// the views' one picture loader (`source`), cropped to fill and clipped to the card's top and
// bottom corners. A local picture wins; while it is set the address is not fetched.
class CardPhotoImage : public platform::ui::RemoteImage {
    Q_OBJECT
    QML_ELEMENT
    // A QImage; anything else (undefined, a null picture) is none.
    Q_PROPERTY(QVariant localImage READ localImageValue WRITE setLocalImageValue NOTIFY localImageChanged)
    Q_PROPERTY(qreal topRadius READ topRadius WRITE setTopRadius NOTIFY cornersChanged)
    Q_PROPERTY(qreal bottomRadius READ bottomRadius WRITE setBottomRadius NOTIFY cornersChanged)
    // A fetched picture that is not there (loading, or failed): the card shows its spinner.
    Q_PROPERTY(bool waiting READ isWaiting NOTIFY waitingChanged)

public:
    explicit CardPhotoImage(QQuickItem *parent = nullptr);

    QImage localImage() const { return m_local; }
    void setLocalImage(const QImage &image);
    QVariant localImageValue() const { return m_local.isNull() ? QVariant() : QVariant(m_local); }
    void setLocalImageValue(const QVariant &value);
    qreal topRadius() const { return m_topRadius; }
    void setTopRadius(qreal radius);
    qreal bottomRadius() const { return m_bottomRadius; }
    void setBottomRadius(qreal radius);
    bool isWaiting() const { return m_waiting; }

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void localImageChanged();
    void cornersChanged();
    void waitingChanged();

private:
    void refresh();

    QImage m_local;
    qreal m_topRadius = 0;
    qreal m_bottomRadius = 0;
    bool m_waiting = false;
};

} // namespace staffkitui
