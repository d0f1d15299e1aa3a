#include "StaffComponents.h"

namespace staffkitui {

QUrl AvatarRules::pictureUrl(const std::optional<QString> &text) {
    if (!text || text->isEmpty()) {
        return {};
    }
    const QUrl url(*text, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative()) {
        return {};
    }
    return url;
}

} // namespace staffkitui
