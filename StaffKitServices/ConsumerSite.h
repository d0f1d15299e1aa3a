#pragma once

#include <QString>

namespace staffkit {

// The consumer web site: one fixed https origin chosen at build time (CORVANTA_CONSUMER_SITE_ORIGIN).
struct ConsumerSite {
    // The origin without a trailing "/", such as "https://corvanta.com".
    static const QString &origin();
    // The event's page: origin + "/events/" + id.
    static QString eventLink(const QString &eventId);
};

} // namespace staffkit
