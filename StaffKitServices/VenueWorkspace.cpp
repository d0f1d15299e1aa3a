/*
 * Reads a venue workspace: its activity counts, cover and door settings, profile and social links,
 * and upcoming events. It also holds the full and short selection texts those readers expect. The
 * accessors collapse chains of nested optionals into one optional, so a missing link anywhere in
 * the chain reads as absent. socialLinksReplacing turns the current links and a set of
 * per-provider edits into inputs through SocialLinkInput::merge.
 */
#include "StaffKitServices/VenueWorkspace.h"

#include "StaffKitServices/VenueRecordReading.h"

namespace staffkit {

namespace {

// Returns the handle of the first link whose provider matches exactly, ignoring any later
// duplicates. It gives std::nullopt when there is no list or no match.
std::optional<QString> firstHandle(const std::optional<std::vector<VenueWorkspace::SocialLink>> &links,
                                   const QString &provider) {
    if (!links) {
        return std::nullopt;
    }
    for (const auto &link : *links) {
        if (link.provider == provider) {
            return link.handle;
        }
    }
    return std::nullopt;
}

} // namespace

// ---- activity

ApproximateCount ApproximateCount::fromJson(const json::Value &value) {
    // Both "atLeast" and "label" must be present.
    const auto object = value.object();
    return ApproximateCount{object.get<qint64>(QStringLiteral("atLeast")), object.get<QString>(QStringLiteral("label"))};
}

// Both counts must be present.
VenueActivity VenueActivity::fromJson(const json::Value &value) {
    const auto object = value.object();
    return VenueActivity{object.get<ApproximateCount>(QStringLiteral("pinging")),
                         object.get<ApproximateCount>(QStringLiteral("hereLastHour"))};
}

size_t qHash(const ApproximateCount &count, size_t seed) noexcept {
    // Covers both fields operator== compares.
    return qHashMulti(seed, count.atLeast, count.label);
}

size_t qHash(const VenueActivity &activity, size_t seed) noexcept {
    return qHashMulti(seed, activity.pinging, activity.hereLastHour);
}

// ---- nested records

VenueWorkspace::Locale VenueWorkspace::Locale::fromJson(const json::Value &value) {
    const auto object = value.object();
    // Both fields are optional, although the workspace itself requires "locale".
    return Locale{object.getOptional<QString>(QStringLiteral("id")), object.getOptional<QString>(QStringLiteral("name"))};
}

VenueWorkspace::UpcomingEvents VenueWorkspace::UpcomingEvents::fromJson(const json::Value &value) {
    // "upcoming" and "nodes" must be present; each node is read as a VenueEvent.
    const auto list = value.object().required(QStringLiteral("upcoming")).object().required(QStringLiteral("nodes")).array();
    return UpcomingEvents{list.list<VenueEvent>()};
}

VenueWorkspace::Door VenueWorkspace::Door::fromJson(const json::Value &value) {
    const auto object = value.object();
    // "night" and both counts must be present; only "gross" may be missing or null.
    return Door{
        object.get<QString>(QStringLiteral("night")),
        object.get<qint64>(QStringLiteral("paidCount")),
        object.get<qint64>(QStringLiteral("checkedInCount")),
        object.getOptional<Money>(QStringLiteral("gross")),
    };
}

VenueWorkspace::Cover VenueWorkspace::Cover::fromJson(const json::Value &value) {
    const auto object = value.object();
    // Only "canWorkDoor" must be present.
    return Cover{
        object.get<bool>(QStringLiteral("canWorkDoor")),
        object.getOptional<QString>(QStringLiteral("timeZone")),
        object.getOptional<QString>(QStringLiteral("from")),
        object.getOptional<QString>(QStringLiteral("until")),
        object.getOptional<Door>(QStringLiteral("door")),
    };
}

VenueWorkspace::Tickets VenueWorkspace::Tickets::fromJson(const json::Value &value) {
    return Tickets{value.object().getOptional<Cover>(QStringLiteral("cover"))};
}

VenueWorkspace::SocialLink VenueWorkspace::SocialLink::fromJson(const json::Value &value) {
    const auto object = value.object();
    // "provider" and "handle" must be present; "url" is optional.
    return SocialLink{
        object.get<QString>(QStringLiteral("provider")),
        object.get<QString>(QStringLiteral("handle")),
        object.getOptional<QString>(QStringLiteral("url")),
    };
}

VenueWorkspace::Profile VenueWorkspace::Profile::fromJson(const json::Value &value) {
    const auto object = value.object();
    // A missing or null "socialLinks" becomes std::nullopt, but a present one must carry "nodes".
    return Profile{
        object.getOptional<QString>(QStringLiteral("address")),
        object.getOptional<QString>(QStringLiteral("phone")),
        object.getOptional<QString>(QStringLiteral("website")),
        venuejson::optionalNodes<SocialLink>(object, QStringLiteral("socialLinks")),
    };
}

VenueWorkspace VenueWorkspace::fromJson(const json::Value &value) {
    const auto object = value.object();
    VenueWorkspace workspace;
    // Only "id" and "locale" must be present, so a record read with shortSelection still parses.
    workspace.id = object.get<QString>(QStringLiteral("id"));
    workspace.name = object.getOptional<QString>(QStringLiteral("name"));
    workspace.description = object.getOptional<QString>(QStringLiteral("description"));
    workspace.point = object.getOptional<QString>(QStringLiteral("point"));
    workspace.photoUrl = object.getOptional<QString>(QStringLiteral("photoUrl"));
    workspace.locale = object.get<Locale>(QStringLiteral("locale"));
    workspace.upcomingEvents = object.getOptional<UpcomingEvents>(QStringLiteral("upcomingEvents"));
    workspace.tickets = object.getOptional<Tickets>(QStringLiteral("tickets"));
    workspace.ping = object.getOptional<PingCount>(QStringLiteral("ping"));
    workspace.profile = object.getOptional<Profile>(QStringLiteral("profile"));
    workspace.bannerUrl = object.getOptional<QString>(QStringLiteral("bannerUrl"));
    workspace.activity = object.getOptional<VenueActivity>(QStringLiteral("activity"));
    return workspace;
}

// ---- selections

const QString &VenueWorkspace::eventSelection() {
    // Delegates so the workspace's upcoming events request the same fields as every other
    // VenueEvent read.
    return VenueEvent::selection();
}

// The alias "upcomingEvents: events" makes the answer key match the one fromJson reads into
// upcomingEvents.
const QString &VenueWorkspace::selection() {
    // A function-local static: made once, safe against concurrent first use.
    static const QString text =
        QStringLiteral(
            "id name description point photoUrl locale { id name }\n"
            "tickets { cover { canWorkDoor timeZone from until door { night paidCount checkedInCount gross { cents currency } } } }\n"
            "ping { count } bannerUrl profile { address phone website socialLinks { nodes { provider handle url } } }\n"
            "activity { pinging { atLeast label } hereLastHour { atLeast label } }\n"
            "upcomingEvents: events { upcoming { nodes { ") +
        eventSelection() + QStringLiteral(" } } }");
    return text;
}

const QString &VenueWorkspace::shortSelection() {
    // A record read from this text has tickets, ping, activity and upcomingEvents unset, and its
    // profile holds only an address.
    static const QString text =
        QStringLiteral("id name description point photoUrl bannerUrl locale { id name } profile { address }");
    return text;
}

// ---- readings

std::vector<VenueEvent> VenueWorkspace::upcoming() const {
    // Gives an empty list when upcomingEvents is unset, so absent and empty look the same to
    // callers.
    return upcomingEvents ? upcomingEvents->upcoming : std::vector<VenueEvent>{};
}

std::optional<VenueWorkspace::Cover> VenueWorkspace::cover() const {
    // std::nullopt whether tickets or its cover is missing.
    return tickets ? tickets->cover : std::nullopt;
}

bool VenueWorkspace::canWorkDoor() const {
    const auto settings = cover();
    // False whenever there is no cover record.
    return settings && settings->canWorkDoor;
}

std::optional<QString> VenueWorkspace::coverTimeZone() const {
    const auto settings = cover();
    return settings ? settings->timeZone : std::nullopt;
}

std::optional<QString> VenueWorkspace::coverFrom() const {
    const auto settings = cover();
    return settings ? settings->from : std::nullopt;
}

std::optional<QString> VenueWorkspace::coverUntil() const {
    const auto settings = cover();
    return settings ? settings->until : std::nullopt;
}

std::optional<VenueWorkspace::Door> VenueWorkspace::door() const {
    const auto settings = cover();
    return settings ? settings->door : std::nullopt;
}

std::optional<qint64> VenueWorkspace::pingCount() const {
    // std::nullopt whether ping or its count is missing.
    return ping ? ping->count : std::nullopt;
}

std::optional<QString> VenueWorkspace::address() const {
    return profile ? profile->address : std::nullopt;
}

std::optional<QString> VenueWorkspace::phone() const {
    return profile ? profile->phone : std::nullopt;
}

std::optional<QString> VenueWorkspace::website() const {
    return profile ? profile->website : std::nullopt;
}

std::optional<std::vector<VenueWorkspace::SocialLink>> VenueWorkspace::socialLinks() const {
    return profile ? profile->socialLinks : std::nullopt;
}

std::optional<QString> VenueWorkspace::instagram() const {
    // The provider must be exactly "instagram"; the comparison is case-sensitive.
    return firstHandle(socialLinks(), QStringLiteral("instagram"));
}

std::optional<QString> VenueWorkspace::tiktok() const {
    // Same exact, case-sensitive match, for "tiktok".
    return firstHandle(socialLinks(), QStringLiteral("tiktok"));
}

std::vector<SocialLinkInput> VenueWorkspace::socialLinksReplacing(const std::map<QString, QString> &edits) const {
    std::vector<SocialLinkInput> current;
    // With no profile or no link list, current is empty. Otherwise links keep their order and lose
    // their urls.
    for (const auto &link : socialLinks().value_or(std::vector<SocialLink>{})) {
        current.push_back(SocialLinkInput{link.provider, link.handle});
    }
    std::map<QString, QStringList> entered;
    // The map holds one text per provider, and each becomes a one-element list.
    for (const auto &[provider, text] : edits) {
        entered.emplace(provider, QStringList{text});
    }
    return SocialLinkInput::merge(current, entered);
}

} // namespace staffkit
