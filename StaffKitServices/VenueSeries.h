#pragma once

#include "StaffKitServices/StaffEventTag.h"
#include "StaffKitServices/VenueEvent.h"
#include "platform/Json.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace staffkit {

// An event's or a series' tickets link.
struct TicketsLink {
    std::optional<QString> url;
    static TicketsLink fromJson(const json::Value &value);
    friend bool operator==(const TicketsLink &, const TicketsLink &) = default;
};

// A recurring series of events: its rule, schedule, hosts and the events made from it.
struct VenueSeries {
    struct People {
        std::vector<VenueEvent::Person> hosts; // "hosts" → "nodes", both required
        static People fromJson(const json::Value &value);
        friend bool operator==(const People &, const People &) = default;
    };

    std::optional<bool> karaoke;
    std::optional<QString> karaokeSessionCode;
    std::optional<std::vector<StaffEventTag>> tags;
    QString id;
    QString name;
    std::optional<QString> description;
    QString rrule;                         // the recurrence rule
    std::optional<QString> recurrenceText; // the rule in words, as the server sends it
    QString startsOn;                      // a date
    QString startTime;                     // a time of day
    QString timeZone;                      // an IANA identifier
    std::optional<qint64> durationMinutes;
    std::optional<TicketsLink> tickets;
    QStringList skippedDates;
    QStringList upcomingStarts; // the next start times
    std::vector<VenueEvent> events;
    std::optional<QString> bannerUrl;
    std::optional<People> people;
    std::optional<QString> generatedThrough; // a date

    // Required: "id", "name", "rrule", "startsOn", "startTime", "timeZone", "skippedDates",
    // "upcomingStarts" and "events".
    static VenueSeries fromJson(const json::Value &value);
    friend bool operator==(const VenueSeries &, const VenueSeries &) = default;

    // How many upcoming starts the selection asks for.
    static constexpr int upcomingStartCount = 8;
    // The fields every series operation asks for, its events with the event selection.
    static const QString &selection();

    // None when the series has no "people" at all (not an empty list).
    std::optional<std::vector<VenueEvent::Person>> hosts() const;
};

} // namespace staffkit
