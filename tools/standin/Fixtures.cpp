/*
 * Builds a Fixtures value from a folder, starting from defaults and then reading the optional
 * standin.json settings, schema.json type lists and scenario.json, and finally every *.json under
 * graphql/ and subscriptions/, keyed by operation. Each file is opened only through resolveInside,
 * so only a regular file whose canonical path lies under the canonical root is read, and only up
 * to a size cap. JSON decoding failures become FixtureError carrying the path or the root.
 * expandTemplates and expandTemplateText replace {{...}} tokens in answer JSON using a
 * TemplateContext, and isoText gives the UTC timestamp form those tokens produce.
 */
#include "Fixtures.h"

#include "platform/Json.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>

namespace standin {

namespace {

// Byte cap for any fixture file: readWhole throws above it, while Fixtures::readFile returns none.
constexpr qint64 maximumFixtureBytes = 16 * 1024 * 1024;

QStringList stringList(const json::Object &object, const QString &key) {
    return object.getOr<QStringList>(key, {});
}

std::optional<QString> optionalString(const json::Object &object, const QString &key) {
    return object.getOptional<QString>(key);
}

// The file is opened before the size check, so an unreadable file reports the system's error text.
// The check uses the reported size, before anything is read.
QByteArray readWhole(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw FixtureError(QStringLiteral("%1 can't be read: %2").arg(path, file.errorString()));
    }
    if (file.size() > maximumFixtureBytes) {
        throw FixtureError(QStringLiteral("%1 is too large for a fixture").arg(path));
    }
    return file.readAll();
}

// Turns a json::DecodingError into a FixtureError of the form "<path>: <description>".
json::Object parseObject(const QString &path, const QByteArray &bytes) {
    try {
        return json::Value::parse(bytes).object();
    } catch (const json::DecodingError &error) {
        throw FixtureError(QStringLiteral("%1: %2").arg(path, error.description()));
    }
}

// A fixture file named "<Name>.json" or "<type>.<Name>.json" answers under "<Name>" or
// "<type> <Name>".
QString operationKey(const QString &baseName) {
    // For example, "query.Feed" gives "query Feed" and "Feed" stays "Feed". "talk.Feed" also stays
    // as it is, because only the three operation types are split off.
    static const QRegularExpression typed(QStringLiteral("^(query|mutation|subscription)\\.(.+)$"));
    const auto match = typed.match(baseName);
    if (match.hasMatch()) {
        return match.captured(1) + QLatin1Char(' ') + match.captured(2);
    }
    return baseName;
}

// A missing folder yields an empty map, not an error. Each name is re-resolved, so a symlink that
// leads out of the root throws. Keys come from completeBaseName, so "query.Feed.json" becomes
// "query Feed". If two files map to the same key, insert keeps the one later in name order.
QHash<QString, QJsonObject> loadFolder(const QString &folder) {
    QHash<QString, QJsonObject> out;
    QDir dir(folder);
    if (!dir.exists()) {
        return out;
    }
    const auto entries = dir.entryInfoList({QStringLiteral("*.json")}, QDir::Files | QDir::Readable, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const auto path = resolveInside(folder, entry.fileName());
        if (!path) {
            throw FixtureError(QStringLiteral("%1 leads outside the fixtures folder").arg(entry.filePath()));
        }
        out.insert(operationKey(entry.completeBaseName()), parseObject(entry.filePath(), readWhole(*path)).raw());
    }
    return out;
}

// Lists such as audiences, users, devices and invites are appended to. get is used for required
// fields and getOr supplies defaults. load wraps this call and turns any json::DecodingError into
// a FixtureError naming the root.
void readSettings(Fixtures &fixtures, const json::Object &settings) {
    if (auto list = settings.getOptional<json::Array>(QStringLiteral("audiences"))) {
        for (qsizetype i = 0; i < list->size(); ++i) {
            const json::Object a = list->at(i).object();
            fixtures.audiences.append(Audience{
                a.get<QString>(QStringLiteral("id")),
                a.get<QString>(QStringLiteral("name")),
                a.get<QString>(QStringLiteral("subdomain")),
                a.getOr<QString>(QStringLiteral("host"), {}),
                a.getOr<json::Object>(QStringLiteral("branding"), {}).raw(),
            });
        }
    }
    if (auto list = settings.getOptional<json::Array>(QStringLiteral("users"))) {
        for (qsizetype i = 0; i < list->size(); ++i) {
            const json::Object u = list->at(i).object();
            // Role defaults to "staff", and each missing token or code list becomes empty.
            fixtures.users.append(User{
                u.get<QString>(QStringLiteral("id")),
                u.getOr<QString>(QStringLiteral("role"), QStringLiteral("staff")),
                optionalString(u, QStringLiteral("audienceId")),
                stringList(u, QStringLiteral("facebookTokens")),
                stringList(u, QStringLiteral("codes")),
                stringList(u, QStringLiteral("audiences")),
                stringList(u, QStringLiteral("appleTokens")),
                u.getOr<QString>(QStringLiteral("discord"), {}),
                u.getOr<QString>(QStringLiteral("instagram"), {}),
            });
        }
    }
    if (auto list = settings.getOptional<json::Array>(QStringLiteral("devices"))) {
        for (qsizetype i = 0; i < list->size(); ++i) {
            const json::Object d = list->at(i).object();
            fixtures.devices.append(DeviceCode{
                d.get<QString>(QStringLiteral("code")),
                d.get<QString>(QStringLiteral("id")),
                d.get<QString>(QStringLiteral("venueId")),
                optionalString(d, QStringLiteral("venueName")),
                stringList(d, QStringLiteral("permissions")),
                d.get<QString>(QStringLiteral("audienceId")),
                d.get<QString>(QStringLiteral("expiresAt")),
            });
        }
    }
    // Shared by reviewCodes and staffReviewCodes. An absent key yields an empty list, and the
    // caller assigns that list rather than appending it.
    const auto codes = [](const json::Object &object, const QString &key) {
        QList<ReviewCode> out;
        if (auto list = object.getOptional<json::Array>(key)) {
            for (qsizetype i = 0; i < list->size(); ++i) {
                const json::Object c = list->at(i).object();
                out.append(ReviewCode{c.get<QString>(QStringLiteral("code")), c.get<QString>(QStringLiteral("userId"))});
            }
        }
        return out;
    };
    if (auto demo = settings.getOptional<json::Object>(QStringLiteral("demoVenue"))) {
        fixtures.demoVenue = DemoVenueFixture{demo->get<QString>(QStringLiteral("audienceId")),
                                              demo->get<json::Object>(QStringLiteral("venue")).raw()};
    }
    if (auto list = settings.getOptional<json::Array>(QStringLiteral("invites"))) {
        for (qsizetype i = 0; i < list->size(); ++i) {
            const json::Object v = list->at(i).object();
            fixtures.invites.append(Invite{
                v.get<QString>(QStringLiteral("code")),
                v.get<QString>(QStringLiteral("audienceId")),
                v.get<json::Object>(QStringLiteral("preview")).raw(),
                v.getOr<bool>(QStringLiteral("needsApproval"), false),
                v.getOr<QString>(QStringLiteral("role"), {}),
                v.getOr<json::Object>(QStringLiteral("matches"), {}).raw(),
            });
        }
    }
    fixtures.reviewCodes = codes(settings, QStringLiteral("reviewCodes"));
    fixtures.staffReviewCodes = codes(settings, QStringLiteral("staffReviewCodes"));
    if (auto status = settings.getOptional<json::Object>(QStringLiteral("status"))) {
        fixtures.status = status->raw();
    }
    if (auto releases = settings.getOptional<json::Object>(QStringLiteral("appReleases"))) {
        for (const QString &app : releases->keys()) {
            fixtures.appReleases.insert(app, releases->get<json::Object>(app).raw());
        }
    }
    // For these flags, an absent key keeps the value already in the field.
    fixtures.venueDevicesEnabled = settings.getOr<bool>(QStringLiteral("venueDevicesEnabled"), fixtures.venueDevicesEnabled);
    fixtures.reviewCodesEnabled = settings.getOr<bool>(QStringLiteral("reviewCodesEnabled"), fixtures.reviewCodesEnabled);
    fixtures.staffReviewEnabled = settings.getOr<bool>(QStringLiteral("staffReviewEnabled"), fixtures.staffReviewEnabled);
    // Assigned unconditionally, so an absent key leaves this field empty.
    fixtures.minimumSdkVersion = optionalString(settings, QStringLiteral("minimumSdkVersion"));
    // Days become hours, so 30 gives 720 hours. Zero or a negative value is reported through
    // corrupted() on that key.
    if (auto days = settings.getOptional<qint64>(QStringLiteral("tokenLifetimeDays"))) {
        if (*days <= 0) {
            settings.required(QStringLiteral("tokenLifetimeDays")).corrupted(QStringLiteral("a token lifetime must be positive"));
        }
        fixtures.tokenLifetime = std::chrono::hours(24 * *days);
    }
    // Presence is checked on its own because a present value that is not positive, or that
    // getOptional<double> doesn't yield, turns pings off, while an absent key keeps the default.
    // For example, 1.5 gives 1500 ms.
    if (settings.contains(QStringLiteral("pingIntervalSeconds"))) {
        const auto seconds = settings.getOptional<double>(QStringLiteral("pingIntervalSeconds"));
        if (!seconds || *seconds <= 0) {
            fixtures.pingInterval.reset();
        } else {
            fixtures.pingInterval = std::chrono::milliseconds(qRound64(*seconds * 1000));
        }
    }
    // A name that QTimeZone can't resolve is reported through corrupted() on the "timeZone" key.
    if (auto zone = settings.getOptional<QString>(QStringLiteral("timeZone"))) {
        QTimeZone tz(zone->toUtf8());
        if (!tz.isValid()) {
            settings.required(QStringLiteral("timeZone")).corrupted(*zone + QStringLiteral(" isn't a time zone"));
        }
        fixtures.zone = tz;
    }
}

// Two-digit, zero-filled: 7 gives "07".
QString padded(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

} // namespace

// Milliseconds appear only when they are nonzero: 12:00:00.000 ends in "T12:00:00Z", and
// 12:00:00.250 ends in "T12:00:00.250Z".
QString isoText(const QDateTime &instant) {
    const QDateTime utc = instant.toUTC();
    const QString format = utc.time().msec() == 0 ? QStringLiteral("yyyy-MM-ddTHH:mm:ss") : QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz");
    return utc.toString(format) + QLatin1Char('Z');
}

// Text without "{{" comes back unchanged. Otherwise the text between tokens is copied verbatim,
// and each token's name is trimmed, so "{{ now }}" works. Token names can't contain braces, and
// unknown names are kept as written.
QString expandTemplateText(const QString &text, const TemplateContext &context) {
    if (!text.contains(QLatin1String("{{"))) {
        return text;
    }
    static const QRegularExpression token(QStringLiteral("\\{\\{([^{}]+)\\}\\}"));
    static const QRegularExpression offset(QStringLiteral("^now([+-])(\\d{1,9})([smhd])$"));
    QString out;
    qsizetype last = 0;
    auto it = token.globalMatch(text);
    while (it.hasNext()) {
        const auto match = it.next();
        out += QStringView(text).mid(last, match.capturedStart() - last);
        last = match.capturedEnd();
        const QString name = match.captured(1).trimmed();
        if (name == QLatin1String("base")) {
            out += context.base;
        } else if (name == QLatin1String("now")) {
            out += isoText(context.now);
        } else if (name == QLatin1String("seq")) {
            out += QString::number(context.seq);
        } else if (name == QLatin1String("night")) {
            // A venue's night runs from 06:00 to 06:00 and is named by the day it began.
            const QDate day = context.now.addSecs(-6 * 3600).toTimeZone(context.zone).date();
            // The six hours are subtracted from the instant before converting to the venue zone,
            // so 05:59 local gives the previous date and 06:00 gives the current one.
            out += QStringLiteral("%1-%2-%3").arg(day.year()).arg(padded(day.month()), padded(day.day()));
        } else if (const auto m = offset.match(name); m.hasMatch()) {
            // "now+90m" gives 5400 seconds later, and "now-2d" gives 172800 seconds earlier. A
            // unit of 's' falls through to a multiplier of 1. Nine digits at most keeps the
            // product inside qint64.
            qint64 amount = m.captured(2).toLongLong();
            const QChar unit = m.captured(3).at(0);
            amount *= unit == QLatin1Char('m') ? 60 : unit == QLatin1Char('h') ? 3600 : unit == QLatin1Char('d') ? 86400 : 1;
            out += isoText(context.now.addSecs(m.captured(1) == QLatin1String("-") ? -amount : amount));
        } else if (name.startsWith(QLatin1String("variables."))) {
            // mid(10) drops the "variables." prefix, and only top-level keys are looked up, so
            // "variables.a.b" reads a key named literally "a.b". A string is inserted raw, any
            // other value as json::write text, and a missing or null value adds nothing.
            const QJsonValue value = context.variables.value(name.mid(10));
            if (value.isString()) {
                out += value.toString();
            } else if (!value.isUndefined() && !value.isNull()) {
                out += QString::fromUtf8(json::write(value));
            }
        } else {
            out += match.captured(0); // not ours: left as written
        }
    }
    out += QStringView(text).mid(last);
    return out;
}

// Works recursively; object keys are never expanded. A string that is exactly one variables token
// becomes the variable's own JSON value with its type kept, and a missing one becomes null. For
// example, with count 3, "{{variables.count}}" gives the number 3, while "n={{variables.count}}"
// gives the string "n=3".
QJsonValue expandTemplates(const QJsonValue &value, const TemplateContext &context) {
    switch (value.type()) {
    case QJsonValue::String: {
        const QString text = value.toString();
        // Unlike the text pattern, this one allows no spaces inside the variable name, so "{{
        // variables.a b }}" falls through to text expansion.
        static const QRegularExpression whole(QStringLiteral("^\\{\\{\\s*variables\\.([^{}\\s]+)\\s*\\}\\}$"));
        if (const auto match = whole.match(text); match.hasMatch()) {
            const QJsonValue variable = context.variables.value(match.captured(1));
            return variable.isUndefined() ? QJsonValue(QJsonValue::Null) : variable;
        }
        return expandTemplateText(text, context);
    }
    case QJsonValue::Array: {
        QJsonArray out;
        for (const QJsonValue &element : value.toArray()) {
            out.append(expandTemplates(element, context));
        }
        return out;
    }
    case QJsonValue::Object: {
        QJsonObject out;
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            out.insert(it.key(), expandTemplates(it.value(), context));
        }
        return out;
    }
    default:
        // Numbers, booleans and null are returned unchanged.
        return value;
    }
}

