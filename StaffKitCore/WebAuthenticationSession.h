#pragma once

#include "platform/Cancellation.h"
#include "platform/Completion.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>

#include <exception>
#include <memory>
#include <string>

namespace staffcore {

// Opens a page in the person's browser. Injected, so that tests see the address instead.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // False when nothing could be opened.
    virtual bool openUrl(const QUrl &url) = 0;
};

// The desktop's browser through xdg-open; only https pages are opened.
class DesktopUrlOpener final : public UrlOpener {
public:
    bool openUrl(const QUrl &url) override;
};

class WebAuthenticationError : public std::exception {
public:
    enum class Kind {
        CannotStart, // the browser could not be opened, or the session was started twice
        Cancelled,   // the person gave up (cancel())
    };
    explicit WebAuthenticationError(Kind kind);
    Kind kind() const { return m_kind; }
    QString description() const;
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    Kind m_kind;
    std::string m_what;
};

// One web sign-in in the system browser: opens the page and waits until the application's URL-scheme
// handler hands back a callback on the expected scheme. The session shares nothing with the browser
// beyond the page it opens; the callback is the only thing it accepts, and only once.
class WebAuthenticationSession : public QObject {
    Q_OBJECT
public:
    WebAuthenticationSession(QUrl url, QString callbackScheme, std::shared_ptr<UrlOpener> opener,
                             QObject *parent = nullptr);

    const QUrl &url() const { return m_url; }
    const QString &callbackScheme() const { return m_callbackScheme; }
    bool isWaiting() const { return m_started && !m_result.isDone(); }

    // Opens the page and answers the callback as received. Fails with WebAuthenticationError, or
    // platform::CancellationError when `token` is cancelled.
    QCoro::Task<QString> start(platform::CancellationToken token = {});
    // For the application's URL-scheme handler: true when this session was waiting for a callback
    // on that scheme (compared without letter case, as schemes are) and took it.
    bool deliver(const QString &callback);
    // The person gave up: the waiting sign-in fails with WebAuthenticationError::Cancelled.
    void cancel();

private:
    static QCoro::Task<QString> wait(platform::Completion<QString> result, platform::CancellationToken token);

    QUrl m_url;
    QString m_callbackScheme;
    std::shared_ptr<UrlOpener> m_opener;
    platform::Completion<QString> m_result;
    bool m_started = false;
};

} // namespace staffcore
