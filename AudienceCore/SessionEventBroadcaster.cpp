/*
 * Gives each subscriber its own stream, whose continuation is kept in a map under a fresh id.
 * yield and finish copy the continuations under the mutex and act on them outside it, and a
 * stream's termination removes its entry. After finish, new subscribers get a stream that has
 * already ended.
 */
#include "SessionEventBroadcaster.h"

#include <vector>

namespace corvanta {

platform::AsyncStream<SessionEvent> SessionEventBroadcaster::stream() {
    const QUuid id = QUuid::createUuid();
    auto [stream, continuation] = platform::AsyncStream<SessionEvent>::makeWithContinuation();
    {
        std::unique_lock lock(m_mutex);
        // A finished broadcaster hands out a stream that ends at once; it is finished after the
        // lock is released.
        if (m_finished) {
            lock.unlock();
            continuation.finish();
            return std::move(stream);
        }
        m_continuations.emplace(id, continuation);
    }
    // The handler holds only a weak pointer, so open streams don't keep the broadcaster alive.
    // shared_from_this needs shared_ptr ownership, which make provides.
    std::weak_ptr<SessionEventBroadcaster> weak = shared_from_this();
    continuation.setOnTermination([weak, id](platform::StreamTermination) {
        if (auto self = weak.lock()) {
            self->remove(id);
        }
    });
    return std::move(stream);
}

void SessionEventBroadcaster::yield(SessionEvent event) {
    std::vector<platform::AsyncStream<SessionEvent>::Continuation> targets;
    {
        std::lock_guard lock(m_mutex);
        for (const auto &[id, continuation] : m_continuations) {
            targets.push_back(continuation);
        }
    }
    // Delivered outside the lock: a termination handler takes the same lock.
    for (const auto &continuation : targets) {
        continuation.yield(event);
    }
}

void SessionEventBroadcaster::finish() {
    std::vector<platform::AsyncStream<SessionEvent>::Continuation> targets;
    {
        std::lock_guard lock(m_mutex);
        // The flag is set under the same lock that stream reads it with, so no subscription is
        // added after the map is cleared.
        m_finished = true;
        for (const auto &[id, continuation] : m_continuations) {
            targets.push_back(continuation);
        }
        m_continuations.clear();
    }
    for (const auto &continuation : targets) {
        continuation.finish();
    }
}

int SessionEventBroadcaster::listenerCount() const {
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_continuations.size());
}

void SessionEventBroadcaster::remove(const QUuid &id) {
    std::lock_guard lock(m_mutex);
    m_continuations.erase(id);
}

} // namespace corvanta