// Resolves a relative path against a folder, returning the canonical path of a regular file under
// it or none. Absolute paths, backslashes, NUL characters and "." or ".." segments are refused
// before the filesystem is touched. Canonicalising then follows symlinks, so "a.json" linking to a
// file outside the root gives none. A missing file has an empty canonical path and also gives
// none.
std::optional<QString> resolveInside(const QString &folder, const QString &relative) {
    if (folder.isEmpty() || relative.isEmpty() || relative.contains(QChar(0)) || relative.contains(QLatin1Char('\\')) ||
        relative.startsWith(QLatin1Char('/')) || QDir::isAbsolutePath(relative)) {
        return std::nullopt;
    }
    const QStringList segments = relative.split(QLatin1Char('/'));
    for (const QString &segment : segments) {
        if (segment == QLatin1String("..") || segment == QLatin1String(".")) {
            return std::nullopt;
        }
    }
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty()) {
        return std::nullopt;
    }
    const QFileInfo candidate(QDir(root).filePath(relative));
    const QString real = candidate.canonicalFilePath(); // follows every symbolic link on the way
    // Comparing against root plus "/" rejects the root itself and a sibling such as "<root>2".
    if (real.isEmpty() || !real.startsWith(root + QLatin1Char('/')) || !QFileInfo(real).isFile()) {
        return std::nullopt;
    }
    return real;
}

