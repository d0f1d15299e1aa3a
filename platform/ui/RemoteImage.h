#pragma once

#include "ImageItem.h"

#include "platform/Cancellation.h"

#include <QUrl>

#include <memory>

namespace platform::ui {

// A picture from the network, fetched through the shared ImageLoader. Until the picture is ready
// (no address, loading, failed) it draws nothing and `ready` is false, so the view shows its own
// placeholder underneath.
class RemoteImage : public ImageItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)

public:
    explicit RemoteImage(QQuickItem *parent = nullptr);
    ~RemoteImage() override;

    QUrl source() const { return m_source; }
    void setSource(const QUrl &source);

Q_SIGNALS:
    void sourceChanged();

private:
    void startLoad();

    QUrl m_source;
    std::unique_ptr<CancellationSource> m_load;
};

// A picture of the application's own resources ("qrc:/..." or ":/..."): brand marks and other
// assets. Nothing else is read, so a server-sent address can never reach the file system here.
class AssetImage : public ImageItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)

public:
    explicit AssetImage(QQuickItem *parent = nullptr) : ImageItem(parent) {}

    QUrl source() const { return m_source; }
    void setSource(const QUrl &source);
    // The resource path of an asset address; empty when it is not one.
    static QString resourcePath(const QUrl &source);

Q_SIGNALS:
    void sourceChanged();

private:
    QUrl m_source;
};

} // namespace platform::ui
