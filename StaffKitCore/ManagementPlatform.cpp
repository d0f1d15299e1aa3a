/*
 * Supplies the two deployment descriptions as singletons built from build-time settings, picks one
 * for an environment, and lets the next deployment trust production's credentials. Equality and
 * hashing cover all four fields, and trustedCredentialOrigins relies on that equality to recognise
 * next.
 */
#include "ManagementPlatform.h"

#include "BuildConfig.h"

#include "AudienceCore/CorvantaSDK.h"

#include <QtGlobal>

namespace staffcore {

// Function-local statics: initialised once, safely, on first use from any thread.
const ManagementPlatform &ManagementPlatform::production() {
    static const ManagementPlatform value{corvanta::CorvantaSDK::defaultBaseURL(),
                                          QStringLiteral(CORVANTA_STAFF_PRODUCTION_HOST),
                                          QStringLiteral(CORVANTA_STAFF_PRODUCTION_FACEBOOK_APP_ID),
                                          QStringLiteral(CORVANTA_STAFF_PRODUCTION_FACEBOOK_CONFIG_ID)};
    return value;
}

const ManagementPlatform &ManagementPlatform::next() {
    static const ManagementPlatform value = [] {
        // StrictMode parsing plus the scheme and host checks catch a bad build setting at first
        // use, and qFatal ends the process before any request can go to that URL.
        const QUrl url(QStringLiteral(CORVANTA_STAFF_NEXT_BASE_URL), QUrl::StrictMode);
        if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
            qFatal("CORVANTA_STAFF_NEXT_BASE_URL must be an absolute https URL");
        }
        return ManagementPlatform{url, QStringLiteral(CORVANTA_STAFF_NEXT_HOST),
                                  QStringLiteral(CORVANTA_STAFF_NEXT_FACEBOOK_APP_ID),
                                  QStringLiteral(CORVANTA_STAFF_NEXT_FACEBOOK_CONFIG_ID)};
    }();
    return value;
}

const ManagementPlatform &ManagementPlatform::forEnvironment(const corvanta::CorvantaEnvironment &environment) {
    // Only the Staging case maps to next; every other kind falls through to production.
    return environment.kind() == corvanta::CorvantaEnvironment::Case::Staging ? next() : production();
}

QList<QUrl> ManagementPlatform::trustedCredentialOrigins() const {
    // Compares by value with the next singleton, so a copy of next also trusts production's base
    // URL, while production yields an empty list.
    if (*this == next()) {
        return {production().baseURL};
    }
    return {};
}

size_t qHash(const ManagementPlatform &platform, size_t seed) {
    return qHashMulti(seed, platform.baseURL, platform.host, platform.facebookAppID,
                      platform.facebookLoginConfigurationID);
}

} // namespace staffcore
