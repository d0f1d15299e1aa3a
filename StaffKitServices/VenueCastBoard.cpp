#include "StaffKitServices/VenueCastBoard.h"

#include "StaffKitServices/ConsumerSite.h"

#include <QJsonArray>

#include <type_traits>

namespace staffkit {

namespace {

const QString https = QStringLiteral("https://");

bool isSecureLink(const std::optional<QString> &link) {
    return link && link->startsWith(https);
}

template<typename Predicate>
void removeWhere(std::vector<VenueChatMessage> &messages, Predicate predicate) {
    messages.erase(std::remove_if(messages.begin(), messages.end(), predicate), messages.end());
}

// Gives the value of one hex digit in either case, or -1 for anything else, which makes joinCode
// give no code.
int hexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') {
        return u - u'0';
    }
    if (u >= u'a' && u <= u'f') {
        return u - u'a' + 10;
    }
    if (u >= u'A' && u <= u'F') {
        return u - u'A' + 10;
    }
    return -1;
}

} // namespace

// ---- Entry

QString VenueCastBoard::Entry::stateText(State state) {
    switch (state) {
    case State::Upcoming: return QStringLiteral("upcoming");
    case State::On: return QStringLiteral("on");
    case State::Done: return QStringLiteral("done");
    }
    // Reached only by a value outside the enumeration, which is then written as upcoming.
    return QStringLiteral("upcoming");
}

std::optional<VenueCastBoard::Entry::State> VenueCastBoard::Entry::stateFromText(const QString &text) {
    for (const State state : {State::Upcoming, State::On, State::Done}) {
        if (text == stateText(state)) {
            return state;
        }
    }
    return std::nullopt;
}

VenueCastBoard::Entry::Entry(QString entryId, QString entryName, QString entryRole, QString entryTime,
                             State entryState, const QStringList &links)
    : id(std::move(entryId)), name(std::move(entryName)), role(std::move(entryRole)), time(std::move(entryTime)),
      state(entryState) {
    for (const auto &link : links) {
        if (images.size() >= imageLimit) {
            break;
        }
        if (link.startsWith(https)) {
            images.append(link);
        }
    }
}

// ---- chat events

bool VenueCastBoard::passesChatFilter(const VenueChatMessage &message) {
    // Automatic messages never show; an empty message shows only as a photo, which chatItem
    // captions on its own.
    return !message.automatic && (!message.message.isEmpty() || message.kind == QStringLiteral("PHOTO"));
}

void VenueCastBoard::apply(const VenueChatEvent &event, const QDateTime &now) {
    using E = VenueChatEvent;
    std::visit(
        [&](const auto &change) {
            using Case = std::decay_t<decltype(change)>;
            if constexpr (std::is_same_v<Case, E::History>) {
                // A history replaces everything, the pinned message included; the limit is checked
                // before the filter, so filtered-out messages use up no slots.
                messages.clear();
                for (const auto &message : change.messages) {
                    if (messages.size() >= messageLimit) {
                        break;
                    }
                    if (passesChatFilter(message)) {
                        messages.push_back(message);
                    }
                }
                pinned = change.pinned;
            } else if constexpr (std::is_same_v<Case, E::Message>) {
                if (!passesChatFilter(change.message)) {
                    return;
                }
                // Removing any held copy first moves a resent id to the front instead of showing
                // it twice; the resize then drops the oldest from the back.
                removeWhere(messages, [&](const VenueChatMessage &held) { return held.id == change.message.id; });
                messages.insert(messages.begin(), change.message);
                if (messages.size() > messageLimit) {
                    messages.resize(messageLimit);
                }
            } else if constexpr (std::is_same_v<Case, E::Updated>) {
                const auto held = std::find_if(messages.begin(), messages.end(), [&](const VenueChatMessage &m) {
                    return m.id == change.message.id;
                });
                // An edit replaces the held copy in place, keeping its position, without passing
                // the filter again; an unknown id adds nothing.
                if (held != messages.end()) {
                    *held = change.message;
                }
                if (pinned && pinned->id == change.message.id) {
                    pinned = change.message;
                }
            } else if constexpr (std::is_same_v<Case, E::Removed>) {
                removeWhere(messages, [&](const VenueChatMessage &held) { return held.id == change.id; });
                if (pinned && pinned->id == change.id) {
                    pinned.reset();
                }
            } else if constexpr (std::is_same_v<Case, E::Cleared>) {
                // Removes everything sent at or before the cutoff; the pinned message goes too
                // unless the clear came from expiry.
                removeWhere(messages, [&](const VenueChatMessage &held) { return held.sentAtOrBefore(change.before); });
                if (!change.expired) {
                    pinned.reset();
                }
            } else if constexpr (std::is_same_v<Case, E::Expiry>) {
                // The threshold is kept so that payload can check it again against the time it
                // renders.
                expiresBefore = change.before;
                removeWhere(messages, [&](const VenueChatMessage &held) { return !held.isCurrent(change.before, now); });
            } else if constexpr (std::is_same_v<Case, E::Pinned>) {
                pinned = change.message;
            } else if constexpr (std::is_same_v<Case, E::Unpinned>) {
                if (pinned && pinned->id == change.id) {
                    pinned.reset();
                }
            } else if constexpr (std::is_same_v<Case, E::Left> || std::is_same_v<Case, E::Rejected>) {
                chat = false;
            }
            // Range and Offline change nothing on the board.
        },
        event.value());
}

