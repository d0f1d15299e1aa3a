#pragma once

#include "platform/AsyncStream.h"

#include <QUuid>

#include <map>
#include <memory>
#include <mutex>

namespace corvanta {

enum class SessionEvent { SignedIn, SignedOut, SessionEnded };

// Fans the session's events out to any number of listeners, each with its own unbounded stream.
// A listener sees only events published after it subscribed.
class SessionEventBroadcaster : public std::enable_shared_from_this<SessionEventBroadcaster> {
public:
    static std::shared_ptr<SessionEventBroadcaster> make() {
        return std::shared_ptr<SessionEventBroadcaster>(new SessionEventBroadcaster());
    }

    platform::AsyncStream<SessionEvent> stream();
    void yield(SessionEvent event);
    // Ends every stream (after its buffered events) and every later one at once.
    void finish();
    int listenerCount() const;

private:
    SessionEventBroadcaster() = default;
    void remove(const QUuid &id);

    mutable std::mutex m_mutex;
    std::map<QUuid, platform::AsyncStream<SessionEvent>::Continuation> m_continuations;
    bool m_finished = false;
};

} // namespace corvanta
