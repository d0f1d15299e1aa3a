#pragma once

#include "StaffKitServices/Money.h"
#include "StaffKitServices/NightInterval.h"
#include "StaffKitServices/SocialLinkInput.h"
#include "StaffKitServices/VenueEvent.h"
#include "StaffKitServices/VenuePingCount.h"
#include "platform/Json.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QString>
#include <QTimeZone>

#include <map>
#include <optional>
#include <vector>

namespace staffkit {

// An approximate count and the text the server made for it ("20+").
struct ApproximateCount {
    qint64 atLeast = 0;
    QString label;

    static ApproximateCount fromJson(const json::Value &value);
    friend bool operator==(const ApproximateCount &, const ApproximateCount &) = default;
};

// A venue's recent activity.
struct VenueActivity {
    ApproximateCount pinging;
    ApproximateCount hereLastHour;

    static VenueActivity fromJson(const json::Value &value);
    friend bool operator==(const VenueActivity &, const VenueActivity &) = default;
};

size_t qHash(const ApproximateCount &count, size_t seed = 0) noexcept;
size_t qHash(const VenueActivity &activity, size_t seed = 0) noexcept;

// One venue as the staff side and the display see it. Read from the server only; a full workspace
// comes from the workspace selection, a short one (the venue list) lacks tickets, ping, activity,
// upcoming events and most of the profile.
struct VenueWorkspace {
    struct Locale {
        std::optional<QString> id;
        std::optional<QString> name;

        static Locale fromJson(const json::Value &value);
        friend bool operator==(const Locale &, const Locale &) = default;
    };
    struct UpcomingEvents {
        std::vector<VenueEvent> upcoming; // "upcoming" → "nodes", required

        static UpcomingEvents fromJson(const json::Value &value);
        friend bool operator==(const UpcomingEvents &, const UpcomingEvents &) = default;
    };
    // The door's current night.
    struct Door {
        QString night; // yyyy-MM-dd
        qint64 paidCount = 0;
        qint64 checkedInCount = 0;
        std::optional<Money> gross;

        static Door fromJson(const json::Value &value);
        friend bool operator==(const Door &, const Door &) = default;
    };
    // The venue's cover-charge and door settings.
    struct Cover {
        bool canWorkDoor = false; // whether the signed-in staff member may work this venue's door
        std::optional<QString> timeZone; // a time-zone database identifier
        std::optional<QString> from;
        std::optional<QString> until;
        std::optional<Door> door;

        static Cover fromJson(const json::Value &value);
        friend bool operator==(const Cover &, const Cover &) = default;
    };
    struct Tickets {
        std::optional<Cover> cover;

        static Tickets fromJson(const json::Value &value);
        friend bool operator==(const Tickets &, const Tickets &) = default;
    };
    using PingCount = VenuePingCount;
    struct SocialLink {
        QString provider; // "instagram", "tiktok", …
        QString handle;
        std::optional<QString> url;

        static SocialLink fromJson(const json::Value &value);
        friend bool operator==(const SocialLink &, const SocialLink &) = default;
    };
    struct Profile {
        std::optional<QString> address;
        std::optional<QString> phone;
        std::optional<QString> website;
        std::optional<std::vector<SocialLink>> socialLinks; // a nodes connection

        static Profile fromJson(const json::Value &value);
        friend bool operator==(const Profile &, const Profile &) = default;
    };

    QString id;
    std::optional<QString> name;
    std::optional<QString> description;
    std::optional<QString> point; // the location point as the server writes it
    std::optional<QString> photoUrl;
    Locale locale; // required
    std::optional<UpcomingEvents> upcomingEvents;
    std::optional<Tickets> tickets;
    std::optional<PingCount> ping;
    std::optional<Profile> profile;
    std::optional<QString> bannerUrl;
    std::optional<VenueActivity> activity;

    static VenueWorkspace fromJson(const json::Value &value);

    // The fields that fill a whole workspace (with the upcoming events), built once.
    static const QString &selection();
    // The fields of the venue list: no tickets, ping, activity, events, phone, website or links.
    static const QString &shortSelection();
    // The fields an upcoming event is read from.
    static const QString &eventSelection();

    // ---- readings
    std::vector<VenueEvent> upcoming() const;
    bool isDetailed() const { return upcomingEvents.has_value(); }
    std::optional<Cover> cover() const;
    bool canWorkDoor() const;
    std::optional<QString> coverTimeZone() const;
    std::optional<QString> coverFrom() const;
    std::optional<QString> coverUntil() const;
    std::optional<Door> door() const;
    std::optional<qint64> pingCount() const;
    std::optional<QString> address() const;
    std::optional<QString> phone() const;
    std::optional<QString> website() const;
    std::optional<std::vector<SocialLink>> socialLinks() const;
    // The handle of the first link of exactly that provider.
    std::optional<QString> instagram() const;
    std::optional<QString> tiktok() const;
    // The links to save after the staff member entered `edits` (provider key to entered text):
    // other providers' links stay; an edited provider gets its trimmed text, or no link when empty.
    std::vector<SocialLinkInput> socialLinksReplacing(const std::map<QString, QString> &edits) const;

    // ---- the venue's night
    // The cover settings' zone when the time-zone database knows it, else the system's zone.
    QTimeZone zone() const;
    // From 06:00 on the door's night when the door has one; otherwise the night that `now` falls
    // in (between midnight and 06:00 that is still the one that began the previous morning).
    NightInterval tonight(const QDateTime &now = QDateTime::currentDateTimeUtc()) const;
    // Whether the event starts in tonight's night, or began earlier and has not ended yet.
    bool isTonight(const VenueEvent &event, const QDateTime &now = QDateTime::currentDateTimeUtc()) const;

    friend bool operator==(const VenueWorkspace &, const VenueWorkspace &) = default;
};

} // namespace staffkit
