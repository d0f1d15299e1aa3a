#pragma once

#include "StaffKitServices/VenueEvent.h"
#include "platform/Json.h"

#include <QHashFunctions>
#include <QJsonObject>
#include <QLocale>
#include <QString>

#include <optional>
#include <vector>

namespace staffkit {

// One entry of a venue night's lineup: an act or an intermission, with its people, timing, status
// and the song request behind a singer's slot.
//
// Reading is lenient where the server's enumerations and nested extras may move ahead of this
// build: an unknown kind or start timing falls back to its default, an unknown status, event or
// song request is left out, while the entry itself still reads. Everything else is strict.
struct VenueAppearance {
    using Person = VenueEvent::Person;

    enum class Kind { Act, Intermission };
    enum class StartTiming { Hard, Soft, None };
    enum class EndTiming { Time, Close, Advance };
    enum class Status { Upcoming, On, Done };

    // An open set: any text the server sends is kept as it came.
    struct Role {
        QString rawValue;

        static const Role host;
        static const Role dj;
        static const Role performer;
        static const Role mc;
        static const Role singer;
        // The roles a staff member picks from: HOST, DJ, PERFORMER, MC (a singer comes from karaoke).
        static const std::vector<Role> &choices();

        friend bool operator==(const Role &, const Role &) = default;
    };

    struct SongRequest {
        // An open set, like Role.
        struct State {
            QString rawValue;

            static const State queued;
            static const State up;
            static const State done;
            static const State skipped;
            static const State withdrawn;

            friend bool operator==(const State &, const State &) = default;
        };

        QString id;
        QString title;
        std::optional<QString> artist;
        std::optional<QString> singer;
        std::optional<QString> note;
        State state;
        std::optional<QString> requesterName;

        // "Title · Artist", leaving out whichever is empty.
        QString song() const;

        static SongRequest fromJson(const json::Value &value);
        // Absent optional fields are left out.
        QJsonObject toJson() const;
        friend bool operator==(const SongRequest &, const SongRequest &) = default;
    };

    // The event an entry belongs to.
    struct Event {
        QString id;
        std::optional<QString> name;
        std::optional<QString> startAt; // ISO 8601, as the server sends it

        static Event fromJson(const json::Value &value);
        QJsonObject toJson() const;
        friend bool operator==(const Event &, const Event &) = default;
    };

    QString id;
    Kind kind = Kind::Act;
    std::optional<Role> role;
    std::optional<QString> startsAt;
    std::optional<QString> endsAt;
    std::optional<Person> person;
    std::vector<Person> people;
    std::optional<QString> title;
    qint64 position = 0;
    std::optional<Event> event;
    StartTiming startTiming = StartTiming::Hard;
    EndTiming endTiming = EndTiming::Close;
    std::optional<Status> status; // read from the key "state"
    std::optional<QString> wentOnAt;
    std::optional<QString> cameOffAt;
    std::optional<SongRequest> songRequest;

    VenueAppearance() = default;
    // Every field in declaration order. Without `people`, the list holds `person` when one is given;
    // without `endTiming`, it is TIME when the entry has an end and CLOSE otherwise.
    VenueAppearance(QString id, Kind kind, std::optional<Role> role, std::optional<QString> startsAt,
                    std::optional<QString> endsAt, std::optional<Person> person,
                    std::optional<std::vector<Person>> people, std::optional<QString> title, qint64 position,
                    std::optional<Event> event, StartTiming startTiming, std::optional<EndTiming> endTiming,
                    std::optional<Status> status, std::optional<QString> wentOnAt, std::optional<QString> cameOffAt,
                    std::optional<SongRequest> songRequest);

    // The fields every query asks for an entry, on one line.
    static const QString &selection();

    static VenueAppearance fromJson(const json::Value &value);

    // The title; "Intermission"; the people's names as a list in the locale's words; the person's
    // name; or "Someone".
    QString displayName(const QLocale &locale = QLocale()) const;
    bool isIntermission() const { return kind == Kind::Intermission; }
    bool isSinger() const { return role && *role == Role::singer; }
    bool isHost() const { return kind == Kind::Act && role && (*role == Role::host || *role == Role::mc); }
    // Whether advancing the lineup may move past this entry before its time.
    bool isAdvanceable() const { return startTiming != StartTiming::Hard || endTiming == EndTiming::Advance; }

    // Raw texts, exactly as the server writes them.
    static QString rawValue(Kind kind);
    static QString rawValue(StartTiming timing);
    static QString rawValue(EndTiming timing);
    static QString rawValue(Status status);
    // None unless the text is exactly one of the raw values.
    static std::optional<Kind> kindFromRaw(const QString &raw);
    static std::optional<StartTiming> startTimingFromRaw(const QString &raw);
    static std::optional<EndTiming> endTimingFromRaw(const QString &raw);
    static std::optional<Status> statusFromRaw(const QString &raw);

    friend bool operator==(const VenueAppearance &, const VenueAppearance &) = default;
};

size_t qHash(const VenueAppearance::Role &role, size_t seed = 0) noexcept;
size_t qHash(const VenueAppearance::SongRequest::State &state, size_t seed = 0) noexcept;
size_t qHash(const VenueAppearance::SongRequest &request, size_t seed = 0) noexcept;
size_t qHash(const VenueAppearance::Event &event, size_t seed = 0) noexcept;
size_t qHash(const VenueAppearance &appearance, size_t seed = 0) noexcept;

// A list of names joined the way the locale writes "A, B, and C".
QString conjunctionList(const std::vector<QString> &items, const QLocale &locale = QLocale());

} // namespace staffkit
