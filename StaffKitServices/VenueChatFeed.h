#pragma once

#include "StaffKitServices/VenueChatEvent.h"

#include "AudienceCore/AudienceCable.h"
#include "AudienceCore/GraphQLValue.h"
#include "platform/AsyncStream.h"

#include <QCoroTask>
#include <QString>

#include <vector>

namespace staffcore {
class AudienceManagementSession;
}

namespace staffkit {

// Follows one chat room live: a GraphQL subscription on the staff session's cable whose results
// become VenueChatEvent values on an unbounded stream. The stream ends right after a Left or a
// Rejected, or when the cable ends the operation; a consumer that stops reading (cancels or drops
// the stream) ends the reader, and the cable then unsubscribes the operation. A dropped connection
// shows as Offline and does not end the feed: the cable subscribes again by itself.
struct VenueChatFeed {
    struct Subscription {
        QString document;
        corvanta::GraphQLVariables variables;
    };

    // StaffVenueChat (or StaffLocaleChat) with its StaffChatMessage fragment; the fragment's
    // messages also select their author person when `includePerson` is set.
    static Subscription subscription(const QString &id, bool isLocale, bool includePerson);

    // What one cable event means for the room, in order (possibly nothing).
    static std::vector<VenueChatEvent> events(const corvanta::AudienceCable::Event &event);

    // Opens the feed of a venue's room (or a locale's). A person's session asks for each message's
    // author person, a venue device's does not. Never fails.
    static platform::AsyncStream<VenueChatEvent> open(staffcore::AudienceManagementSession &session, const QString &id,
                                                      bool isLocale = false);
    static platform::AsyncStream<VenueChatEvent> venue(staffcore::AudienceManagementSession &session,
                                                       const QString &venueId) {
        return open(session, venueId, false);
    }

    // The feed's reader over any stream of cable events for one operation.
    static platform::AsyncStream<VenueChatEvent> follow(platform::AsyncStream<corvanta::AudienceCable::Event> cable);

private:
    static QCoro::Task<void> read(platform::AsyncStream<corvanta::AudienceCable::Event> cable,
                                  platform::AsyncStream<VenueChatEvent>::Continuation out,
                                  platform::CancellationToken token);
};

} // namespace staffkit
