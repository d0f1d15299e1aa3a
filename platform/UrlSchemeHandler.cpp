/*
 * listen() claims the socket name after checking that no live process answers on it; each incoming
 * connection then delivers newline-terminated URLs, which are filtered by accepts() and emitted as
 * urlReceived. forward() is the client side and writes one URL line to the listener. callbacksIn()
 * and desktopEntry() work from the same scheme set, which is lowercased on construction, just as
 * accepts() lowercases the scheme it checks.
 */
#include "UrlSchemeHandler.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QStringList>

#include <algorithm>

namespace platform {

namespace {
constexpr qint64 maximumMessage = 8192; // a callback URL is short; anything longer is refused
}

UrlSchemeHandler::UrlSchemeHandler(QString socketName, QSet<QString> schemes, QObject *parent)
    : QObject(parent), m_socketName(std::move(socketName)) {
    for (const QString &scheme : schemes) {
        m_schemes.insert(scheme.toLower());
    }
}

UrlSchemeHandler::~UrlSchemeHandler() = default;

bool UrlSchemeHandler::listen() {
    // A second call while already listening changes nothing.
    if (m_server) {
        return true;
    }
    // Ask first: listening would silently take the name over from a running process. A socket
    // left behind by a crashed process answers nobody and is removed.
    {
        QLocalSocket probe;
        probe.connectToServer(m_socketName);
        if (probe.waitForConnected(200)) {
            return false;
        }
    }
    // Clears a stale socket file that would otherwise make listen() fail.
    QLocalServer::removeServer(m_socketName);
    auto *server = new QLocalServer(this);
    // Only this user may connect: another account must not be able to feed us callbacks.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(m_socketName)) {
        delete server;
        return false;
    }
    connect(server, &QLocalServer::newConnection, this, &UrlSchemeHandler::readConnection);
    m_server = server;
    return true;
}

void UrlSchemeHandler::readConnection() {
    // Takes every pending connection, because one signal can stand for several.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        // The socket deletes itself once the sender disconnects.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket]() {
            // This counts all unread bytes, complete lines or not, so a sender that piles up more
            // than 8192 bytes is cut off.
            if (socket->bytesAvailable() > maximumMessage) {
                socket->abort();
                return;
            }
            // Only complete lines are read; a partial line stays buffered until more data arrives.
            while (socket->canReadLine()) {
                const QUrl url(QString::fromUtf8(socket->readLine()).trimmed(), QUrl::StrictMode);
                if (accepts(url)) {
                    Q_EMIT urlReceived(url);
                }
            }
        });
    }
}

bool UrlSchemeHandler::forward(const QString &socketName, const QUrl &url, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(socketName);
    if (!socket.waitForConnected(timeoutMs)) {
        return false;
    }
    // The trailing newline is what lets canReadLine() on the receiving side see a complete URL.
    socket.write(url.toEncoded() + '\n');
    const bool written = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return written;
}

bool UrlSchemeHandler::accepts(const QUrl &url) const {
    return url.isValid() && m_schemes.contains(url.scheme().toLower());
}

QList<QUrl> UrlSchemeHandler::callbacksIn(const QStringList &arguments) const {
    QList<QUrl> out;
    for (const QString &argument : arguments) {
        const QUrl url(argument, QUrl::StrictMode);
        if (accepts(url)) {
            out.append(url);
        }
    }
    return out;
}

QString UrlSchemeHandler::desktopEntry(const QString &name, const QString &exec) const {
    QStringList types;
    for (const QString &scheme : m_schemes) {
        types.append(QStringLiteral("x-scheme-handler/") + scheme);
    }
    // QSet order is unspecified; sorting makes the output stable. Schemes {"b", "a"} give
    // MimeType=x-scheme-handler/a;x-scheme-handler/b;.
    std::sort(types.begin(), types.end());
    return QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2 %u\nMimeType=%3;\nNoDisplay=true\n")
        .arg(name, exec, types.join(QLatin1Char(';')));
}

} // namespace platform
