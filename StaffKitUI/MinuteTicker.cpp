/*
 * Runs the ticks as a cancellable coroutine that sleeps to each minute boundary of the views'
 * clock and then calls the tick. It stops when the owner is destroyed, the token is cancelled or
 * the sleep throws.
 */
#include "MinuteTicker.h"

#include "platform/ui/ViewClock.h"

namespace staffkitui {

MinuteTicker::MinuteTicker(QObject *owner, std::function<void()> tick) : m_owner(owner), m_tick(std::move(tick)) {}

// Cancelling here keeps a running coroutine from outliving the ticker.
MinuteTicker::~MinuteTicker() { stop(); }

void MinuteTicker::start() {
    // Captures a guarded owner and a copy of the callback, not this, so the coroutine never
    // reaches back into the ticker.
    m_task.start([owner = QPointer<QObject>(m_owner), tick = m_tick](platform::CancellationToken token) {
        return run(owner, tick, std::move(token));
    });
}

void MinuteTicker::stop() { m_task.cancel(); }

QCoro::Task<void> MinuteTicker::run(QPointer<QObject> owner, std::function<void()> tick,
                                    platform::CancellationToken token) {
    const auto clock = platform::ui::viewClock();
    while (owner && !token.isCancelled()) {
        // Sleep to the next whole minute of the wall clock.
        const qint64 intoMinute = clock->now().toMSecsSinceEpoch() % 60000;
        try {
            co_await clock->sleep(platform::Milliseconds(60000 - intoMinute), token);
        } catch (...) {
            co_return;
        }
        // Rechecked after waking because the owner may be destroyed, or the task cancelled, during
        // the sleep.
        if (!owner || token.isCancelled()) {
            co_return;
        }
        tick();
    }
}

} // namespace staffkitui
