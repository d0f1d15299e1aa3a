/*
 * Converts the platform's release record of an app, and each of its three channels, between JSON
 * and the AppRelease struct. Reading goes through the helpers below: text fields also take
 * numbers, build fields also take digit strings, and a wrong JSON type leaves the field unset
 * instead of stopping the read. Writing emits only the fields that are set, except a channel's
 * notes, which are always written.
 */
#include "AppRelease.h"

#include "OptionalURL.h"

#include <QJsonArray>
#include <QLocale>

namespace corvanta {

namespace {

// A string as it stands; an integer as its decimal text; another number in its shortest form.
std::optional<QString> lenientText(const json::Object &object, const QString &key) {
    const auto value = object.optional(key);
    if (!value) {
        return std::nullopt;
    }
    if (value->isString()) {
        return value->string();
    }
    // A string is returned as it is. An integer becomes decimal text (42 gives "42"). Any other
    // number gets its shortest form (0.5 gives "0.5"). Booleans, arrays, objects and null give
    // nothing.
    if (value->isNumber()) {
        if (value->isInteger()) {
            return QString::number(value->integer());
        }
        return QString::number(value->number(), 'g', QLocale::FloatingPointShortest);
    }
    return std::nullopt;
}

std::optional<QUrl> lenientURL(const json::Object &object, const QString &key) {
    return optionalURL(lenientText(object, key));
}

// Counts the Unicode space separators, such as the no-break space, as well as space and tab;
// newlines are not counted, so a build string ending in one is refused.
bool isSpaceSeparator(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

// A JSON integer is taken as it is and a fractional number gives nothing. A string is trimmed and
// must be an optional sign followed by ASCII digits: " +42 " gives 42, while "4.2", "1e3" and "4
// 2" give nothing.
std::optional<qint64> lenientBuild(const json::Object &object, const QString &key) {
    const auto value = object.optional(key);
    if (!value) {
        return std::nullopt;
    }
    if (value->isNumber()) {
        return value->isInteger() ? std::optional(value->integer()) : std::nullopt;
    }
    if (!value->isString()) {
        return std::nullopt;
    }
    QString text = value->string();
    while (!text.isEmpty() && isSpaceSeparator(text.front())) {
        text.remove(0, 1);
    }
    while (!text.isEmpty() && isSpaceSeparator(text.back())) {
        text.chop(1);
    }
    // A lone "+" or "-" leaves no digits: the size 1 is not above start 1, so nothing is returned;
    // an empty or all-space string gives nothing the same way.
    const qsizetype start = text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (text.size() <= start) {
        return std::nullopt;
    }
    for (qsizetype i = start; i < text.size(); ++i) {
        if (text.at(i) < QLatin1Char('0') || text.at(i) > QLatin1Char('9')) {
            return std::nullopt;
        }
    }
    bool ok = false;
    // Digits that do not fit in 64 bits make toLongLong fail, so the build reads as absent.
    const qint64 number = text.toLongLong(&ok);
    return ok ? std::optional(number) : std::nullopt;
}

// An absent key gives no channel; a present key of any JSON type is passed on to
// Channel::fromJson.
std::optional<AppRelease::Channel> channel(const json::Object &object, const QString &key) {
    const auto value = object.optional(key);
    if (!value) {
        return std::nullopt;
    }
    return AppRelease::Channel::fromJson(*value);
}

} // namespace

AppRelease::Channel AppRelease::Channel::fromJson(const json::Value &value) {
    const auto o = value.object();
    Channel c;
    c.latestBuild = lenientBuild(o, QStringLiteral("latest_build"));
    c.minimumBuild = lenientBuild(o, QStringLiteral("minimum_build"));
    c.latestVersion = lenientText(o, QStringLiteral("latest_version"));
    if (const auto notes = o.optional(QStringLiteral("notes")); notes && notes->isArray()) {
        const auto array = notes->array();
        bool valid = true;
        QStringList out;
        for (qsizetype i = 0; i < array.size() && valid; ++i) {
            const auto item = array.at(i);
            // Null entries are skipped without making the list invalid.
            if (item.isNull()) {
                continue;
            }
            // One entry that is not a string throws the whole list away and leaves notes empty:
            // ["a", 3] reads as no notes, while ["  a ", null, ""] reads as ["a"].
            if (!item.isString()) {
                valid = false;
                break;
            }
            // Entries that are blank after trimming are dropped.
            const QString trimmed = item.string().trimmed();
            if (!trimmed.isEmpty()) {
                out.append(trimmed);
            }
        }
        if (valid) {
            c.notes = out;
        }
    }
    return c;
}

QJsonObject AppRelease::Channel::toJson() const {
    QJsonObject o;
    if (latestBuild) {
        o.insert(QStringLiteral("latest_build"), json::integer(*latestBuild));
    }
    if (minimumBuild) {
        o.insert(QStringLiteral("minimum_build"), json::integer(*minimumBuild));
    }
    if (latestVersion) {
        o.insert(QStringLiteral("latest_version"), *latestVersion);
    }
    // Notes are written even when the list is empty, so every channel written carries a "notes"
    // array.
    o.insert(QStringLiteral("notes"), QJsonArray::fromStringList(notes));
    return o;
}

AppRelease AppRelease::fromJson(const json::Value &value) {
    const auto o = value.object();
    AppRelease r;
    r.identifier = lenientText(o, QStringLiteral("identifier"));
    r.platform = lenientText(o, QStringLiteral("platform"));
    r.environment = lenientText(o, QStringLiteral("environment"));
    r.appStoreID = lenientText(o, QStringLiteral("app_store_id"));
    r.appStoreURL = lenientURL(o, QStringLiteral("app_store_url"));
    r.testFlightURL = lenientURL(o, QStringLiteral("testflight_url"));
    r.testFlight = channel(o, QStringLiteral("testflight"));
    r.testFlightBeta = channel(o, QStringLiteral("testflight_beta"));
    r.appStore = channel(o, QStringLiteral("app_store"));
    return r;
}

QJsonObject AppRelease::toJson() const {
    QJsonObject o;
    auto put = [&](const char *key, const std::optional<QString> &v) {
        if (v) {
            o.insert(QLatin1String(key), *v);
        }
    };
    put("identifier", identifier);
    put("platform", platform);
    put("environment", environment);
    put("app_store_id", appStoreID);
    // URLs are written fully percent-encoded.
    if (appStoreURL) {
        o.insert(QStringLiteral("app_store_url"), appStoreURL->toString(QUrl::FullyEncoded));
    }
    if (testFlightURL) {
        o.insert(QStringLiteral("testflight_url"), testFlightURL->toString(QUrl::FullyEncoded));
    }
    if (testFlight) {
        o.insert(QStringLiteral("testflight"), testFlight->toJson());
    }
    if (testFlightBeta) {
        o.insert(QStringLiteral("testflight_beta"), testFlightBeta->toJson());
    }
    if (appStore) {
        o.insert(QStringLiteral("app_store"), appStore->toJson());
    }
    return o;
}

} // namespace corvanta
