/*
 * Builds the chat subscription document, opens it on the staff session's cable and turns the
 * cable's events into a stream of VenueChatEvent. open picks the selection from the session kind,
 * follow pairs a new output stream with a cancellation source, and read is the coroutine that
 * pulls cable events, maps each through events and yields them until a final event, the end of the
 * cable stream or cancellation.
 */
#include "StaffKitServices/VenueChatFeed.h"

#include "StaffKitCore/AudienceManagementSession.h"

#include <memory>

namespace staffkit {

// The document is the operation head, a body with one inline fragment per event type, then the
// StaffChatMessage fragment that the body's spreads need. The only variable is id, bound by the
// head to venueId or localeId.
VenueChatFeed::Subscription VenueChatFeed::subscription(const QString &id, bool isLocale, bool includePerson) {
    QString selection = VenueChatMessage::selection();
    if (includePerson) {
        selection += VenueChatMessage::personSelection();
    }
    const QString head = isLocale ? QStringLiteral("subscription StaffLocaleChat($id: ID!) {\n"
                                                   "  localeChat(localeId: $id) {\n")
                                  : QStringLiteral("subscription StaffVenueChat($id: ID!) {\n"
                                                   "  venueChat(venueId: $id) {\n");
    // The isPinned and pinnedPost aliases give the keys RoomEvent reads.
    const QString body = QStringLiteral(
        "    __typename\n"
        "    ... on ChatJoined { outOfRange expiresBefore history { message { ...StaffChatMessage } } "
        "pinnedPost: pinnedMessage { message { ...StaffChatMessage } } }\n"
        "    ... on ChatMessagePosted { message { ...StaffChatMessage } }\n"
        "    ... on ChatMessageUpdated { message { ...StaffChatMessage } }\n"
        "    ... on ChatMessageRemoved { messageId }\n"
        "    ... on ChatPinChanged { messageId isPinned: pinned announcement { ...StaffChatMessage } }\n"
        "    ... on ChatRoomCleared { clearedAt expired }\n"
        "    ... on ChatRangeChanged { outOfRange }\n"
        "    ... on ChatLeft { reason }\n"
        "  }\n"
        "}\n");
    return Subscription{head + body + VenueChatMessage::fragment(selection),
                        corvanta::GraphQLVariables{{QStringLiteral("id"), corvanta::GraphQLValue(id)}}};
}

std::vector<VenueChatEvent> VenueChatFeed::events(const corvanta::AudienceCable::Event &event) {
    using Kind = corvanta::AudienceCable::Event::Kind;
    switch (event.kind) {
    case Kind::Result: return VenueChatEvent::decode(json::Value(event.result));
    case Kind::Disconnected:
        // A disconnect the cable recovers from gives Offline without a reason; a final one gives
        // the cable's reason, or "Signed out" when it gave none.
        if (event.reconnects) {
            return {VenueChatEvent(VenueChatEvent::Offline{std::nullopt})};
        }
        return {VenueChatEvent(VenueChatEvent::Offline{event.reason.value_or(QStringLiteral("Signed out"))})};
    case Kind::Subscribed:
        return {};
    case Kind::Rejected:
        return {VenueChatEvent(VenueChatEvent::Rejected{})};
    }
    return {};
}

platform::AsyncStream<VenueChatEvent> VenueChatFeed::open(staffcore::AudienceManagementSession &session,
                                                          const QString &id, bool isLocale) {
    // Without personSelection, messages lack postedAsPerson and person, so they decode with
    // postedAsPerson false and no personId.
    const bool includePerson = !session.isVenueDevice();
    Subscription request = subscription(id, isLocale, includePerson);
    // No operation name: the cable reads it from the document.
    return follow(session.subscribe(request.document, request.variables, std::nullopt));
}

platform::AsyncStream<VenueChatEvent> VenueChatFeed::follow(platform::AsyncStream<corvanta::AudienceCable::Event> cable) {
    auto [stream, continuation] = platform::AsyncStream<VenueChatEvent>::makeWithContinuation();
    // The reader is its own task, not the caller's: it stops when the consumer stops reading.
    auto stop = std::make_shared<platform::CancellationSource>();
    // Ending the output stream, by cancelling or dropping it, cancels the token read waits on; the
    // handler's capture keeps the source alive.
    continuation.setOnTermination([stop](platform::StreamTermination) { stop->cancel(); });
    read(std::move(cable), continuation, stop->token());
    return std::move(stream);
}

QCoro::Task<void> VenueChatFeed::read(platform::AsyncStream<corvanta::AudienceCable::Event> cable,
                                      platform::AsyncStream<VenueChatEvent>::Continuation out,
                                      platform::CancellationToken token) {
    try {
        for (;;) {
            // next gives none when the cable ends the operation and throws CancellationError once
            // the token fires.
            std::optional<corvanta::AudienceCable::Event> next = co_await cable.next(token);
            if (!next) {
                break;
            }
            for (auto &event : events(*next)) {
                // isFinal is read before yield takes the event; finishing at once drops any later
                // events of the same batch and stops reading the cable.
                const bool final = event.isFinal();
                out.yield(std::move(event));
                if (final) {
                    out.finish();
                    co_return;
                }
            }
        }
    } catch (const platform::CancellationError &) {
        // The consumer stopped reading; leaving drops the cable's stream, which unsubscribes.
        co_return;
    }
    // The cable ended without a final event; the stream still finishes so the consumer stops
    // waiting.
    out.finish();
}

} // namespace staffkit
