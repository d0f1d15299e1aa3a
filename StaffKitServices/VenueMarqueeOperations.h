#pragma once

#include "StaffKitServices/MarqueeSlide.h"
#include "StaffKitServices/VenueMarqueeSettings.h"
#include "platform/Cancellation.h"
#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

class QNetworkAccessManager;

namespace staffcore {
class StaffGraphQLRunning;
}

namespace staffkit {

// What the venue's screens fetch besides the night: the slogan switches, the safety poster and
// the consumer web site's slides manifest.
struct VenueMarqueeOperations {
    // The venue's switches; CorvantaError::notFound() when the platform returns no venue.
    static QCoro::Task<VenueMarqueeSettings> marqueeSettings(staffcore::StaffGraphQLRunning &runner, QString venueId,
                                                             platform::CancellationToken cancel = {});
    // Changes the switches given; answers the settings the platform now holds.
    static QCoro::Task<VenueMarqueeSettings> updateMarqueeSettings(staffcore::StaffGraphQLRunning &runner,
                                                                   QString venueId, std::optional<bool> marqueeSlogans,
                                                                   std::optional<bool> adultVenue,
                                                                   platform::CancellationToken cancel = {});
    // The safety poster's address, or none.
    static QCoro::Task<std::optional<QUrl>> safetyPoster(staffcore::StaffGraphQLRunning &runner, QString venueId,
                                                         platform::CancellationToken cancel = {});

    // The slides manifest from the consumer web site (a plain GET of MarqueeSlide::manifestURL(),
    // or of `address` when given), in file order. Any answer but HTTP 200 throws
    // CorvantaError::notFound(); a transfer failure throws platform::UrlError; a body that does
    // not read throws json::DecodingError.
    static QCoro::Task<std::vector<MarqueeSlide>> fetchSlides(QNetworkAccessManager &network,
                                                              std::optional<QUrl> address = std::nullopt,
                                                              platform::CancellationToken token = {});
};

} // namespace staffkit
