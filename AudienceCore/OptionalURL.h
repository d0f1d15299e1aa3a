#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace corvanta {

// The address a text from the server names, read strictly; none when the text is absent, empty or
// not a valid URL. A relative reference stays relative: resolving it is the caller's business.
inline std::optional<QUrl> optionalURL(const std::optional<QString> &text) {
    if (!text || text->isEmpty()) {
        return std::nullopt;
    }
    QUrl url(*text, QUrl::StrictMode);
    if (!url.isValid()) {
        return std::nullopt;
    }
    return url;
}

} // namespace corvanta
