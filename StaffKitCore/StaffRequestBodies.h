#pragma once

#include "AudienceCore/CorvantaConfiguration.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace staffcore {

// The JSON bodies the staff session sends itself. Optional members are left out when absent.
namespace StaffRequestBodies {

// POST /v1/token/instagram
QJsonObject instagramTicket(const QString &ticket, const QString &verifier, const std::optional<QString> &host,
                            const corvanta::DeviceDescription &device, bool connect);
// POST /v1/admin/review_login
QJsonObject reviewCode(const QString &code, const corvanta::DeviceDescription &device);
// POST /v1/admin/demo
QJsonObject demoVenue(bool reset);
// POST /v1/admin/choices, alongside the current sign-in
QJsonObject alongside(const QString &audienceId);
// POST /v1/venue-devices/redeem
QJsonObject redeem(const QString &code, const QString &identifier);

} // namespace StaffRequestBodies

} // namespace staffcore
