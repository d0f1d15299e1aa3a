/*
 * Fills a request with the platform's headers, taken from the SDK's fixed values, the environment
 * and an optional token.
 */
#include "PlatformHeaders.h"

#include "CorvantaSDK.h"

namespace corvanta {

void applyPlatformHeaders(const CorvantaEnvironment &environment, const std::optional<QString> &token,
                          QNetworkRequest &request) {
    request.setRawHeader(CorvantaSDK::clientHeader().toUtf8(), CorvantaSDK::clientHeaderValue().toUtf8());
    request.setRawHeader(CorvantaSDK::apiVersionHeader().toUtf8(), CorvantaSDK::apiVersion().toUtf8());
    // Production is recognised by its raw value; any other environment sends that value under its
    // own header name.
    if (environment.rawValue() != QLatin1String("production")) {
        request.setRawHeader(CorvantaEnvironment::headerName().toUtf8(), environment.rawValue().toUtf8());
    }
    if (token) {
        request.setRawHeader("Authorization", QByteArray("Bearer ") + token->toUtf8());
    }
}

} // namespace corvanta
