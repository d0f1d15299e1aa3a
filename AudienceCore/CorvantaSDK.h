#pragma once

#include <QString>
#include <QUrl>

namespace corvanta {

// The fixed facts of the platform SDK.
namespace CorvantaSDK {
QString version();          // "0.82.0"
QString apiVersion();       // the API version date sent on every platform request
QString apiVersionHeader(); // "X-Corvanta-API-Version"
QString clientHeader();     // "X-Corvanta-Client"
// The value of the client header: the SDK's client name and version, one fixed text.
QString clientHeaderValue();
// The production platform's API origin (a build setting); made once per process.
const QUrl &defaultBaseURL();
} // namespace CorvantaSDK

// True when dotted version `a` is higher than `b`. Parts compare as integers; a missing part counts
// as 0 and a part that is not an integer counts as 0.
bool dottedVersionExceeds(const QString &a, const QString &b);

} // namespace corvanta
