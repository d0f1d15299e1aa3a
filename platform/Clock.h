#pragma once

#include "Cancellation.h"

#include <QCoroTask>
#include <QDateTime>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

using Milliseconds = std::chrono::milliseconds;

// Wall time and monotonic time for everything that waits or timestamps. Code under test gets a
// FakeClock, so that no test waits for real seconds.
class Clock {
public:
    virtual ~Clock() = default;

    // The current instant, in UTC.
    virtual QDateTime now() const = 0;
    // A monotonic reading; only differences between readings mean anything.
    virtual Milliseconds monotonic() const = 0;

    // Completes after `duration` (at once for a duration of zero or less). Throws
    // CancellationError as soon as `token` is cancelled, also before the sleep starts.
    virtual QCoro::Task<void> sleep(Milliseconds duration, CancellationToken token = {}) = 0;

    // The process's real clock.
    static std::shared_ptr<Clock> system();
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override;
    Milliseconds monotonic() const override;
    QCoro::Task<void> sleep(Milliseconds duration, CancellationToken token = {}) override;
};

// Virtual time: stands still until a test advances it. Sleepers wake in deadline order (ties in
// the order they started), each seeing now() and monotonic() at its own deadline.
class FakeClock final : public Clock {
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2026, 10, 11), QTime(18, 0), Qt::UTC));

    QDateTime now() const override;
    Milliseconds monotonic() const override;
    QCoro::Task<void> sleep(Milliseconds duration, CancellationToken token = {}) override;

    // Moves time forward by `duration`, waking every sleeper whose deadline falls inside it. Work
    // that a woken sleeper queues on the event loop runs before the next one wakes, so a loop that
    // sleeps again within the window is woken again.
    void advance(Milliseconds duration);
    // Jumps the wall clock alone (a user changing the system time); monotonic time stays.
    void setWallTime(const QDateTime &instant);

    int pendingSleepers() const;
    // The deadline of the earliest sleeper, relative to now; none when nobody sleeps.
    std::optional<Milliseconds> nextWakeIn() const;

private:
    struct Sleeper;
    void drainEvents() const;

    QDateTime m_wallAtZero;
    Milliseconds m_monotonic{0};
    std::uint64_t m_nextSequence = 0;
    std::vector<std::shared_ptr<Sleeper>> m_sleepers;
};

} // namespace platform
