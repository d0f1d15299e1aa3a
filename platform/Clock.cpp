/*
 * Provides the process's real clock and a virtual clock for tests, both sleeping by awaiting a
 * Completion that a timer or advance() resolves and that a cancel callback fails; a Completion
 * keeps only its first result, so whichever comes first decides the outcome. FakeClock derives
 * wall time from a fixed UTC offset plus its monotonic counter and keeps its sleepers with
 * absolute deadlines. advance() wakes them one at a time in deadline, then start, order, setting
 * monotonic time to each deadline and draining the Qt event loop after each wake so that queued
 * coroutine resumptions run before the next sleeper is considered.
 */
#include "Clock.h"

#include "Completion.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

namespace platform {

std::shared_ptr<Clock> Clock::system() {
    // A function-local static: one instance, made on the first call, shared by every caller
    // afterwards.
    static const auto clock = std::make_shared<SystemClock>();
    return clock;
}

QDateTime SystemClock::now() const { return QDateTime::currentDateTimeUtc(); }

Milliseconds SystemClock::monotonic() const {
    return std::chrono::duration_cast<Milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

QCoro::Task<void> SystemClock::sleep(Milliseconds duration, CancellationToken token) {
    token.throwIfCancelled();
    if (duration <= Milliseconds::zero()) {
        co_return;
    }
    Completion<void> done;
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    // Copies of a Completion share one state, so resolving this captured copy completes the `done`
    // being awaited below.
    QObject::connect(timer.get(), &QTimer::timeout, [done]() mutable { done.resolve(); });
    timer->start(duration);
    // The cancel callback may run on another thread: it only completes; the timer is stopped
    // here, on its own thread, once this coroutine resumes.
    auto registration = token.onCancel([done]() mutable { done.fail(CancellationError()); });
    try {
        // Rethrows the CancellationError when the cancel callback wins; the timer is stopped first
        // so it cannot fire after the sleep has ended.
        co_await done;
    } catch (...) {
        timer->stop();
        throw;
    }
}

struct FakeClock::Sleeper {
    Milliseconds deadline;
    std::uint64_t sequence;
    Completion<void> done;
};

FakeClock::FakeClock(QDateTime start) : m_wallAtZero(start.toUTC()) {}

// Wall time follows monotonic time, so advancing by 1500 ms moves now() forward by 1.5 s.
QDateTime FakeClock::now() const { return m_wallAtZero.addMSecs(m_monotonic.count()); }

Milliseconds FakeClock::monotonic() const { return m_monotonic; }

void FakeClock::setWallTime(const QDateTime &instant) {
    // Subtracting the current monotonic reading makes now() equal `instant` at once: at monotonic
    // 5000 ms the offset becomes instant minus 5 s.
    m_wallAtZero = instant.toUTC().addMSecs(-m_monotonic.count());
}

QCoro::Task<void> FakeClock::sleep(Milliseconds duration, CancellationToken token) {
    token.throwIfCancelled();
    if (duration <= Milliseconds::zero()) {
        co_return;
    }
    // The deadline is absolute: at monotonic 1000 ms a sleep of 250 ms gets deadline 1250; the
    // sequence orders sleepers that share a deadline.
    auto sleeper = std::make_shared<Sleeper>(Sleeper{m_monotonic + duration, m_nextSequence++, {}});
    m_sleepers.push_back(sleeper);
    // A weak pointer, so a callback that outlives the sleep does not keep its sleeper alive and
    // does nothing once it is gone.
    std::weak_ptr<Sleeper> weak = sleeper;
    auto registration = token.onCancel([weak]() {
        if (auto s = weak.lock()) {
            s->done.fail(CancellationError());
        }
    });
    try {
        co_await sleeper->done;
    } catch (...) {
        // A cancelled sleeper leaves the list at once, so advance() and nextWakeIn() no longer see
        // it.
        std::erase(m_sleepers, sleeper);
        throw;
    }
}

void FakeClock::drainEvents() const {
    if (!QCoreApplication::instance()) {
        return;
    }
    // Resumptions are queued; a resumed coroutine may queue more. A bounded number of rounds keeps
    // a task that re-queues itself forever from hanging the test.
    for (int round = 0; round < 64; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

void FakeClock::advance(Milliseconds duration) {
    // A negative duration counts as zero, so time never moves backward.
    const Milliseconds target = m_monotonic + std::max(duration, Milliseconds::zero());
    drainEvents();
    for (;;) {
        // Drops sleepers already completed, such as ones whose cancellation is done but whose
        // coroutine has not yet resumed to erase them.
        std::erase_if(m_sleepers, [](const auto &s) { return s->done.isDone(); });
        auto next = std::min_element(m_sleepers.begin(), m_sleepers.end(), [](const auto &a, const auto &b) {
            return a->deadline != b->deadline ? a->deadline < b->deadline : a->sequence < b->sequence;
        });
        if (next == m_sleepers.end() || (*next)->deadline > target) {
            break;
        }
        auto sleeper = *next;
        m_sleepers.erase(next);
        // With sleepers at 100 and 300 ms and advance(500) from 0, time stops at 100, then 300,
        // then 500; one that sleeps 150 ms again at 100 gets deadline 250 and wakes before the one
        // at 300.
        m_monotonic = std::max(m_monotonic, sleeper->deadline);
        sleeper->done.resolve();
        drainEvents();
    }
    m_monotonic = target;
    drainEvents();
}

int FakeClock::pendingSleepers() const {
    // Counts only sleepers still waiting; completed ones may linger until the next advance().
    return static_cast<int>(std::count_if(m_sleepers.begin(), m_sleepers.end(),
                                          [](const auto &s) { return !s->done.isDone(); }));
}

std::optional<Milliseconds> FakeClock::nextWakeIn() const {
    std::optional<Milliseconds> best;
    for (const auto &s : m_sleepers) {
        if (!s->done.isDone() && (!best || s->deadline < *best)) {
            best = s->deadline;
        }
    }
    if (!best) {
        return std::nullopt;
    }
    // Relative to the current monotonic reading, e.g. deadline 1250 at monotonic 1000 gives 250
    // ms.
    return *best - m_monotonic;
}

} // namespace platform
