#pragma once

#include "StaffKitServices/EventPlace.h"
#include "StaffKitServices/StaffEventTag.h"
#include "StaffKitServices/StaffKaraokeNight.h"
#include "StaffKitServices/VenuePingCount.h"
#include "platform/Json.h"

#include <QString>

#include <optional>
#include <vector>

namespace staffkit {

// One event of a venue, as the staff side and the display see it: its tags, karaoke night, place,
// tickets and cover, lineup, series link, ping count and RSVP counts. Times and dates stay the
// server's texts.
struct VenueEvent {
    struct Person {
        QString id;
        std::optional<QString> name;
        std::optional<QString> avatarUrl;

        // "id" is required.
        static Person fromJson(const json::Value &value);
        friend bool operator==(const Person &, const Person &) = default;
    };
    struct Cover {
        std::optional<qint64> cents; // the cover charge in cents
        static Cover fromJson(const json::Value &value);
        friend bool operator==(const Cover &, const Cover &) = default;
    };
    struct Tickets {
        std::optional<QString> url;
        std::optional<Cover> cover;
        static Tickets fromJson(const json::Value &value);
        friend bool operator==(const Tickets &, const Tickets &) = default;
    };
    struct Lineup {
        std::vector<Person> lineup; // "people" → "lineup" → "nodes", both required
        static Lineup fromJson(const json::Value &value);
        friend bool operator==(const Lineup &, const Lineup &) = default;
    };
    // The series an event belongs to.
    struct Series {
        QString id;
        QString name;
        static Series fromJson(const json::Value &value);
        friend bool operator==(const Series &, const Series &) = default;
    };
    struct RSVPCounts {
        qint64 going = 0;
        qint64 interested = 0;
        static RSVPCounts fromJson(const json::Value &value);
        friend bool operator==(const RSVPCounts &, const RSVPCounts &) = default;
    };
    struct RSVP {
        std::optional<RSVPCounts> counts;
        static RSVP fromJson(const json::Value &value);
        friend bool operator==(const RSVP &, const RSVP &) = default;
    };
    using PingCount = VenuePingCount;

    std::optional<StaffKaraokeNight> karaoke;
    std::optional<std::vector<StaffEventTag>> tags;
    QString id;
    std::optional<QString> name;
    std::optional<QString> description;
    std::optional<QString> startAt; // ISO 8601, as the server sends it
    std::optional<QString> endAt;
    bool isCanceled = false;
    std::optional<EventPlace> venue;
    std::optional<Tickets> tickets;
    std::optional<QString> bannerUrl;
    std::optional<Lineup> lineup; // read from "people"
    std::optional<Series> eventSeries;
    bool seriesOverride = false;
    std::optional<bool> isFeatured;
    std::optional<QString> occurrenceOn; // a date
    std::optional<PingCount> ping;
    std::optional<RSVP> rsvp;

    // Required: "id", "isCanceled", "seriesOverride"; a present "people" needs its "lineup".
    static VenueEvent fromJson(const json::Value &value);
    friend bool operator==(const VenueEvent &, const VenueEvent &) = default;

    // The fields every event operation asks for. It asks only for the place's name.
    static const QString &selection();

    std::vector<Person> people() const { return lineup ? lineup->lineup : std::vector<Person>{}; }
    std::optional<QString> ticketsUrl() const { return tickets ? tickets->url : std::nullopt; }
    std::optional<Cover> cover() const { return tickets ? tickets->cover : std::nullopt; }
    std::optional<qint64> coverCents() const {
        const auto c = cover();
        return c ? c->cents : std::nullopt;
    }
    std::optional<qint64> pingCount() const { return ping ? ping->count : std::nullopt; }
    std::optional<RSVPCounts> rsvpCounts() const { return rsvp ? rsvp->counts : std::nullopt; }
};

} // namespace staffkit
