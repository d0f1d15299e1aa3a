/*
 * Provides the build-time consumer site origin, with trailing slashes stripped once on first use,
 * and joins it with an event id into a page link.
 */
#include "StaffKitServices/ConsumerSite.h"

#include "BuildConfig.h"

namespace staffkit {

const QString &ConsumerSite::origin() {
    static const QString value = [] {
        QString text = QStringLiteral(CORVANTA_CONSUMER_SITE_ORIGIN);
        while (text.endsWith(u'/')) {
            text.chop(1);
        }
        return text;
    }();
    return value;
}

QString ConsumerSite::eventLink(const QString &eventId) {
    return origin() + QStringLiteral("/events/") + eventId;
}

} // namespace staffkit
