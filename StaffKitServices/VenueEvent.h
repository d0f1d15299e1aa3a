#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace staffkit {

// One event of a venue, as the staff side and the display see it. Only the fields that playlists
// and posters read are here so far; the rest of the record (tags, karaoke night, place, series
// link, ping and RSVP counts) and its decoding from the event selection join it with the event and
// series operations.
struct VenueEvent {
    struct Person {
        QString id;
        std::optional<QString> name;
        std::optional<QString> avatarUrl;
        friend bool operator==(const Person &, const Person &) = default;
    };
    struct Cover {
        std::optional<qint64> cents; // the cover charge in cents
        friend bool operator==(const Cover &, const Cover &) = default;
    };
    struct Tickets {
        std::optional<QString> url;
        std::optional<Cover> cover;
        friend bool operator==(const Tickets &, const Tickets &) = default;
    };
    struct Lineup {
        std::vector<Person> lineup; // "people" → "lineup" → "nodes"
        friend bool operator==(const Lineup &, const Lineup &) = default;
    };

    QString id;
    std::optional<QString> name;
    std::optional<QString> startAt; // ISO 8601, as the server sends it
    std::optional<QString> endAt;
    bool isCanceled = false;
    std::optional<Tickets> tickets;
    std::optional<QString> bannerUrl;
    std::optional<Lineup> lineup;

    std::vector<Person> people() const { return lineup ? lineup->lineup : std::vector<Person>{}; }
    std::optional<QString> ticketsUrl() const { return tickets ? tickets->url : std::nullopt; }
    std::optional<Cover> cover() const { return tickets ? tickets->cover : std::nullopt; }
    std::optional<qint64> coverCents() const {
        const auto c = cover();
        return c ? c->cents : std::nullopt;
    }

    friend bool operator==(const VenueEvent &, const VenueEvent &) = default;
};

} // namespace staffkit
