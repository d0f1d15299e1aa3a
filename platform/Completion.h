#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace platform {

namespace detail {
// Resumes a suspended coroutine from the event loop of the thread it suspended on, never from
// inside the code that completed the operation: a producer that finishes a completion while it
// is halfway through updating its own state must not be re-entered by the consumer.
void postResume(std::coroutine_handle<> handle, void *threadContext);
void *currentThreadContext();
} // namespace detail

// A one-shot result that a coroutine can co_await: resolved or rejected exactly once, awaited by
// at most one coroutine. Completing it from another thread is safe.
template<typename T = void>
class Completion {
    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    struct State {
        std::mutex mutex;
        std::optional<Stored> value;
        std::exception_ptr error;
        bool done = false;
        std::coroutine_handle<> waiter;
        void *waiterContext = nullptr;
    };

public:
    Completion() : m_state(std::make_shared<State>()) {}

    bool isDone() const {
        std::lock_guard lock(m_state->mutex);
        return m_state->done;
    }

    // Returns false when the completion had already been completed; the new result is dropped.
    template<typename U = T>
        requires(!std::is_void_v<U>)
    bool resolve(U value) {
        return finish([&](State &s) { s.value.emplace(std::move(value)); });
    }

    template<typename U = T>
        requires std::is_void_v<U>
    bool resolve() {
        return finish([](State &s) { s.value.emplace(); });
    }

    bool reject(std::exception_ptr error) {
        return finish([&](State &s) { s.error = std::move(error); });
    }

    template<typename E>
    bool fail(E error) {
        return reject(std::make_exception_ptr(std::move(error)));
    }

    struct Awaiter {
        std::shared_ptr<State> state;

        bool await_ready() const {
            std::lock_guard lock(state->mutex);
            return state->done;
        }
        bool await_suspend(std::coroutine_handle<> handle) {
            std::lock_guard lock(state->mutex);
            if (state->done) {
                return false;
            }
            state->waiter = handle;
            state->waiterContext = detail::currentThreadContext();
            return true;
        }
        T await_resume() {
            std::lock_guard lock(state->mutex);
            if (state->error) {
                std::rethrow_exception(state->error);
            }
            if constexpr (!std::is_void_v<T>) {
                return std::move(*state->value);
            }
        }
    };

    Awaiter operator co_await() const { return Awaiter{m_state}; }

private:
    template<typename F>
    bool finish(F &&store) {
        std::coroutine_handle<> waiter;
        void *context = nullptr;
        {
            std::lock_guard lock(m_state->mutex);
            if (m_state->done) {
                return false;
            }
            store(*m_state);
            m_state->done = true;
            waiter = std::exchange(m_state->waiter, {});
            context = m_state->waiterContext;
        }
        if (waiter) {
            detail::postResume(waiter, context);
        }
        return true;
    }

    std::shared_ptr<State> m_state;
};

} // namespace platform
