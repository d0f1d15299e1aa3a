#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <map>
#include <optional>
#include <utility>

namespace corvanta {

// One REST call to the platform.
struct APIRequest {
    QString method = QStringLiteral("GET");
    // Below the base URL; a missing leading "/" is added. Percent-escapes in it are kept as they
    // are, so a dynamic segment made by encodePathSegment() stays one segment.
    QString path;
    QList<std::pair<QString, std::optional<QString>>> queryItems;
    std::optional<QByteArray> body; // JSON; none means no body and no content type
    bool authenticated = false;
    std::map<QString, QString> headers; // set after the platform headers

    bool operator==(const APIRequest &) const = default;
};

// An id (audience, invite, code…) made safe to stand as exactly one path segment: every character
// outside the unreserved set is percent-encoded, so an id can never add or climb segments. The
// empty id, "." and ".." are refused (CorvantaError INVALID). Ordinary ids come back unchanged.
QString encodePathSegment(const QString &segment);

} // namespace corvanta
