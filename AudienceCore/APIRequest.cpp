#include "APIRequest.h"

#include "CorvantaError.h"

#include <QUrl>

namespace corvanta {

QString encodePathSegment(const QString &segment) {
    // "." and ".." name the folder and its parent whatever their spelling: URL parsers turn "%2E"
    // back into ".", so they cannot be escaped, only refused. An empty id would empty the segment.
    if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String("..")) {
        throw CorvantaError(CorvantaError::Code::invalid,
                            QStringLiteral("The id \"%1\" can't be used in an address.").arg(segment));
    }
    return QString::fromLatin1(QUrl::toPercentEncoding(segment));
}

} // namespace corvanta
