#pragma once

#include <QCoroTask>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace platform {

// What an awaited task ended with, its value or its failure, kept so that a coroutine can look at
// a failure after the wait: C++ cannot co_await inside a catch block, so a coroutine that must wait
// (or call code that waits) before passing a failure on captures it with capture() first.
template<typename T>
class Outcome {
    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

public:
    // success(value), or success() for a task without a value.
    template<typename... Value>
    static Outcome success(Value &&...value) {
        Outcome outcome;
        outcome.m_value.emplace(std::forward<Value>(value)...);
        return outcome;
    }
    static Outcome failure(std::exception_ptr error) {
        Outcome outcome;
        outcome.m_error = std::move(error);
        return outcome;
    }

    bool failed() const { return static_cast<bool>(m_error); }
    const std::exception_ptr &error() const { return m_error; }
    // The value; a captured failure is thrown again, unchanged.
    T take() {
        if (m_error) {
            std::rethrow_exception(m_error);
        }
        if constexpr (!std::is_void_v<T>) {
            return std::move(*m_value);
        }
    }

private:
    std::optional<Stored> m_value;
    std::exception_ptr m_error;
};

// Awaits `task` and hands back how it ended instead of throwing.
template<typename T>
QCoro::Task<Outcome<T>> capture(QCoro::Task<T> task) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            co_return Outcome<void>::success();
        } else {
            co_return Outcome<T>::success(co_await task);
        }
    } catch (...) {
        co_return Outcome<T>::failure(std::current_exception());
    }
}

} // namespace platform
