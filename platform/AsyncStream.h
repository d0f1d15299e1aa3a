#pragma once

#include "Cancellation.h"
#include "Completion.h"

#include <QCoroTask>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace platform {

enum class StreamTermination {
    Finished,  // the producer called finish()
    Cancelled, // the consumer stopped: cancel(), a cancelled receive, or the stream dropped
};

// An unbounded, ordered stream from one producer (the Continuation) to one consumer (the
// AsyncStream). Items yielded before finish() are all delivered before the end. The termination
// callback runs exactly once: when the producer finishes or when the consumer stops, whichever
// comes first; yields after that are dropped.
template<typename T>
class AsyncStream {
    struct State {
        std::mutex mutex;
        std::deque<T> buffer;
        bool finished = false;   // no more items will arrive
        bool terminated = false; // the termination callback has been taken
        std::function<void(StreamTermination)> onTermination;
        std::optional<Completion<bool>> waiter; // resolved true when an item or the end arrives
    };

public:
    class Continuation {
    public:
        Continuation() = default;

        // Returns false when the stream has terminated and the item was dropped.
        bool yield(T item) const {
            auto s = m_state.lock();
            if (!s) {
                return false;
            }
            std::optional<Completion<bool>> waiter;
            {
                std::lock_guard lock(s->mutex);
                if (s->finished || s->terminated) {
                    return false;
                }
                s->buffer.push_back(std::move(item));
                waiter = std::exchange(s->waiter, std::nullopt);
            }
            if (waiter) {
                waiter->resolve(true);
            }
            return true;
        }

        void finish() const {
            if (auto s = m_state.lock()) {
                AsyncStream::terminate(s, StreamTermination::Finished);
            }
        }

        // True once the consumer has stopped or the stream has finished.
        bool isTerminated() const {
            auto s = m_state.lock();
            if (!s) {
                return true;
            }
            std::lock_guard lock(s->mutex);
            return s->terminated;
        }

        void setOnTermination(std::function<void(StreamTermination)> callback) const {
            auto s = m_state.lock();
            bool runNow = false;
            {
                if (!s) {
                    runNow = true;
                } else {
                    std::lock_guard lock(s->mutex);
                    if (s->terminated) {
                        runNow = true;
                    } else {
                        s->onTermination = std::move(callback);
                    }
                }
            }
            if (runNow && callback) {
                callback(StreamTermination::Cancelled);
            }
        }

    private:
        friend class AsyncStream;
        explicit Continuation(std::weak_ptr<State> state) : m_state(std::move(state)) {}
        std::weak_ptr<State> m_state;
    };

    // Makes a stream and hands its continuation to `build`, which may keep it.
    static AsyncStream make(const std::function<void(Continuation)> &build) {
        AsyncStream stream;
        build(Continuation(stream.m_holder->state));
        return stream;
    }

    static std::pair<AsyncStream, Continuation> makeWithContinuation() {
        AsyncStream stream;
        Continuation continuation(stream.m_holder->state);
        return {std::move(stream), continuation};
    }

    AsyncStream(AsyncStream &&) noexcept = default;
    AsyncStream &operator=(AsyncStream &&) noexcept = default;
    AsyncStream(const AsyncStream &) = delete;
    AsyncStream &operator=(const AsyncStream &) = delete;

    // The next item, or none at the end of the stream. A cancelled token stops the consumer: the
    // stream terminates and CancellationError is thrown.
    QCoro::Task<std::optional<T>> next(CancellationToken token = {}) {
        auto s = m_holder ? m_holder->state : nullptr;
        if (!s) {
            co_return std::nullopt;
        }
        for (;;) {
            if (token.isCancelled()) {
                terminate(s, StreamTermination::Cancelled);
                throw CancellationError();
            }
            Completion<bool> wait;
            {
                std::lock_guard lock(s->mutex);
                if (!s->buffer.empty()) {
                    T item = std::move(s->buffer.front());
                    s->buffer.pop_front();
                    co_return std::optional<T>(std::move(item));
                }
                if (s->finished || s->terminated) {
                    co_return std::nullopt;
                }
                s->waiter = wait;
            }
            auto registration = token.onCancel([wait]() mutable { wait.resolve(false); });
            co_await wait;
        }
    }

    // Stops consuming: the producer's termination callback runs (if nothing ended the stream yet)
    // and buffered items are dropped.
    void cancel() {
        if (m_holder) {
            terminate(m_holder->state, StreamTermination::Cancelled);
        }
    }

    bool isTerminated() const {
        if (!m_holder) {
            return true;
        }
        std::lock_guard lock(m_holder->state->mutex);
        return m_holder->state->terminated;
    }

private:
    // Owns the state for the consumer; dropping the last consumer handle stops the stream.
    struct Holder {
        std::shared_ptr<State> state = std::make_shared<State>();
        ~Holder() { AsyncStream::terminate(state, StreamTermination::Cancelled); }
    };

    AsyncStream() : m_holder(std::make_unique<Holder>()) {}

    static void terminate(const std::shared_ptr<State> &s, StreamTermination reason) {
        std::function<void(StreamTermination)> callback;
        std::optional<Completion<bool>> waiter;
        {
            std::lock_guard lock(s->mutex);
            if (s->terminated) {
                return;
            }
            s->terminated = true;
            s->finished = true;
            if (reason == StreamTermination::Cancelled) {
                s->buffer.clear();
            }
            callback = std::move(s->onTermination);
            s->onTermination = nullptr;
            waiter = std::exchange(s->waiter, std::nullopt);
        }
        if (waiter) {
            waiter->resolve(false);
        }
        if (callback) {
            callback(reason);
        }
    }

    std::unique_ptr<Holder> m_holder;
};

} // namespace platform
