#pragma once

#include "platform/Cancellation.h"
#include "platform/Clock.h"

#include <QCache>
#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QUrl>

#include <memory>
#include <stdexcept>

class QNetworkAccessManager;

namespace platform::ui {

class ImageLoadError : public std::runtime_error {
public:
    enum Kind {
        UnsupportedUrl, // not an http(s) address
        TooLarge,       // the body is over the byte cap, or the picture over the pixel cap
        TimedOut,       // no whole answer before the timeout
        BadStatus,      // an HTTP status outside 2xx
        NotAnImage,     // the body does not decode as a picture
        Transport,      // the transfer failed (connection refused, lost, ...)
    };
    ImageLoadError(Kind kind, const char *what) : std::runtime_error(what), m_kind(kind) {}
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

struct ImageLoadLimits {
    qint64 maxBytes = 10 * 1024 * 1024;
    Milliseconds timeout = std::chrono::seconds(20);
    int maxDecodedMegabytes = 64; // QImageReader's allocation limit for one decoded picture
    int cacheKilobytes = 32 * 1024;
};

// The one way views fetch pictures: http(s) only, a cap on the bytes read and on the decoded size,
// a timeout on the whole transfer, decoding on a worker thread, first frame only. Decoded pictures
// are kept in a small in-memory cache keyed by address.
class ImageLoader : public QObject {
    Q_OBJECT
public:
    using Limits = ImageLoadLimits;

    explicit ImageLoader(std::shared_ptr<Clock> clock = Clock::system(), Limits limits = {}, QObject *parent = nullptr);
    ~ImageLoader() override;

    // The loader the views use; made on first use on the main thread.
    static ImageLoader &shared();
    // Replaces the views' loader (tests); the caller keeps ownership. nullptr restores the default.
    static void setShared(ImageLoader *loader);

    static bool isAllowed(const QUrl &url);

    // Fetches and decodes one picture. Throws ImageLoadError, or UrlError(Cancelled) when `token`
    // is cancelled.
    QCoro::Task<QImage> load(QUrl url, CancellationToken token = {});

    int pendingCount() const { return m_pending; }
    const Limits &limits() const { return m_limits; }
    void clearCache() { m_cache.clear(); }

Q_SIGNALS:
    void pendingCountChanged();

private:
    struct PendingGuard;
    std::shared_ptr<Clock> m_clock;
    Limits m_limits;
    QNetworkAccessManager *m_network;
    QCache<QUrl, QImage> m_cache;
    int m_pending = 0;
};

} // namespace platform::ui
