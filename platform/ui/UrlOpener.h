#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QQmlEngine;
class QJSEngine;

namespace platform::ui {

// The one way a view opens a link: http(s), plus the few schemes a feature registers (its own
// sign-in callback, the staff apps' schemes). Anything else is refused and nothing opens.
class UrlOpener : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using Handler = std::function<bool(const QUrl &)>;

    static UrlOpener *instance();
    static UrlOpener *create(QQmlEngine *, QJSEngine *);

    static bool isAllowed(const QUrl &url);
    static void allowScheme(const QString &scheme);
    static void disallowScheme(const QString &scheme);

    // Opens `url` when it is allowed; false when refused or when the desktop could not open it.
    Q_INVOKABLE static bool open(const QUrl &url);

    // Replaces the desktop hand-off (tests). An empty handler restores QDesktopServices.
    static void setHandler(Handler handler);

private:
    explicit UrlOpener(QObject *parent = nullptr);
};

} // namespace platform::ui
