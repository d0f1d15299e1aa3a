/*
 * Builds the JSON objects the staff session posts, one function per request, with fixed key names.
 */
#include "StaffRequestBodies.h"

namespace staffcore::StaffRequestBodies {

QJsonObject instagramTicket(const QString &ticket, const QString &verifier, const std::optional<QString> &host,
                            const corvanta::DeviceDescription &device, bool connect) {
    QJsonObject body{{QStringLiteral("ticket"), ticket},
                     {QStringLiteral("verifier"), verifier},
                     {QStringLiteral("device"), device.toJson()},
                     {QStringLiteral("connect"), connect}};
    // When no host is given, the key is left out rather than sent as null.
    if (host) {
        body.insert(QStringLiteral("host"), *host);
    }
    return body;
}

QJsonObject reviewCode(const QString &code, const corvanta::DeviceDescription &device) {
    return QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("device"), device.toJson()}};
}

QJsonObject demoVenue(bool reset) { return QJsonObject{{QStringLiteral("reset"), reset}}; }

QJsonObject alongside(const QString &audienceId) {
    // The alongside flag is fixed at true; callers choose only the audience.
    return QJsonObject{{QStringLiteral("audience_id"), audienceId}, {QStringLiteral("alongside"), true}};
}

QJsonObject redeem(const QString &code, const QString &identifier) {
    return QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("identifier"), identifier}};
}

} // namespace staffcore::StaffRequestBodies
