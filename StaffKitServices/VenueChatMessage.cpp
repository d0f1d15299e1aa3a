/*
 * Reads chat messages, their prompt and shared event, message pages and bans from the server's
 * JSON, and answers the questions the chat code asks of a message. Each fromJson reads required
 * keys with get and optional ones with getOptional or getOr, so nested types decode through the
 * same calls. The time checks parse the ISO 8601 texts through CivilDate and, when a text does not
 * parse, fall back to clearing or keeping the message. The selection strings name the fields these
 * readers expect.
 */
#include "StaffKitServices/VenueChatMessage.h"

#include "StaffKitServices/CivilDate.h"
#include "StaffKitServices/VenueRecordReading.h"

namespace staffkit {

namespace {

// Matched at the end of a title and cut off by aiHostName; the leading space is part of the match.
const QString aiHostSuffix = QStringLiteral(" (AI host)");

} // namespace

// ---- ChatPromptFrame

ChatPromptFrame ChatPromptFrame::fromJson(const json::Value &value) {
    const auto object = value.object();
    ChatPromptFrame frame;
    frame.id = object.get<QString>(QStringLiteral("id"));
    frame.kind = object.get<QString>(QStringLiteral("kind"));
    frame.text = object.get<QString>(QStringLiteral("text"));
    frame.answer = object.getOptional<QString>(QStringLiteral("answer"));
    frame.revealAt = object.getOptional<QString>(QStringLiteral("revealAt"));
    frame.shownAs = object.getOptional<QString>(QStringLiteral("shownAs"));
    frame.number = object.getOptional<qint64>(QStringLiteral("number"));
    frame.total = object.getOptional<qint64>(QStringLiteral("total"));
    frame.nextAt = object.getOptional<QString>(QStringLiteral("nextAt"));
    return frame;
}

// Both numbers must be present and positive: number 2 with total 5 reads "2 of 5", and number 0
// gives none. The shown total is the larger of the two.
std::optional<QString> ChatPromptFrame::progressText() const {
    if (!number || !total || *number <= 0 || *total <= 0) {
        return std::nullopt;
    }
    return QString::number(*number) + QStringLiteral(" of ") + QString::number(std::max(*number, *total));
}

// Cards drop the progress suffix, but trivia keeps it even when shown as a card, since the TRIVIA
// check comes first.
QString ChatPromptFrame::heading() const {
    const auto progress = progressText();
    const QString suffix = progress ? QStringLiteral(" \u00b7 ") + *progress : QString();
    if (kind == QStringLiteral("TRIVIA")) {
        return QStringLiteral("Trivia") + suffix;
    }
    if (isCard()) {
        return QStringLiteral("Prompt");
    }
    return QStringLiteral("Tonight's prompt") + suffix;
}

// Every field that operator== compares is hashed, so equal frames hash alike.
size_t qHash(const ChatPromptFrame &frame, size_t seed) noexcept {
    seed = qHashMulti(seed, frame.id, frame.kind, frame.text);
    seed = venuejson::hashOptional(seed, frame.answer);
    seed = venuejson::hashOptional(seed, frame.revealAt);
    seed = venuejson::hashOptional(seed, frame.shownAs);
    seed = venuejson::hashOptional(seed, frame.number);
    seed = venuejson::hashOptional(seed, frame.total);
    return venuejson::hashOptional(seed, frame.nextAt);
}

// ---- SharedChatEvent

SharedChatEvent SharedChatEvent::fromJson(const json::Value &value) {
    const auto object = value.object();
    SharedChatEvent event;
    event.id = object.get<QString>(QStringLiteral("id"));
    event.name = object.getOptional<QString>(QStringLiteral("name"));
    event.startAt = object.getOptional<QString>(QStringLiteral("startAt"));
    event.endAt = object.getOptional<QString>(QStringLiteral("endAt"));
    // Only the place's name is kept; without a "venue" key venueName stays empty.
    if (const auto place = object.getOptional<EventPlace>(QStringLiteral("venue"))) {
        event.venueName = place->name;
    }
    event.bannerUrl = object.getOptional<QString>(QStringLiteral("bannerUrl"));
    return event;
}

// ---- VenueChatMessage

VenueChatMessage VenueChatMessage::fromJson(const json::Value &value) {
    const auto object = value.object();
    VenueChatMessage m;
    // Read in a fixed order, so that the first failing key is always the one reported.
    m.id = object.get<QString>(QStringLiteral("id"));
    m.message = object.get<QString>(QStringLiteral("message"));
    m.body = object.getOptional<QString>(QStringLiteral("body"));
    m.avatarUrl = object.getOptional<QString>(QStringLiteral("avatarUrl"));
    m.presence = object.getOptional<QString>(QStringLiteral("presence"));
    m.endsAt = object.getOptional<QString>(QStringLiteral("endsAt"));
    m.event = object.getOptional<SharedChatEvent>(QStringLiteral("event"));
    m.name = object.getOptional<QString>(QStringLiteral("name"));
    m.sentAt = object.get<QString>(QStringLiteral("sentAt"));
    m.userId = object.get<QString>(QStringLiteral("userId"));
    m.role = object.getOptional<QString>(QStringLiteral("role"));
    m.kind = object.get<QString>(QStringLiteral("kind"));
    m.title = object.getOptional<QString>(QStringLiteral("title"));
    m.photoUrl = object.getOptional<QString>(QStringLiteral("photoUrl"));
    m.pinned = object.get<bool>(QStringLiteral("pinned"));
    m.postedAsVenue = object.get<bool>(QStringLiteral("postedAsVenue"));
    // automatic and postedAsPerson fall back to false; postedAsPerson is only selected with
    // personSelection.
    m.automatic = object.getOr<bool>(QStringLiteral("automatic"), false);
    m.member = object.getOptional<AudienceChatMember>(QStringLiteral("member"));
    m.postedAsPerson = object.getOr<bool>(QStringLiteral("postedAsPerson"), false);
    // "person" is present only with personSelection; when present, its "id" is required.
    if (const auto person = object.optional(QStringLiteral("person"))) {
        m.personId = person->object().get<QString>(QStringLiteral("id"));
    }
    m.prompt = object.getOptional<ChatPromptFrame>(QStringLiteral("prompt"));
    m.promptId = object.getOptional<QString>(QStringLiteral("promptId"));
    // A prompt counts as posted by the audience unless the server says otherwise.
    m.postedAsAudience = object.getOr<bool>(QStringLiteral("postedAsAudience"), m.kind == QStringLiteral("PROMPT"));
    return m;
}

bool VenueChatMessage::isPromptAnswer() const {
    return promptId.has_value() && kind == QStringLiteral("TEXT");
}

bool VenueChatMessage::isAIHostAnnouncement() const {
    // The title must exist: a venue announcement titled "Quiz (AI host)" qualifies, and aiHostName
    // then gives "Quiz".
    return kind == QStringLiteral("ANNOUNCEMENT") && postedAsVenue && title && title->endsWith(aiHostSuffix);
}

std::optional<QString> VenueChatMessage::aiHostName() const {
    if (!isAIHostAnnouncement()) {
        return std::nullopt;
    }
    // Removes exactly the suffix's length, which isAIHostAnnouncement has just confirmed is there.
    return title->chopped(aiHostSuffix.size());
}

// Equal times count as at or before, so a clearing also removes a message sent at the cleared time
// itself.
bool VenueChatMessage::sentAtOrBefore(const QString &before) const {
    const auto limit = CivilDate::iso8601Date(before);
    if (!limit) {
        return true;
    }
    const auto sent = CivilDate::iso8601Date(sentAt);
    if (!sent) {
        return true;
    }
    return *sent <= *limit;
}

// The expiry rule is strict: a message sent exactly at expiresBefore stays, unlike the inclusive
// check in sentAtOrBefore. An absent or unreadable expiresBefore skips the rule. A SPECIAL without
// a readable endsAt stays; one whose end is not after now is gone.
bool VenueChatMessage::isCurrent(const std::optional<QString> &expiresBefore, const QDateTime &now) const {
    if (const auto expiry = CivilDate::iso8601Date(expiresBefore)) {
        const auto sent = CivilDate::iso8601Date(sentAt);
        if (sent && *sent < *expiry) {
            return false;
        }
    }
    if (kind != QStringLiteral("SPECIAL")) {
        return true;
    }
    if (const auto ends = CivilDate::iso8601Date(endsAt)) {
        return *ends > now;
    }
    return true;
}

VenueChatMessage VenueChatMessage::withPinned(bool isPinned) const {
    VenueChatMessage copy = *this;
    copy.pinned = isPinned;
    return copy;
}

// Built once. It holds every key fromJson requires; member, postedAsPerson and person come only
// from the additions.
const QString &VenueChatMessage::selection() {
    static const QString text = QStringLiteral(
        "id message body name avatarUrl presence endsAt sentAt userId role kind title photoUrl pinned postedAsVenue "
        "automatic\n"
        "event { id name startAt endAt venue { name } bannerUrl }\n"
        "postedAsAudience promptId prompt { id kind text answer revealAt shownAs number total nextAt }");
    return text;
}

const QString &VenueChatMessage::personSelection() {
    static const QString text = QStringLiteral(" postedAsPerson person { id }");
    return text;
}

const QString &VenueChatMessage::memberSelection() {
    static const QString text = QStringLiteral(" member { id canModerate bannedAt }");
    return text;
}

// The selection is repeated in both branches, so any additions appended to it apply to venue and
// locale messages alike.
QString VenueChatMessage::fragment(const QString &selection) {
    return QStringLiteral("fragment StaffChatMessage on ChatMessage {\n  ... on VenueMessage { ") + selection +
           QStringLiteral(" }\n  ... on LocaleMessage { ") + selection + QStringLiteral(" }\n}");
}

// ---- VenueChatPage

VenueChatPage::Edge VenueChatPage::Edge::fromJson(const json::Value &value) {
    return Edge{value.object().get<VenueChatMessage>(QStringLiteral("node"))};
}

VenueChatPage::PageInfo VenueChatPage::PageInfo::fromJson(const json::Value &value) {
    const auto object = value.object();
    return PageInfo{object.get<bool>(QStringLiteral("hasNextPage")),
                    object.getOptional<QString>(QStringLiteral("endCursor"))};
}

// edges and pageInfo are both required; messages() copies the nodes in edge order.
VenueChatPage VenueChatPage::fromJson(const json::Value &value) {
    const auto object = value.object();
    VenueChatPage page;
    page.edges = object.get<std::vector<Edge>>(QStringLiteral("edges"));
    page.pageInfo = object.get<PageInfo>(QStringLiteral("pageInfo"));
    return page;
}

std::vector<VenueChatMessage> VenueChatPage::messages() const {
    std::vector<VenueChatMessage> out;
    out.reserve(edges.size());
    for (const auto &edge : edges) {
        out.push_back(edge.node);
    }
    return out;
}

// ---- VenueChatBan

VenueChatBan VenueChatBan::fromJson(const json::Value &value) {
    const auto object = value.object();
    VenueChatBan ban;
    ban.id = object.get<QString>(QStringLiteral("id"));
    ban.user = object.get<Profile>(QStringLiteral("user"));
    ban.createdAt = object.get<QString>(QStringLiteral("createdAt"));
    ban.expiresAt = object.getOptional<QString>(QStringLiteral("expiresAt"));
    return ban;
}

} // namespace staffkit