// Only status is filled here; every other field keeps its declared initializer.
Fixtures Fixtures::defaults() {
    Fixtures fixtures;
    fixtures.status = QJsonObject{
        {QStringLiteral("api"), QJsonObject{{QStringLiteral("version"), QStringLiteral("2026-10-11")}}},
    };
    return fixtures;
}

// Steps run in a fixed order: the folder check, the canonical root, settings, schema, scenario,
// then the two answer folders. readObject returns none when the name doesn't exist and throws when
// it resolves outside the root. Decoding errors from settings and schema are wrapped with the
// root, and parse errors in scenario.json already carry its path.
Fixtures Fixtures::load(const QString &folder) {
    const QFileInfo info(folder);
    if (!info.isDir()) {
        throw FixtureError(QStringLiteral("%1 isn't a fixtures folder").arg(folder));
    }
    Fixtures fixtures = defaults();
    fixtures.root = info.canonicalFilePath();
    const QDir dir(fixtures.root);
    const auto readObject = [&](const QString &name) -> std::optional<json::Object> {
        if (!QFileInfo::exists(dir.filePath(name))) {
            return std::nullopt;
        }
        const auto path = resolveInside(fixtures.root, name);
        if (!path) {
            throw FixtureError(QStringLiteral("%1 leads outside the fixtures folder").arg(dir.filePath(name)));
        }
        return parseObject(*path, readWhole(*path));
    };
    try {
        if (auto settings = readObject(QStringLiteral("standin.json"))) {
            readSettings(fixtures, *settings);
        }
        if (auto schema = readObject(QStringLiteral("schema.json"))) {
            for (const QString &type : schema->keys()) {
                // Each schema key must hold a string list; any other value fails in get.
                fixtures.schema.insert(type, schema->get<QStringList>(type));
            }
        }
    } catch (const json::DecodingError &error) {
        throw FixtureError(QStringLiteral("%1: %2").arg(fixtures.root, error.description()));
    }
    if (auto scenario = readObject(QStringLiteral("scenario.json"))) {
        // Files the scenario refers to are loaded through readFile. A missing, outside, oversized
        // or undecodable file gives none here rather than an exception.
        fixtures.scenario = Scenario::fromJson(scenario->raw(), [&fixtures](const QString &relative) -> std::optional<QJsonObject> {
            const auto bytes = fixtures.readFile(relative);
            if (!bytes) {
                return std::nullopt;
            }
            try {
                return json::Value::parse(*bytes).object().raw();
            } catch (const json::DecodingError &) {
                return std::nullopt;
            }
        });
    }
    fixtures.graphql = loadFolder(dir.filePath(QStringLiteral("graphql")));
    fixtures.subscriptions = loadFolder(dir.filePath(QStringLiteral("subscriptions")));
    return fixtures;
}

