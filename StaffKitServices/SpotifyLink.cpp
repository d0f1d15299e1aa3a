/*
 * Normalises pasted Spotify links. uri reduces either a "spotify:" URI or a web link on one of
 * webHosts to a kind and an id, checks both, and rebuilds the URI. The two sets are function-local
 * statics built once.
 */
#include "StaffKitServices/SpotifyLink.h"

#include <QStringList>
#include <QUrl>

namespace staffkit {

const QSet<QString> &SpotifyLink::kinds() {
    static const QSet<QString> set = {QStringLiteral("track"), QStringLiteral("playlist"), QStringLiteral("album"),
                                      QStringLiteral("artist")};
    return set;
}

const QSet<QString> &SpotifyLink::webHosts() {
    static const QSet<QString> set = {QStringLiteral("open.spotify.com"), QStringLiteral("play.spotify.com")};
    return set;
}

std::optional<QString> SpotifyLink::uri(const QString &text) {
    const QString trimmed = text.trimmed();
    QStringList pieces;
    if (trimmed.toLower().startsWith(QStringLiteral("spotify:"))) {
        // Empty parts are skipped, so "spotify::track:ID" reads like "spotify:track:ID"; the
        // scheme part is then dropped.
        pieces = trimmed.split(u':', Qt::SkipEmptyParts);
        pieces.removeFirst();
    } else {
        const QUrl url(trimmed, QUrl::StrictMode);
        if (!url.isValid() || url.host().isEmpty() || !webHosts().contains(url.host().toLower())) {
            return std::nullopt;
        }
        // Only the path is read, so a query such as "?si=…" is ignored. Example:
        // "/intl-de/track/ID" splits into [intl-de, track, ID], and the locale part is dropped
        // next.
        pieces = url.path(QUrl::FullyDecoded).split(u'/', Qt::SkipEmptyParts);
        if (!pieces.isEmpty() && pieces.first().toLower().startsWith(QStringLiteral("intl-"))) {
            pieces.removeFirst();
        }
    }
    if (pieces.size() < 2) {
        return std::nullopt;
    }
    const QString kind = pieces[0].toLower();
    const QString &id = pieces[1];
    // Parts after the id are ignored. The kind is lowercased, but the id keeps its case and must
    // be 10 to 40 ASCII letters or digits.
    if (!kinds().contains(kind) || id.size() < 10 || id.size() > 40) {
        return std::nullopt;
    }
    for (const QChar c : id) {
        const char16_t u = c.unicode();
        if (!((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9'))) {
            return std::nullopt;
        }
    }
    return QStringLiteral("spotify:") + kind + u':' + id;
}

} // namespace staffkit