// ---- the message

QJsonObject VenueCastBoard::chatItem(const VenueChatMessage &message, const std::optional<QString> &venueName) {
    QJsonObject item;
    // A venue post shows the venue's name, or "The venue" without one; anyone else shows their own
    // name, or "Guest".
    if (message.postedAsVenue) {
        item.insert(QStringLiteral("sender"), venueName.value_or(QStringLiteral("The venue")));
    } else {
        item.insert(QStringLiteral("sender"), message.name.value_or(QStringLiteral("Guest")));
    }
    const bool isPhoto = message.kind == QStringLiteral("PHOTO");
    QString text;
    if (isPhoto) {
        // Photos get a camera prefix, with "Photo" standing in for an empty caption; other
        // messages put their title first, as "Title: text".
        text = message.message.isEmpty() ? QStringLiteral("\U0001F4F7 Photo") : QStringLiteral("\U0001F4F7 ") + message.message;
    } else if (message.title) {
        text = *message.title + QStringLiteral(": ") + message.message;
    } else {
        text = message.message;
    }
    item.insert(QStringLiteral("text"), text);
    item.insert(QStringLiteral("venue"), message.postedAsVenue);
    if (isSecureLink(message.avatarUrl)) {
        item.insert(QStringLiteral("avatar"), *message.avatarUrl);
    }
    if (isPhoto && isSecureLink(message.photoUrl)) {
        item.insert(QStringLiteral("photo"), *message.photoUrl);
    }
    return item;
}

