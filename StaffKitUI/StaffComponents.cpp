/*
 * Turns optional picture text into an avatar URL, keeping only absolute addresses.
 */
#include "StaffComponents.h"

#include "AudienceCore/OptionalURL.h"

namespace staffkitui {

QUrl AvatarRules::pictureUrl(const std::optional<QString> &text) {
    const auto url = corvanta::optionalURL(text);
    return url && !url->isRelative() ? *url : QUrl();
}

} // namespace staffkitui
