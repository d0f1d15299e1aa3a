#include "APIRequest.h"

#include <QUrl>

namespace corvanta {

QString encodePathSegment(const QString &segment) {
    if (segment == QLatin1String(".")) {
        return QStringLiteral("%2E");
    }
    if (segment == QLatin1String("..")) {
        return QStringLiteral("%2E%2E");
    }
    return QString::fromLatin1(QUrl::toPercentEncoding(segment));
}

} // namespace corvanta