QJsonObject VenueCastBoard::payload(const Venue &venue, const QStringList &eventNames, const QDateTime &now) const {
    QJsonObject venueObject{
        {QStringLiteral("id"), venue.id},
        {QStringLiteral("name"), venue.name.value_or(QStringLiteral("Tonight"))},
        {QStringLiteral("timeZone"), QString::fromUtf8(venue.timeZone.id())},
    };
    if (isSecureLink(venue.photo)) {
        venueObject.insert(QStringLiteral("photo"), *venue.photo);
    }

    QJsonArray events;
    for (const auto &name : eventNames) {
        // Empty event names are skipped.
        if (!name.isEmpty()) {
            events.append(name);
        }
    }
    QJsonArray entries;
    // Each entry's images are capped again at imageLimit as sent, whatever the entry holds.
    for (const auto &entry : lineup) {
        entries.append(QJsonObject{
            {QStringLiteral("id"), entry.id},
            {QStringLiteral("name"), entry.name},
            {QStringLiteral("role"), entry.role},
            {QStringLiteral("time"), entry.time},
            {QStringLiteral("state"), Entry::stateText(entry.state)},
            {QStringLiteral("images"), QJsonArray::fromStringList(entry.images.mid(0, Entry::imageLimit))},
        });
    }

    QJsonObject message{
        {QStringLiteral("type"), QStringLiteral("tonight")},
        {QStringLiteral("venue"), venueObject},
        {QStringLiteral("events"), events},
        {QStringLiteral("lineup"), entries},
    };
    if (const auto link = joinLink(venue.id)) {
        message.insert(QStringLiteral("join"), *link);
    }
    // Only the adult flag is sent, and only when marquee slogans are on.
    if (slogans && slogans->marqueeSlogans) {
        message.insert(QStringLiteral("slogans"), QJsonObject{{QStringLiteral("adult"), slogans->adultVenue}});
    }
    if (!posters.empty()) {
        QJsonArray posterArray;
        for (const auto &poster : posters) {
            posterArray.append(poster.castDictionary());
        }
        message.insert(QStringLiteral("posters"), posterArray);
    }
    // Without chat, the message carries no chat key at all.
    if (!chat) {
        return message;
    }

    QJsonArray items;
    // Walks from the back toward the newest at the front, so items come out oldest first, skipping
    // any message that is no longer current at now.
    for (auto it = messages.rbegin(); it != messages.rend(); ++it) {
        if (it->isCurrent(expiresBefore, now)) {
            items.append(chatItem(*it, venue.name));
        }
    }
    QJsonObject chatObject{{QStringLiteral("messages"), items}};
    // An ended special leaves the pinned line whatever the room's expiry says.
    if (pinned && pinned->isCurrent(std::nullopt, now)) {
        // The pinned line is its title, or its text when it has no title.
        chatObject.insert(QStringLiteral("pinned"), pinned->title.value_or(pinned->message));
    }
    message.insert(QStringLiteral("chat"), chatObject);
    return message;
}

std::optional<QString> VenueCastBoard::json(const Venue &venue, const QStringList &eventNames,
                                            const QDateTime &now) const {
    try {
        // Decoding the bytes and encoding them again must give the same bytes; otherwise, as on an
        // encoding error, no text is returned.
        const QByteArray bytes = json::write(payload(venue, eventNames, now), {.escapeSlashes = true});
        QString text = QString::fromUtf8(bytes);
        if (text.toUtf8() != bytes) {
            return std::nullopt;
        }
        return text;
    } catch (const json::EncodingError &) {
        return std::nullopt;
    }
}

std::optional<QString> VenueCastBoard::joinCode(const QString &venueId) {
    // Dashes are ignored wherever they are; what remains must be exactly 32 hex digits, all of
    // them checked, or there is no code.
    const QString hex = QString(venueId).remove(u'-');
    if (hex.size() != 32) {
        return std::nullopt;
    }
    quint64 n = 0;
    for (qsizetype i = 0; i < hex.size(); ++i) {
        const int digit = hexValue(hex.at(i));
        if (digit < 0) {
            return std::nullopt;
        }
        // Only the first 12 digits, 48 bits, feed the code; the rest are only validated.
        if (i < 12) {
            n = n * 16 + quint64(digit);
        }
    }
    static const char alphabet[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // Halving leaves a value under 2^47, which is below 62^8, so eight base-62 digits, least
    // significant first, always hold it. Example: leading digits 00000000007c give n = 124, m = 62
    // and the code "01000000".
    quint64 m = n / 2;
    QString code;
    code.reserve(8);
    for (int k = 0; k < 8; ++k) {
        code.append(QLatin1Char(alphabet[m % 62]));
        m /= 62;
    }
    return code;
}

std::optional<QString> VenueCastBoard::joinLink(const QString &venueId) {
    const auto code = joinCode(venueId);
    if (!code) {
        return std::nullopt;
    }
    // No link whenever joinCode gives no code.
    return ConsumerSite::origin() + QStringLiteral("/v/") + *code;
}

} // namespace staffkit
