#pragma once
// Test helpers for operations that must fail with the platform's error record.

#include "AudienceCore/CorvantaError.h"

#include "platform/testsupport/Run.h"

#include <gtest/gtest.h>

namespace testsupport {

// The CorvantaError that `body` throws; a test failure when it throws none.
template<typename F>
corvanta::CorvantaError expectCorvantaError(F &&body) {
    try {
        body();
    } catch (const corvanta::CorvantaError &error) {
        return error;
    }
    ADD_FAILURE() << "no CorvantaError was thrown";
    return corvanta::CorvantaError(QString(), QString());
}

// Runs `task` to its end and returns the CorvantaError it fails with.
template<typename T>
corvanta::CorvantaError failureOf(QCoro::Task<T> task) {
    return expectCorvantaError([&] { run(std::move(task)); });
}

} // namespace testsupport
