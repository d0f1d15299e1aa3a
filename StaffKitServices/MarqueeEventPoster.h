#pragma once

#include "StaffKitServices/NightInterval.h"
#include "StaffKitServices/VenueEvent.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QTimeZone>

#include <optional>
#include <vector>

namespace staffkit {

// An upcoming event as a poster on the venue's screens.
struct MarqueeEventPoster {
    QString id;
    QString name;
    QString when;                // "Tonight · 9 PM"; empty when the start is unknown
    QString billing;             // "with A · B"; empty without names
    std::optional<QString> cover; // "Free" or "$15 cover"
    std::optional<QString> image; // always https
    QString link;

    static constexpr int horizonDays = 14;
    static constexpr int maxPosters = 6;
    static constexpr qint64 assumedLengthSeconds = 4 * 3600;

    MarqueeEventPoster() = default;
    // An image that is not https is dropped; no link means the event's page on the consumer site.
    MarqueeEventPoster(QString id, QString name, QString when, QString billing, std::optional<QString> cover,
                       std::optional<QString> image, std::optional<QString> link = std::nullopt);
    MarqueeEventPoster(const VenueEvent &event, const NightInterval &night, const QTimeZone &zone);

    static QString whenText(const std::optional<QDateTime> &start, const NightInterval &night, const QTimeZone &zone);
    static QString moneyText(qint64 cents);
    // The next events to advertise: not canceled, starting before the horizon, not yet over; the
    // earliest first, at most `maxPosters`.
    static std::vector<MarqueeEventPoster> posters(const std::vector<VenueEvent> &events, const NightInterval &night,
                                                   const QTimeZone &zone, const QDateTime &after);

    // "id", "name", "when", "billing", "link"; "cover" and "image" only when present.
    QJsonObject castDictionary() const;

    friend bool operator==(const MarqueeEventPoster &, const MarqueeEventPoster &) = default;
};

} // namespace staffkit
