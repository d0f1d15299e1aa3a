#pragma once

#include "platform/Json.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace corvanta {

// The platform's release record of one app. Reading is lenient: an odd field reads as absent; only
// a channel that is not an object fails the record.
struct AppRelease {
    struct Channel {
        std::optional<qint64> latestBuild;
        std::optional<qint64> minimumBuild;
        std::optional<QString> latestVersion;
        QStringList notes;

        static Channel fromJson(const json::Value &value);
        QJsonObject toJson() const;
        bool operator==(const Channel &) const = default;
    };

    std::optional<QString> identifier;
    std::optional<QString> platform;
    std::optional<QString> environment;
    std::optional<QString> appStoreID;
    std::optional<QUrl> appStoreURL;
    std::optional<QUrl> testFlightURL;
    std::optional<Channel> testFlight;
    std::optional<Channel> testFlightBeta;
    std::optional<Channel> appStore;

    static AppRelease fromJson(const json::Value &value);
    QJsonObject toJson() const;
    bool operator==(const AppRelease &) const = default;
};

} // namespace corvanta
