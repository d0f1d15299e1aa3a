#pragma once

#include "platform/Outcome.h"

#include <QCoroTask>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>

namespace testsupport {

class Timeout : public std::runtime_error {
public:
    Timeout() : std::runtime_error("the task did not finish before the deadline") {}
};

// Spins the event loop until `done` holds or the deadline passes; false on timeout. The deadline is
// a safety net against a hung test, never a measurement.
inline bool spinUntil(const std::function<bool()> &done, std::chrono::milliseconds deadline = std::chrono::seconds(20)) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > deadline.count()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    }
    return true;
}

// Lets queued work run (resumptions, socket events) without waiting for anything in particular.
inline void settle(int rounds = 20) {
    for (int i = 0; i < rounds; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

// Runs a coroutine to completion on the event loop and returns its value (rethrowing its
// failure). Throws Timeout when it does not finish before the deadline.
template<typename T>
T run(QCoro::Task<T> task, std::chrono::milliseconds deadline = std::chrono::seconds(20)) {
    std::optional<platform::Outcome<T>> outcome;
    auto wrapper = [](QCoro::Task<T> inner, std::optional<platform::Outcome<T>> &out) -> QCoro::Task<void> {
        out.emplace(co_await platform::capture(std::move(inner)));
    };
    auto outer = wrapper(std::move(task), outcome);
    if (!spinUntil([&] { return outcome.has_value(); }, deadline)) {
        throw Timeout();
    }
    return outcome->take();
}

// Starts a coroutine and lets it run in the background; the returned flag tells when it ended.
struct Background {
    std::shared_ptr<bool> finished = std::make_shared<bool>(false);
    std::shared_ptr<std::exception_ptr> error = std::make_shared<std::exception_ptr>();
    bool isFinished() const { return *finished; }
    void rethrow() const {
        if (*error) {
            std::rethrow_exception(*error);
        }
    }
};

template<typename T>
Background start(QCoro::Task<T> task) {
    Background handle;
    [](QCoro::Task<T> inner, std::shared_ptr<bool> flag, std::shared_ptr<std::exception_ptr> err) -> QCoro::Task<void> {
        const platform::Outcome<T> outcome = co_await platform::capture(std::move(inner));
        *err = outcome.error();
        *flag = true;
    }(std::move(task), handle.finished, handle.error);
    return handle;
}

} // namespace testsupport
