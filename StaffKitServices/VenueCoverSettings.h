#pragma once

#include "StaffKitServices/Money.h"
#include "platform/Json.h"

#include <QHashFunctions>
#include <QString>

#include <optional>

namespace staffkit {

// A venue's cover settings at the door. Only the charge of one night is here so far, as the night
// query reads it; the door's own settings join it with the door operations.
struct VenueCoverSettings {
    // The cover charge of one night.
    struct Charge {
        Money amount;
        Money total; // with fees
        bool payable = false;
        std::optional<QString> night; // yyyy-MM-dd
        std::optional<QString> from;
        std::optional<QString> until;
        std::optional<bool> override; // set for the night rather than by the venue's defaults

        // The fields a query asks for a charge.
        static const QString &selection();
        static Charge fromJson(const json::Value &value);
        friend bool operator==(const Charge &, const Charge &) = default;
    };
};

size_t qHash(const VenueCoverSettings::Charge &charge, size_t seed = 0) noexcept;

} // namespace staffkit
