/*
 * Converts an audience's branding between JSON and the Branding struct. fromJson reads the
 * audience summary and theme as required members and the Facebook settings and app release as
 * optional ones. toJson writes the same snake_case keys, leaving out each optional member that is
 * unset. The theme's light and dark colour tables are flat name-to-string maps, read and written
 * by the two helpers.
 */
#include "Branding.h"

#include <QJsonArray>

namespace corvanta {

namespace {

// A missing key gives an empty map. Entries are read with get, so a non-string value fails the
// whole read.
std::map<QString, QString> tokens(const json::Object &object, const QString &key) {
    std::map<QString, QString> out;
    if (const auto value = object.optional(key)) {
        const auto table = value->object();
        for (const auto &name : table.keys()) {
            out.emplace(name, table.get<QString>(name));
        }
    }
    return out;
}

QJsonObject tokensJson(const std::map<QString, QString> &table) {
    QJsonObject o;
    for (const auto &[name, value] : table) {
        o.insert(name, value);
    }
    return o;
}

} // namespace

Branding Branding::fromJson(const json::Value &value) {
    const auto o = value.object();
    Branding b;
    const auto audience = o.required(QStringLiteral("audience")).object();
    b.audience = AudienceSummary{audience.get<QString>(QStringLiteral("id")), audience.get<QString>(QStringLiteral("name")),
                                 audience.get<QString>(QStringLiteral("subdomain"))};
    b.facebookAppID = o.getOptional<QString>(QStringLiteral("facebook_app_id"));
    b.facebookLoginConfigID = o.getOptional<QString>(QStringLiteral("facebook_login_config_id"));
    // Both lists are needed. Any decoding failure inside leaves facebookScopes unset instead of
    // failing the whole branding.
    if (const auto scopes = o.optional(QStringLiteral("facebook_scopes"))) {
        try {
            const auto s = scopes->object();
            b.facebookScopes = FacebookScopes{s.get<QStringList>(QStringLiteral("production")),
                                              s.get<QStringList>(QStringLiteral("non_production"))};
        } catch (const json::DecodingError &) {
        }
    }
    const auto theme = o.required(QStringLiteral("theme")).object();
    // A missing preset falls back to "default", the same as the member's own default.
    b.theme.preset = theme.getOr<QString>(QStringLiteral("preset"), QStringLiteral("default"));
    b.theme.tagline = theme.getOptional<QString>(QStringLiteral("tagline"));
    b.theme.light = tokens(theme, QStringLiteral("light"));
    b.theme.dark = tokens(theme, QStringLiteral("dark"));
    b.appRelease = o.getLenient<AppRelease>(QStringLiteral("app_release"));
    return b;
}

QJsonObject Branding::toJson() const {
    QJsonObject o;
    o.insert(QStringLiteral("audience"), QJsonObject{{QStringLiteral("id"), audience.id},
                                                     {QStringLiteral("name"), audience.name},
                                                     {QStringLiteral("subdomain"), audience.subdomain}});
    if (facebookAppID) {
        o.insert(QStringLiteral("facebook_app_id"), *facebookAppID);
    }
    if (facebookLoginConfigID) {
        o.insert(QStringLiteral("facebook_login_config_id"), *facebookLoginConfigID);
    }
    if (facebookScopes) {
        o.insert(QStringLiteral("facebook_scopes"),
                 QJsonObject{{QStringLiteral("production"), QJsonArray::fromStringList(facebookScopes->production)},
                             {QStringLiteral("non_production"), QJsonArray::fromStringList(facebookScopes->nonProduction)}});
    }
    // Light and dark are always written, even when empty, while tagline is written only when set.
    QJsonObject t{{QStringLiteral("preset"), theme.preset},
                  {QStringLiteral("light"), tokensJson(theme.light)},
                  {QStringLiteral("dark"), tokensJson(theme.dark)}};
    if (theme.tagline) {
        t.insert(QStringLiteral("tagline"), *theme.tagline);
    }
    o.insert(QStringLiteral("theme"), t);
    if (appRelease) {
        o.insert(QStringLiteral("app_release"), appRelease->toJson());
    }
    return o;
}

} // namespace corvanta
