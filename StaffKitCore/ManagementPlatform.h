#pragma once

#include "AudienceCore/CorvantaConfiguration.h"

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QUrl>

namespace staffcore {

// What differs between the two deployments of the platform for the staff side. There are exactly
// two values, made once per process from build settings.
struct ManagementPlatform {
    QUrl baseURL;
    QString host;                         // the administration site; the configuration's host
    QString facebookAppID;                // decimal digits
    QString facebookLoginConfigurationID; // decimal digits

    static const ManagementPlatform &production();
    static const ManagementPlatform &next();
    // Staging talks to next; production and every other environment to production.
    static const ManagementPlatform &forEnvironment(const corvanta::CorvantaEnvironment &environment);

    // A next build also trusts credentials issued by production; nothing else is trusted.
    QList<QUrl> trustedCredentialOrigins() const;

    bool operator==(const ManagementPlatform &) const = default;
};

size_t qHash(const ManagementPlatform &platform, size_t seed = 0);

} // namespace staffcore
