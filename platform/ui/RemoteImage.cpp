/*
 * Shows pictures in image items from two sources: RemoteImage hands a network address to the
 * shared ImageLoader through a detached coroutine and applies the result when it arrives, while
 * AssetImage reads bundled resources at once. Both set the image first and the status after, with
 * Null for no address and Error for a refused or undecodable one. RemoteImage keeps one
 * CancellationSource per load, so a newer address or the item's destruction cancels the older
 * fetch.
 */
#include "RemoteImage.h"

#include "ImageLoader.h"

#include <QFile>
#include <QImageReader>
#include <QPointer>

namespace platform::ui {

namespace {

// Any load failure becomes a null image. The result is delivered only while the item still exists
// and its load was not cancelled, which drops the results of superseded loads.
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

RemoteImage::RemoteImage(QQuickItem *parent) : ImageItem(parent) {}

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

// Clears the old picture first, so a stale image never shows while the new address loads.
void RemoteImage::startLoad() {
    if (m_load) {
        m_load->cancel();
        m_load.reset();
    }
    setImage(QImage());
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
        const bool failed = image.isNull();
        self->setImage(std::move(image));
        self->setStatus(failed ? Error : Ready);
    });
}

// For example, qrc:/img/a.png gives :/img/a.png, while file or http addresses give an empty path.
QString AssetImage::resourcePath(const QUrl &source) {
    if (source.scheme() == QLatin1String("qrc")) {
        return QLatin1Char(':') + source.path();
    }
    const QString text = source.toString();
    return text.startsWith(QLatin1Char(':')) ? text : QString();
}

void AssetImage::setSource(const QUrl &source) {
    if (source == m_source) {
        return;
    }
    m_source = source;
    Q_EMIT sourceChanged();
    const QString path = resourcePath(source);
    if (path.isEmpty()) {
        setImage(QImage());
        setStatus(source.isEmpty() ? Null : Error);
        return;
    }
    // Bundled assets are small and already in memory: read at once, first frame only.
    QImageReader reader(path);
    QImage image = reader.read();
    const bool failed = image.isNull();
    setImage(std::move(image));
    setStatus(failed ? Error : Ready);
}

} // namespace platform::ui
