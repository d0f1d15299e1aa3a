#pragma once

#include <QSet>
#include <QString>

#include <optional>

namespace staffkit {

// Turns any Spotify link or URI a person may paste into one normalised URI "spotify:<kind>:<id>".
struct SpotifyLink {
    // The item kinds a link may point to.
    static const QSet<QString> &kinds();
    // The web hosts whose links are accepted: the open-link host and the web player's.
    static const QSet<QString> &webHosts();

    static std::optional<QString> uri(const QString &text);
};

} // namespace staffkit
