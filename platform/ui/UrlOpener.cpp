/*
 * Decides which links may open and hands allowed ones to a replaceable handler or to the desktop.
 * The extra schemes and the handler are process-wide state behind one mutex. http and https are
 * allowed only when they name a host.
 */
#include "UrlOpener.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QJSEngine>
#include <QLoggingCategory>

#include <mutex>

Q_DECLARE_LOGGING_CATEGORY(lcUrlOpener)
Q_LOGGING_CATEGORY(lcUrlOpener, "platform.ui.links")

namespace platform::ui {

namespace {

std::mutex stateMutex;
QSet<QString> &extraSchemes() {
    static QSet<QString> schemes;
    return schemes;
}
UrlOpener::Handler &handler() {
    static UrlOpener::Handler current;
    return current;
}

} // namespace

UrlOpener::UrlOpener(QObject *parent) : QObject(parent) {}

UrlOpener *UrlOpener::instance() {
    static UrlOpener *shared = new UrlOpener(QCoreApplication::instance());
    return shared;
}

UrlOpener *UrlOpener::create(QQmlEngine *, QJSEngine *) {
    auto *shared = instance();
    QJSEngine::setObjectOwnership(shared, QJSEngine::CppOwnership);
    return shared;
}

bool UrlOpener::isAllowed(const QUrl &url) {
    if (!url.isValid() || url.isRelative()) {
        return false;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        // An http address without a host, such as https:foo, is refused.
        return !url.host().isEmpty();
    }
    std::lock_guard lock(stateMutex);
    return extraSchemes().contains(scheme);
}

void UrlOpener::allowScheme(const QString &scheme) {
    std::lock_guard lock(stateMutex);
    // Stored lowercased to match isAllowed, which lowercases the scheme before the lookup.
    extraSchemes().insert(scheme.toLower());
}

void UrlOpener::disallowScheme(const QString &scheme) {
    std::lock_guard lock(stateMutex);
    extraSchemes().remove(scheme.toLower());
}

bool UrlOpener::open(const QUrl &url) {
    if (!isAllowed(url)) {
        // The address itself may carry personal data; the scheme is enough to diagnose.
        qCWarning(lcUrlOpener) << "refused to open a link with the scheme" << url.scheme();
        return false;
    }
    // Copies the handler under the lock and calls it after the lock is released, so a handler that
    // calls allowScheme or setHandler does not deadlock on the non-recursive mutex.
    Handler current;
    {
        std::lock_guard lock(stateMutex);
        current = handler();
    }
    return current ? current(url) : QDesktopServices::openUrl(url);
}

void UrlOpener::setHandler(Handler replacement) {
    std::lock_guard lock(stateMutex);
    handler() = std::move(replacement);
}

} // namespace platform::ui
