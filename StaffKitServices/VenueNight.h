#pragma once

#include "StaffKitServices/VenueAppearance.h"
#include "StaffKitServices/VenueCoverSettings.h"
#include "platform/Json.h"

#include <QHashFunctions>
#include <QString>

#include <optional>
#include <vector>

namespace staffkit {

// The cover settings of one night.
struct VenueCoverNight {
    QString night; // yyyy-MM-dd
    std::optional<qint64> coverCents;
    std::optional<QString> from;
    std::optional<QString> until;

    static VenueCoverNight fromJson(const json::Value &value);
    friend bool operator==(const VenueCoverNight &, const VenueCoverNight &) = default;
};

size_t qHash(const VenueCoverNight &night, size_t seed = 0) noexcept;

// A venue's night as the night query answers it: the cover and its nights, the lineup, who is on
// now, the running order, and who is on stage and up next.
struct VenueNight {
    struct Cover {
        std::optional<VenueCoverSettings::Charge> charge;
        std::vector<VenueCoverNight> nights; // required

        static Cover fromJson(const json::Value &value);
    };
    struct Tickets {
        std::optional<Cover> cover;

        static Tickets fromJson(const json::Value &value);
    };
    struct People {
        std::vector<VenueAppearance> lineup;                     // required
        std::vector<VenueAppearance> onNow;                      // required
        std::optional<std::vector<VenueAppearance>> runningOrder; // absent: the lineup stands in
        std::optional<VenueAppearance> onStage;
        std::optional<VenueAppearance> upNext;

        static People fromJson(const json::Value &value);
    };

    std::optional<Tickets> tickets;
    std::optional<People> people;

    static VenueNight fromJson(const json::Value &value);

    std::optional<Cover> cover() const;
    std::optional<VenueCoverSettings::Charge> coverCharge() const;
    std::vector<VenueCoverNight> coverNights() const;
    std::vector<VenueAppearance> lineup() const;
    std::vector<VenueAppearance> onNow() const;
    // The running order when the server sent one (even an empty one), else the lineup.
    std::vector<VenueAppearance> runningOrder() const;
    std::optional<VenueAppearance> onStage() const;
    std::optional<VenueAppearance> upNext() const;
    // The cover night of the charged night: the first with the charge's date.
    std::optional<VenueCoverNight> coverNight() const;
    std::optional<VenueCoverNight> coverNight(const QString &night) const;
};

} // namespace staffkit
