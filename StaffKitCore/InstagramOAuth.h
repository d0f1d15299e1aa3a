#pragma once

#include <QString>
#include <QUrl>

#include <exception>
#include <optional>
#include <string>

namespace staffcore {

// The app's part of the Instagram sign-in that the platform runs: a proof-key verifier and its
// challenge, the platform's authorize page, and the ticket or refusal read from the callback.
class InstagramOAuth {
public:
    class OAuthError : public std::exception {
    public:
        enum class Kind { Failed, Declined, InvalidCallback };
        OAuthError(Kind kind, std::optional<QString> message = std::nullopt);
        Kind kind() const { return m_kind; }
        // The platform's message of a failure, when it gave one.
        const std::optional<QString> &message() const { return m_message; }
        // Ready to show.
        QString description() const;
        const char *what() const noexcept override { return m_what.c_str(); }
        bool operator==(const OAuthError &other) const { return m_kind == other.m_kind && m_message == other.m_message; }

    private:
        Kind m_kind;
        std::optional<QString> m_message;
        std::string m_what;
    };

    static QString callbackScheme() { return QStringLiteral("corvanta-instagram"); }
    static QString authorizePath() { return QStringLiteral("v1/token/instagram/authorize"); }
    static QString platformValue() { return QStringLiteral("ios"); }

    // 64 characters of 0-9 and A-F, from two random UUIDs.
    static QString randomVerifier();

    InstagramOAuth(QUrl baseURL, QString app, QString verifier)
        : m_baseURL(std::move(baseURL)), m_app(std::move(app)), m_verifier(std::move(verifier)) {}

    const QUrl &baseURL() const { return m_baseURL; }
    const QString &app() const { return m_app; }
    const QString &verifier() const { return m_verifier; }

    // SHA-256 of the verifier as 64 lower-case hex digits.
    QString challenge() const;
    // The base URL's path, then "v1/token/instagram/authorize", with platform, app and challenge.
    QUrl authorizationURL() const;

    // The ticket of a successful callback (given as received); OAuthError otherwise.
    static QString ticket(const QString &callback);

private:
    QUrl m_baseURL;
    QString m_app;
    QString m_verifier;
};

size_t qHash(const InstagramOAuth::OAuthError &error, size_t seed = 0);

} // namespace staffcore
