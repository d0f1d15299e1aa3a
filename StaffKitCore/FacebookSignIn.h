#pragma once

#include "FacebookOAuth.h"
#include "ManagementPlatform.h"
#include "WebAuthenticationSession.h"

#include "platform/Cancellation.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace staffcore {

// Runs Facebook's OAuth dialog in the browser. The application registers the redirect scheme
// ("fb" + the app id) and hands every callback it receives to handleCallback().
class FacebookSignIn : public QObject {
    Q_OBJECT
public:
    struct Credential {
        QString code;
        QString redirectURI;
        bool operator==(const Credential &) const = default;
    };

    FacebookSignIn(ManagementPlatform platform, std::optional<QString> ownScheme, std::shared_ptr<UrlOpener> opener,
                   QObject *parent = nullptr);

    // One dialog with a fresh state. Fails with FacebookOAuth::OAuthError, WebAuthenticationError
    // (the person gave up) or platform::CancellationError.
    QCoro::Task<Credential> signIn(platform::CancellationToken token = {});
    // True when the sign-in in progress took the callback.
    bool handleCallback(const QString &callback);
    // Gives up the sign-in in progress.
    void cancel();

    const WebAuthenticationSession *session() const { return m_session.get(); }

private:
    ManagementPlatform m_platform;
    std::optional<QString> m_ownScheme;
    std::shared_ptr<UrlOpener> m_opener;
    std::shared_ptr<WebAuthenticationSession> m_session;
};

} // namespace staffcore
