#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

class QLocalServer;

namespace platform {

// Receives sign-in callbacks ("corvanta-discord://…") that the desktop hands to a new process of the
// application (registered through a .desktop entry with x-scheme-handler MIME types). The first
// process listens on a per-user local socket; a later process started with a callback URL forwards
// it there and exits. Only URLs whose scheme is in the allowed set are passed on.
class UrlSchemeHandler : public QObject {
    Q_OBJECT
public:
    UrlSchemeHandler(QString socketName, QSet<QString> schemes, QObject *parent = nullptr);
    ~UrlSchemeHandler() override;

    // Starts receiving; false when another process already listens under the name.
    bool listen();
    // Hands `url` to the process that listens; false when none does (then handle it here).
    static bool forward(const QString &socketName, const QUrl &url, int timeoutMs = 2000);

    bool accepts(const QUrl &url) const;
    // The callback URLs among a process's arguments.
    QList<QUrl> callbacksIn(const QStringList &arguments) const;

    // The contents of a .desktop entry that registers `exec` for the handler's schemes.
    QString desktopEntry(const QString &name, const QString &exec) const;

Q_SIGNALS:
    void urlReceived(const QUrl &url);

private:
    void readConnection();

    QString m_socketName;
    QSet<QString> m_schemes;
    QLocalServer *m_server = nullptr;
};

} // namespace platform
