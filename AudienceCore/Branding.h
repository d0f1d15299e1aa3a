#pragma once

#include "AppRelease.h"

#include "platform/Json.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>

namespace corvanta {

// The branding of an audience's web host, as the platform returns it from GET /v1/branding.
struct Branding {
    struct AudienceSummary {
        QString id;
        QString name;
        QString subdomain;
        bool operator==(const AudienceSummary &) const = default;
    };
    struct Theme {
        QString preset = QStringLiteral("default");
        std::optional<QString> tagline;
        std::map<QString, QString> light;
        std::map<QString, QString> dark;
        bool operator==(const Theme &) const = default;
    };
    struct FacebookScopes {
        QStringList production;
        QStringList nonProduction;
        bool operator==(const FacebookScopes &) const = default;
    };

    AudienceSummary audience;
    std::optional<QString> facebookAppID;
    std::optional<QString> facebookLoginConfigID;
    std::optional<FacebookScopes> facebookScopes;
    Theme theme;
    std::optional<AppRelease> appRelease;

    // "audience" and "theme" are required; a malformed "facebook_scopes" or "app_release" reads as
    // absent.
    static Branding fromJson(const json::Value &value);
    QJsonObject toJson() const;
    bool operator==(const Branding &) const = default;
};

} // namespace corvanta
