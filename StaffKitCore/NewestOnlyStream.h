#pragma once

#include "platform/Cancellation.h"
#include "platform/Completion.h"

#include <QCoroTask>

#include <memory>
#include <mutex>
#include <optional>

namespace staffcore {

// A stream for one long-lived consumer that keeps only the newest unread element: a value yielded
// while an earlier one is still unread replaces it. Values yielded before finish() are still
// delivered; after that next() answers none. Yielding never waits. Copies of the stream share it.
template<typename T>
class NewestOnlyStream {
    struct State {
        std::mutex mutex;
        std::optional<T> unread;
        bool finished = false;
        std::optional<platform::Completion<bool>> waiter;
    };

public:
    class Continuation {
    public:
        Continuation() = default;

        // False when the stream has finished and the value was dropped.
        bool yield(T value) const {
            if (!m_state) {
                return false;
            }
            std::optional<platform::Completion<bool>> waiter;
            {
                std::lock_guard lock(m_state->mutex);
                if (m_state->finished) {
                    return false;
                }
                m_state->unread = std::move(value);
                waiter = std::exchange(m_state->waiter, std::nullopt);
            }
            if (waiter) {
                waiter->resolve(true);
            }
            return true;
        }

        void finish() const {
            if (!m_state) {
                return;
            }
            std::optional<platform::Completion<bool>> waiter;
            {
                std::lock_guard lock(m_state->mutex);
                m_state->finished = true;
                waiter = std::exchange(m_state->waiter, std::nullopt);
            }
            if (waiter) {
                waiter->resolve(false);
            }
        }

    private:
        friend class NewestOnlyStream;
        explicit Continuation(std::shared_ptr<State> state) : m_state(std::move(state)) {}
        std::shared_ptr<State> m_state;
    };

    static std::pair<NewestOnlyStream, Continuation> make() {
        auto state = std::make_shared<State>();
        return {NewestOnlyStream(state), Continuation(state)};
    }

    // The newest unread value, waiting for one; none once the stream has finished. A cancelled
    // token ends the wait with platform::CancellationError (the stream itself stays usable).
    QCoro::Task<std::optional<T>> next(platform::CancellationToken token = {}) const {
        const std::shared_ptr<State> s = m_state;
        for (;;) {
            token.throwIfCancelled();
            platform::Completion<bool> wait;
            {
                std::lock_guard lock(s->mutex);
                if (s->unread) {
                    std::optional<T> value = std::exchange(s->unread, std::nullopt);
                    co_return value;
                }
                if (s->finished) {
                    co_return std::nullopt;
                }
                s->waiter = wait;
            }
            auto registration = token.onCancel([wait]() mutable { wait.resolve(false); });
            co_await wait;
            if (token.isCancelled()) {
                std::lock_guard lock(s->mutex);
                s->waiter.reset();
            }
        }
    }

    bool hasUnread() const {
        std::lock_guard lock(m_state->mutex);
        return m_state->unread.has_value();
    }

private:
    explicit NewestOnlyStream(std::shared_ptr<State> state) : m_state(std::move(state)) {}
    std::shared_ptr<State> m_state;
};

} // namespace staffcore
