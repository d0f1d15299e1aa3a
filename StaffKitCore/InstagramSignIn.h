#pragma once

#include "InstagramOAuth.h"
#include "WebAuthenticationSession.h"

#include "platform/Cancellation.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

namespace staffcore {

// Opens the platform's Instagram authorize page in the browser and waits for the
// "corvanta-instagram" callback, which the application hands to handleCallback(). The ticket and
// verifier then go to AudienceManagementSession::signInWithInstagram() or connectInstagram().
class InstagramSignIn : public QObject {
    Q_OBJECT
public:
    struct Ticket {
        QString ticket;
        QString verifier;
        bool operator==(const Ticket &) const = default;
    };

    InstagramSignIn(QUrl baseURL, QString app, std::shared_ptr<UrlOpener> opener, QObject *parent = nullptr);

    // Fails with InstagramOAuth::OAuthError, WebAuthenticationError or platform::CancellationError.
    QCoro::Task<Ticket> signIn(platform::CancellationToken token = {});
    bool handleCallback(const QString &callback);
    void cancel();

private:
    QUrl m_baseURL;
    QString m_app;
    std::shared_ptr<UrlOpener> m_opener;
    std::shared_ptr<WebAuthenticationSession> m_session;
};

} // namespace staffcore
