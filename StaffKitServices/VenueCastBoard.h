#pragma once

#include "StaffKitServices/MarqueeEventPoster.h"
#include "StaffKitServices/VenueChatEvent.h"
#include "StaffKitServices/VenueChatMessage.h"
#include "StaffKitServices/VenueMarqueeSettings.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <algorithm>
#include <optional>
#include <vector>

namespace staffkit {

// What a Cast receiver at the venue is told to show: tonight's lineup, the slogan switch, the
// event posters and the room's chat. The Cast feed keeps one board, changes it with the chat
// feed's events, the night and the settings, and sends `json` on `channelNamespace` after each
// change.
struct VenueCastBoard {
    // The venue as the message names it.
    struct Venue {
        QString id; // a UUID text
        std::optional<QString> name;
        QTimeZone timeZone;
        std::optional<QString> photo; // a picture link
    };

    // One lineup entry.
    struct Entry {
        enum class State { Upcoming, On, Done };
        static QString stateText(State state);
        // "upcoming", "on" or "done"; anything else gives none.
        static std::optional<State> stateFromText(const QString &text);

        QString id;
        QString name;
        QString role; // the role or song label (may be empty)
        QString time; // the start time label (may be empty)
        State state = State::Upcoming;
        QStringList images; // at most 2, each starting with "https://"

        Entry() = default;
        // Keeps, of `images`, the first two that start with "https://".
        Entry(QString id, QString name, QString role, QString time, State state, const QStringList &images);
        friend bool operator==(const Entry &, const Entry &) = default;

        static constexpr qsizetype imageLimit = 2;
    };

    static constexpr size_t messageLimit = 12;
    static constexpr const char *channelNamespace = "urn:x-cast:com.corvanta.quillet";

    std::vector<Entry> lineup;
    std::optional<VenueMarqueeSettings> slogans; // none until fetched
    std::vector<MarqueeEventPoster> posters;
    bool chat = false;
    std::vector<VenueChatMessage> messages; // newest first, at most messageLimit
    std::optional<VenueChatMessage> pinned;
    std::optional<QString> expiresBefore; // ISO 8601: messages sent before it are not shown

    VenueCastBoard() = default;
    // An empty board, its chat on or off.
    explicit VenueCastBoard(bool chatShown) : chat(chatShown) {}

    // Applies one chat event at `now`. A Left or Rejected turns the chat off for good.
    void apply(const VenueChatEvent &event, const QDateTime &now);

    // The message to send, as an object.
    QJsonObject payload(const Venue &venue, const QStringList &eventNames, const QDateTime &now) const;
    // The message written compactly with sorted keys and "/" as "\/"; none when it cannot be written.
    std::optional<QString> json(const Venue &venue, const QStringList &eventNames, const QDateTime &now) const;
    // One chat message as the receiver draws it.
    static QJsonObject chatItem(const VenueChatMessage &message, const std::optional<QString> &venueName);
    // The venue's short join link on the consumer web site: a code of 8 base-62 characters made
    // from the first 48 bits of its UUID, under "/v/". None for an id that is not a UUID.
    static std::optional<QString> joinLink(const QString &venueId);
    static std::optional<QString> joinCode(const QString &venueId);

    // At most `limit` entries: the unfinished ones first in priority, the most recent finished ones
    // filling the places left. Finished entries stand before unfinished ones in the result.
    template<typename T, typename IsFinished>
    static std::vector<T> lineupWindow(const std::vector<T> &entries, size_t limit, IsFinished isFinished) {
        std::vector<T> finished;
        std::vector<T> unfinished;
        for (const auto &entry : entries) {
            (isFinished(entry) ? finished : unfinished).push_back(entry);
        }
        const size_t room = limit > unfinished.size() ? limit - unfinished.size() : 0;
        const size_t keep = std::min(room, finished.size());
        std::vector<T> out(finished.end() - static_cast<std::ptrdiff_t>(keep), finished.end());
        for (auto &entry : unfinished) {
            if (out.size() >= limit) {
                break;
            }
            out.push_back(std::move(entry));
        }
        return out;
    }

    // Whether a message belongs on the receiver's chat at all.
    static bool passesChatFilter(const VenueChatMessage &message);
};

} // namespace staffkit
