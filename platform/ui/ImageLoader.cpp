/*
 * Fetches pictures over http or https, decodes them away from the event loop and caches decoded
 * images by URL. load() serves the cache first, then starts a GET whose size is watched through
 * download progress and whose duration is watched by a separate timeout coroutine. Either watch
 * aborts the reply and sets a flag, which turns the resulting error into TooLarge or TimedOut. The
 * body is decoded to its first frame on the global thread pool, and the image is cached only if
 * the loader still exists. PendingGuard keeps the in-flight count that pendingCountChanged
 * reports.
 */
#include "ImageLoader.h"

#include "platform/Completion.h"
#include "platform/Network.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThreadPool>

namespace platform::ui {

namespace {

// When this is set, shared() returns it instead of the default loader; the destructor clears it so
// that it never points at a deleted loader.
ImageLoader *overrideLoader = nullptr;

// Aborts the transfer when the clock reaches the timeout first. Ends quietly when `stop` is
// cancelled (the transfer finished).
QCoro::Task<void> watchTimeout(std::shared_ptr<Clock> clock, Milliseconds timeout, CancellationToken stop,
                               QPointer<QNetworkReply> reply, std::shared_ptr<bool> timedOut) {
    try {
        // Any exception from the sleep ends the watch without touching the reply.
        co_await clock->sleep(timeout, stop);
    } catch (...) {
        co_return;
    }
    // A sleep that returns normally after stop was cancelled still counts as a finished transfer,
    // not as a timeout.
    if (stop.isCancelled()) {
        co_return;
    }
    *timedOut = true;
    // The QPointer is null once the reply is gone, so abort is called only on a live reply.
    if (reply) {
        reply->abort();
    }
}

QImage decodeFirstFrame(QByteArray data, int maxMegabytes) {
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // The limit is QImageReader's allocation limit in megabytes of decoded memory; a picture over
    // it fails to read and yields a null image.
    reader.setAllocationLimit(maxMegabytes);
    // read() gives the first image of an animated or multi-image file and nothing more.
    return reader.read();
}

} // namespace

struct ImageLoader::PendingGuard {
    QPointer<ImageLoader> loader;
    // Construction raises the in-flight count and destruction lowers it, so a load that returns or
    // throws after this point lowers it again; the QPointer skips the decrement when the loader is
    // already gone.
    explicit PendingGuard(ImageLoader *owner) : loader(owner) {
        ++loader->m_pending;
        Q_EMIT loader->pendingCountChanged();
    }
    ~PendingGuard() {
        if (loader) {
            --loader->m_pending;
            Q_EMIT loader->pendingCountChanged();
        }
    }
};

ImageLoader::ImageLoader(std::shared_ptr<Clock> clock, Limits limits, QObject *parent)
    : QObject(parent), m_clock(std::move(clock)), m_limits(limits), m_network(new QNetworkAccessManager(this)),
      m_cache(limits.cacheKilobytes) {
    // Never follow a redirect from https to http.
    m_network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

ImageLoader::~ImageLoader() {
    if (overrideLoader == this) {
        overrideLoader = nullptr;
    }
}

ImageLoader &ImageLoader::shared() {
    if (overrideLoader) {
        return *overrideLoader;
    }
    // Parented to the application so that it is deleted with it; it is made once, on the first
    // call made without an override.
    static ImageLoader *loader = new ImageLoader(Clock::system(), Limits{}, QCoreApplication::instance());
    return *loader;
}

void ImageLoader::setShared(ImageLoader *loader) { overrideLoader = loader; }

bool ImageLoader::isAllowed(const QUrl &url) {
    const QString scheme = url.scheme().toLower();
    // A URL must have a host, so file URLs and host-less forms are refused; the scheme is compared
    // in lowercase.
    return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}

QCoro::Task<QImage> ImageLoader::load(QUrl url, CancellationToken token) {
    if (!isAllowed(url)) {
        throw ImageLoadError(ImageLoadError::UnsupportedUrl, "only http and https pictures are loaded");
    }
    // The cancellation check comes after the URL check, so an unsupported URL reports
    // UnsupportedUrl even when the token is already cancelled.
    token.throwIfCancelled();
    // A cache hit returns a copy of the cached image without touching the network or the pending
    // count.
    if (const QImage *cached = m_cache.object(url)) {
        co_return *cached;
    }

    // self becomes null if the loader is destroyed while this coroutine is suspended, and it is
    // checked before writing to the cache.
    QPointer<ImageLoader> self(this);
    PendingGuard pending(this);
    // Copied so that the rest of the load does not read loader members after a suspension.
    const Limits limits = m_limits;

    QNetworkRequest request(url);
    // Manual cookie control keeps picture requests from loading or saving cookies.
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setMaximumRedirectsAllowed(5);
    // The reply belongs to the network manager, which may go away with the loader mid-transfer.
    struct ReplyHolder {
        QPointer<QNetworkReply> reply;
        ~ReplyHolder() {
            if (reply) {
                reply->deleteLater();
            }
        }
    } holder{m_network->get(request)};
    auto tooLarge = std::make_shared<bool>(false);
    auto timedOut = std::make_shared<bool>(false);
    // The lambda captures its own copy of the pointer, and the connection's context object is the
    // reply, so the handler goes away with the reply.
    QPointer<QNetworkReply> guard = holder.reply;
    QObject::connect(guard.data(), &QNetworkReply::downloadProgress, guard.data(),
                     [guard, tooLarge, maxBytes = limits.maxBytes](qint64 received, qint64 total) {
                         // total is -1 when the server sends no length, so then only received
                         // counts. With maxBytes at 1000, a declared length of 5000 aborts at the
                         // first progress report, and the flag prevents a second abort.
                         if ((received > maxBytes || total > maxBytes) && guard && !*tooLarge) {
                             *tooLarge = true;
                             guard->abort();
                         }
                     });
    CancellationSource stopWatch;
    // Started without awaiting, so it runs alongside the transfer; cancelling stopWatch once the
    // reply finishes ends it.
    watchTimeout(m_clock, limits.timeout, stopWatch.token(), guard, timedOut);

    try {
        // An abort by the size or time watch surfaces here as a UrlError, so the flags decide
        // which error is reported; cancellation by the caller is checked first and rethrown
        // unchanged.
        co_await awaitReply(guard.data(), token);
    } catch (const UrlError &error) {
        stopWatch.cancel();
        if (token.isCancelled()) {
            throw;
        }
        if (*tooLarge) {
            throw ImageLoadError(ImageLoadError::TooLarge, "the picture is larger than the loader accepts");
        }
        if (*timedOut) {
            throw ImageLoadError(ImageLoadError::TimedOut, "the picture did not arrive in time");
        }
        throw ImageLoadError(ImageLoadError::Transport, "the picture could not be fetched");
    }
    stopWatch.cancel();
    // The flags are checked even when the await returned normally, so the body of an aborted reply
    // is never used.
    if (*tooLarge) {
        throw ImageLoadError(ImageLoadError::TooLarge, "the picture is larger than the loader accepts");
    }
    if (*timedOut) {
        throw ImageLoadError(ImageLoadError::TimedOut, "the picture did not arrive in time");
    }
    // The reply can be gone if the loader, and with it the network manager, was destroyed during
    // the transfer.
    if (!guard) {
        throw ImageLoadError(ImageLoadError::Transport, "the picture could not be fetched");
    }
    const int status = guard->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299) {
        throw ImageLoadError(ImageLoadError::BadStatus, "the picture's server did not answer with a picture");
    }
    QByteArray body = guard->readAll();
    // The final body is checked against the same byte limit as the progress reports.
    if (body.size() > limits.maxBytes) {
        throw ImageLoadError(ImageLoadError::TooLarge, "the picture is larger than the loader accepts");
    }

    Completion<QImage> decoded;
    // Decoding runs on a pool thread and the Completion hands the image back to this coroutine;
    // cancellation is checked only after decoding ends.
    QThreadPool::globalInstance()->start([decoded, data = std::move(body), megabytes = limits.maxDecodedMegabytes]() mutable {
        decoded.resolve(decodeFirstFrame(std::move(data), megabytes));
    });
    QImage image = co_await decoded;
    token.throwIfCancelled();
    // A null image covers both unreadable data and a picture over the decoded-size limit.
    if (image.isNull()) {
        throw ImageLoadError(ImageLoadError::NotAnImage, "the answer is not a picture the loader can read");
    }
    if (self) {
        // The cache cost is the decoded size in kilobytes, at least 1, charged against the
        // cacheKilobytes capacity; a 100x100 image at 4 bytes per pixel is 40000 bytes and costs
        // 39.
        const qint64 kilobytes = qMax<qint64>(1, image.sizeInBytes() / 1024);
        self->m_cache.insert(url, new QImage(image), static_cast<qsizetype>(kilobytes));
    }
    co_return image;
}

} // namespace platform::ui
