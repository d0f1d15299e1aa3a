/*
 * Runs the venue screens' operations. Each of the three GraphQL ones builds a StaffOperation with
 * VenueMarqueeSettings and hands it to runStaffOperation over the given runner, together with the
 * matching VenueMarqueeSettings decoder and the token, then returns what the decoder yields. The
 * slides manifest instead goes straight over the network as a GET and is read by
 * MarqueeSlide::decodeManifest. The methods keep no state, so they can be called in any order.
 */
#include "StaffKitServices/VenueMarqueeOperations.h"

#include "StaffKitServices/StaffOperationRun.h"

#include "AudienceCore/CorvantaError.h"
#include "platform/Network.h"

#include <QNetworkRequest>

namespace staffkit {

// The decoder throws CorvantaError::notFound() when the answer holds no venue, so the caller sees
// that failure the same way as a runner failure.
QCoro::Task<VenueMarqueeSettings> VenueMarqueeOperations::marqueeSettings(staffcore::StaffGraphQLRunning &runner,
                                                                          QString venueId,
                                                                          platform::CancellationToken cancel) {
    StaffOperation operation = VenueMarqueeSettings::query(venueId);
    co_return co_await runStaffOperation(runner, std::move(operation), &VenueMarqueeSettings::decodeQuery,
                                         std::move(cancel));
}

// The result comes from decodeUpdate, so it holds the values the answer reports after the change,
// not the arguments passed in. With both switches absent the mutation still runs, with an empty
// venue object.
QCoro::Task<VenueMarqueeSettings> VenueMarqueeOperations::updateMarqueeSettings(staffcore::StaffGraphQLRunning &runner,
                                                                                QString venueId,
                                                                                std::optional<bool> marqueeSlogans,
                                                                                std::optional<bool> adultVenue,
                                                                                platform::CancellationToken cancel) {
    StaffOperation operation = VenueMarqueeSettings::update(venueId, marqueeSlogans, adultVenue);
    co_return co_await runStaffOperation(runner, std::move(operation), &VenueMarqueeSettings::decodeUpdate,
                                         std::move(cancel));
}

// An absent venue, an absent poster or a url that is not http(s) gives none rather than an error.
QCoro::Task<std::optional<QUrl>> VenueMarqueeOperations::safetyPoster(staffcore::StaffGraphQLRunning &runner,
                                                                      QString venueId,
                                                                      platform::CancellationToken cancel) {
    StaffOperation operation = VenueMarqueeSettings::safetyPoster(venueId);
    co_return co_await runStaffOperation(runner, std::move(operation), &VenueMarqueeSettings::decodeSafetyPoster,
                                         std::move(cancel));
}

QCoro::Task<std::vector<MarqueeSlide>> VenueMarqueeOperations::fetchSlides(QNetworkAccessManager &network,
                                                                           std::optional<QUrl> address,
                                                                           platform::CancellationToken token) {
    const QNetworkRequest request(address.value_or(MarqueeSlide::manifestURL()));
    const QByteArray method = QByteArrayLiteral("GET");
    const QByteArray noBody;
    const platform::HttpResponse response = co_await platform::send(network, request, method, noBody, token);
    // Only exactly 200 counts: a 204, a 304 or a 500 all end as notFound, and the body is then
    // never decoded.
    if (response.status != 200) {
        throw corvanta::CorvantaError::notFound();
    }
    co_return MarqueeSlide::decodeManifest(response.body);
}

} // namespace staffkit
