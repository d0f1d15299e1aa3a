// Venue device sign-in: the device code, the device's session and its audience.
#include "AudienceManagementSession.h"

#include "StaffRequestBodies.h"

namespace staffcore {

using corvanta::APIRequest;
using corvanta::AudienceSession;
using corvanta::CorvantaError;
using corvanta::Credential;

namespace {
// The redeem answer is a credential that also holds the device's session under "venue_device".
struct RedeemAnswer {
    VenueDeviceSession device;
    static RedeemAnswer fromJson(const json::Value &value) {
        return RedeemAnswer{value.object().get<VenueDeviceSession>(QStringLiteral("venue_device"))};
    }
};
} // namespace

QCoro::Task<bool> AudienceManagementSession::venueDevicesAvailable() {
    co_return co_await enabledWithRetries(QStringLiteral("/v1/venue-devices/status"));
}

bool AudienceManagementSession::isVenueDevice() const {
    const auto stored = storedCredential();
    return stored && stored->venueDeviceId;
}

QCoro::Task<VenueDeviceSession> AudienceManagementSession::redeemVenueCode(QString code, QString identifier) {
    const QPointer<AudienceManagementSession> self(this);
    const QByteArray body = json::write(StaffRequestBodies::redeem(code, identifier));
    APIRequest request{QStringLiteral("POST"), QStringLiteral("/v1/venue-devices/redeem"), {}, body, false, {}};
    const QByteArray answer = co_await send(std::move(request), true);
    // Both readings must succeed before anything is stored.
    const VenueDeviceSession device = AudienceSession::decode<RedeemAnswer>(answer).device;
    const Credential credential = AudienceSession::decode<Credential>(answer);
    ensureAlive(self);
    // The credential is stored before the client is rebuilt, and the client rebuilt before the
    // caller sees the session.
    self->m_client->storeCredential(credential, "a venue device code");
    self->adoptDeviceAudience(device);
    co_return device;
}

QCoro::Task<VenueDeviceSession> AudienceManagementSession::venueDeviceSession() {
    const QPointer<AudienceManagementSession> self(this);
    APIRequest request{QStringLiteral("GET"), QStringLiteral("/v1/venue-devices/session"), {}, std::nullopt, true, {}};
    const QByteArray answer = co_await send(std::move(request), true);
    const VenueDeviceSession device = AudienceSession::decode<VenueDeviceSession>(answer);
    ensureAlive(self);
    self->adoptDeviceAudience(device);
    co_return device;
}

void AudienceManagementSession::adoptDeviceAudience(const VenueDeviceSession &session) {
    m_client = makeClient(session.audience.id);
    m_deviceSession = session;
}

std::optional<VenueDeviceSession> AudienceManagementSession::currentDeviceSession() const {
    if (!m_deviceSession || !isVenueDevice()) {
        return std::nullopt;
    }
    return m_deviceSession;
}

} // namespace staffcore
