#pragma once

#include "Credential.h"

#include "platform/Json.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace corvanta {

// The server environment a session talks to. Any text reads; only "production" and "staging" (exact
// case) are named. Equality goes by the raw text alone.
class CorvantaEnvironment {
public:
    enum class Case { Unknown, Production, Staging };

    CorvantaEnvironment() : m_raw(QStringLiteral("production")) {}
    explicit CorvantaEnvironment(QString raw) : m_raw(std::move(raw)) {}
    static CorvantaEnvironment production() { return CorvantaEnvironment(QStringLiteral("production")); }
    static CorvantaEnvironment staging() { return CorvantaEnvironment(QStringLiteral("staging")); }
    static QList<CorvantaEnvironment> known() { return {production(), staging()}; }
    static QString headerName() { return QStringLiteral("X-Corvanta-Environment"); }

    const QString &rawValue() const { return m_raw; }
    Case kind() const;
    bool isProduction() const { return kind() == Case::Production; }

    static CorvantaEnvironment fromJson(const json::Value &value) { return CorvantaEnvironment(value.string()); }
    QJsonValue toJson() const { return m_raw; }

    bool operator==(const CorvantaEnvironment &other) const { return m_raw == other.m_raw; }

private:
    QString m_raw;
};

// The configuration a platform session is built with; it never changes during the session's life.
struct CorvantaConfiguration {
    QUrl baseURL;
    std::optional<QString> host;
    std::optional<QString> audienceID;
    std::optional<QString> facebookAppID;
    CorvantaEnvironment environment = CorvantaEnvironment::production();
    QString coverPassPrefix = QStringLiteral("FKC1");
    QString feeLabel = QStringLiteral("Service fee");
    QList<QUrl> trustedCredentialOrigins;

    static CorvantaConfiguration withBaseURL(const QUrl &baseURL) {
        CorvantaConfiguration configuration;
        configuration.baseURL = baseURL;
        return configuration;
    }

    // Where a request for `credential` goes: the configured base URL, or the credential's own origin
    // when it came from an origin the configuration does not serve.
    QUrl resolvedBaseURL(const std::optional<Credential> &credential) const;

    bool operator==(const CorvantaConfiguration &other) const = default;
};

// The signing-in device, carried by sign-in bodies under "device".
struct DeviceDescription {
    QString identifier;
    QString type;
    std::optional<QString> model;
    std::optional<QString> version;
    std::optional<QString> build;

    static DeviceDescription fromJson(const json::Value &value);
    // Absent fields are left out.
    QJsonObject toJson() const;
    bool operator==(const DeviceDescription &) const = default;
};

} // namespace corvanta