// A linear search where the first match wins among duplicate ids. The pointer aims into the
// audiences list and stays valid only while that list is unchanged.
const Audience *Fixtures::audience(const QString &id) const {
    for (const Audience &a : audiences) {
        if (a.id == id) {
            return &a;
        }
    }
    return nullptr;
}

const Audience *Fixtures::audienceForHost(const QString &host) const {
    for (const Audience &a : audiences) {
        // Audiences with an empty host never match, and the comparison ignores case.
        if (!a.host.isEmpty() && a.host.compare(host, Qt::CaseInsensitive) == 0) {
            return &a;
        }
    }
    return nullptr;
}

// A linear search where the first user with this id wins; it returns nullptr when none has it.
const User *Fixtures::user(const QString &id) const {
    for (const User &u : users) {
        if (u.id == id) {
            return &u;
        }
    }
    return nullptr;
}

// Looks up an invite by code, with the first match winning.
const Invite *Fixtures::invite(const QString &code) const {
    for (const Invite &v : invites) {
        if (v.code == code) {
            return &v;
        }
    }
    return nullptr;
}

// The non-throwing counterpart of readWhole: it returns none for a path outside the root, a
// missing file, an unreadable file or one over the size cap.
std::optional<QByteArray> Fixtures::readFile(const QString &relative) const {
    const auto path = resolveInside(root, relative);
    if (!path) {
        return std::nullopt;
    }
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > maximumFixtureBytes) {
        return std::nullopt;
    }
    return file.readAll();
}

// With no root, as after defaults(), this returns an empty string rather than a relative "public".
QString Fixtures::publicFolder() const { return root.isEmpty() ? QString() : QDir(root).filePath(QStringLiteral("public")); }

} // namespace standin
