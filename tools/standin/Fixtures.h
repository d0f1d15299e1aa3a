#pragma once

// The demo fixtures' folder (CORVANTA_STANDIN_FIXTURES), for the tests that load them.
#include "BuildConfig.h"

#include "Scenario.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <chrono>
#include <optional>
#include <stdexcept>

// What the stand-in knows of the platform's world: audiences, people and their logins, venue
// device codes, review codes, the GraphQL answers per operation, the schema the probe reports,
// the static files and the scenario. Everything is read from one folder; tests may also build or
// change it in code. This file is free of coroutines so that its parsers can be fuzzed.
namespace standin {

class FixtureError : public std::runtime_error {
public:
    explicit FixtureError(const QString &detail) : std::runtime_error(detail.toStdString()), m_detail(detail) {}
    const QString &detail() const { return m_detail; }

private:
    QString m_detail;
};

struct Audience {
    QString id;
    QString name;
    QString subdomain;
    QString host;         // the web host that names this audience in branding requests and sign-ins
    QJsonObject branding; // extra members of the branding answer ("theme", "facebook_app_id", ...)
};

struct User {
    QString id;
    QString role;
    std::optional<QString> audienceId; // none: a platform sign-in that belongs to no audience
    QStringList facebookTokens;        // access tokens that sign this person in at POST /v1/token
    QStringList codes;                 // OAuth codes that do the same
    QStringList audiences;             // audiences offered at GET /v1/admin/choices
    QStringList appleTokens;           // Apple identity tokens that sign this person in at POST /v1/token/apple
    QString discord;                   // this person's Discord login, approved at the Discord authorize page
    QString instagram;                 // likewise on Instagram; it also signs in at POST /v1/token/instagram
};

// The demo venue App Review looks at: it exists once a staff member starts it (POST /v1/admin/demo).
struct DemoVenueFixture {
    QString audienceId;
    QJsonObject venue; // "id", "name", optional "locale"
};

// A staff invitation, opened at /v1/onboarding/<code>.
struct Invite {
    QString code;
    QString audienceId;       // the team it joins
    QJsonObject preview;      // the preview's members other than "audience" and "status"
    bool needsApproval = false; // accepting puts it before a curator instead of joining at once
    QString role;             // the role a joined member gets; the preview's "access" when empty
    QJsonObject matches;      // "places", "venues", "people" offered to the listing search
};

struct DeviceCode {
    QString code; // compared without surrounding blanks and without regard to letter case
    QString deviceId;
    QString venueId;
    std::optional<QString> venueName;
    QStringList permissions;
    QString audienceId;
    QString expiresAt; // the device session's end, as the platform writes it
};

struct ReviewCode {
    QString code;
    QString userId;
};

// Values that fixtures may put into their texts: "{{base}}", "{{now}}", "{{now+90m}}",
// "{{now-2h}}", "{{night}}", "{{seq}}" inside any string, and a string that is exactly
// "{{variables.name}}" becomes that variable's JSON value.
struct TemplateContext {
    QString base;
    QDateTime now;
    QTimeZone zone = QTimeZone::utc();
    qint64 seq = 0;
    QJsonObject variables;
};

QJsonValue expandTemplates(const QJsonValue &value, const TemplateContext &context);
QString expandTemplateText(const QString &text, const TemplateContext &context);

// ISO 8601 in UTC the way the platform writes it: seconds, milliseconds only when not zero, "Z".
QString isoText(const QDateTime &instant);

struct Fixtures {
    QString root; // the fixtures folder; empty for fixtures made in code

    QList<Audience> audiences;
    QList<User> users;
    QList<DeviceCode> devices;
    QList<ReviewCode> reviewCodes;      // POST /v1/token/review
    QList<ReviewCode> staffReviewCodes; // POST /v1/admin/review_login
    QJsonObject status;                 // the answer of GET /v1/status
    QHash<QString, QJsonObject> appReleases; // by app (bundle) identifier
    std::optional<DemoVenueFixture> demoVenue;
    QList<Invite> invites;
    bool venueDevicesEnabled = true;
    bool reviewCodesEnabled = false;
    bool staffReviewEnabled = false;
    std::optional<QString> minimumSdkVersion; // clients below it are answered 426
    std::chrono::seconds tokenLifetime = std::chrono::hours(24 * 90);
    std::optional<std::chrono::milliseconds> pingInterval = std::chrono::seconds(3);
    QTimeZone zone = QTimeZone::utc(); // the venue's, for "{{night}}"

    // GraphQL answers, whole response bodies, by "<type> <Name>" or by "<Name>".
    QHash<QString, QJsonObject> graphql;
    // The first result a subscription gets when its document arrives, by operation name.
    QHash<QString, QJsonObject> subscriptions;
    // Type name to its field names, for the "__type" probe.
    QHash<QString, QStringList> schema;
    std::optional<Scenario> scenario;

    // Fixtures with the platform's defaults and nobody in them.
    static Fixtures defaults();
    // Reads a fixtures folder: "standin.json", "graphql/*.json", "subscriptions/*.json",
    // "schema.json", "scenario.json"; static files live in "public/". Throws FixtureError naming
    // the file and the key path of the first fault.
    static Fixtures load(const QString &folder);

    const Audience *audience(const QString &id) const;
    const Audience *audienceForHost(const QString &host) const;
    const User *user(const QString &id) const;
    const Invite *invite(const QString &code) const;

    // A file inside the fixtures folder, read; none when the path leaves the folder or there is no
    // such file.
    std::optional<QByteArray> readFile(const QString &relative) const;
    QString publicFolder() const;
};

// The real path of the regular file `relative` inside `folder`, or none when there is no such file
// or the path would leave the folder: ".." segments, absolute paths, backslashes, NUL and symbolic
// links that lead outside are refused.
std::optional<QString> resolveInside(const QString &folder, const QString &relative);

} // namespace standin
