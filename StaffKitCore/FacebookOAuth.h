#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <exception>
#include <optional>
#include <string>

namespace staffcore {

// The pure part of the Facebook web sign-in: the dialog's address, the redirect it must come back
// on, reading the authorization code out of that redirect, and re-addressing a redirect to the staff
// app that started the sign-in.
class FacebookOAuth {
public:
    class OAuthError : public std::exception {
    public:
        enum class Kind { InvalidCallback, Declined };
        explicit OAuthError(Kind kind);
        Kind kind() const { return m_kind; }
        // Ready to show.
        QString description() const;
        const char *what() const noexcept override { return m_what.c_str(); }
        bool operator==(const OAuthError &other) const { return m_kind == other.m_kind; }

    private:
        Kind m_kind;
        std::string m_what;
    };

    // Without a state a fresh one is made: "<returnScheme>.<UUID>", or the UUID alone.
    FacebookOAuth(QString appID, std::optional<QString> configurationID, std::optional<QString> returnScheme,
                  std::optional<QString> state = std::nullopt);

    const QString &appID() const { return m_appID; }
    const std::optional<QString> &configurationID() const { return m_configurationID; }
    // Never empty: an empty text is kept as none.
    const std::optional<QString> &returnScheme() const { return m_returnScheme; }
    const QString &state() const { return m_state; }

    static QStringList permissions() { return {QStringLiteral("public_profile")}; }
    // "https://<Facebook web host>/v26.0/dialog/oauth".
    static QString dialogURL();
    static QString forwardableSchemePrefix() { return QStringLiteral("corvanta-"); }

    QString redirectScheme() const { return QStringLiteral("fb") + m_appID; }
    QString redirectURI() const { return redirectScheme() + QStringLiteral("://authorize/"); }
    QUrl authorizationURL() const;

    // The authorization code of a valid redirect (given as received); OAuthError otherwise.
    QString code(const QString &redirect) const;
    QString code(const QUrl &redirect) const { return code(redirect.toString(QUrl::FullyEncoded)); }

    // For an app that receives Facebook redirects for `appID`: the same redirect re-addressed to the
    // staff app named in its state, or none when it is not to be forwarded.
    static std::optional<QUrl> forwardingURL(const QString &redirect, const QString &appID,
                                             const std::optional<QString> &ownScheme);

private:
    QString m_appID;
    std::optional<QString> m_configurationID;
    std::optional<QString> m_returnScheme;
    QString m_state;
};

size_t qHash(const FacebookOAuth::OAuthError &error, size_t seed = 0);

} // namespace staffcore
