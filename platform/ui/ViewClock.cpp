/*
 * Holds one process-wide clock, filled with the system clock on the first read. Setting null makes
 * the next read restore the system clock.
 */
#include "ViewClock.h"

namespace platform::ui {

namespace {
std::shared_ptr<Clock> &current() {
    static std::shared_ptr<Clock> clock;
    return clock;
}
} // namespace

std::shared_ptr<Clock> viewClock() {
    if (!current()) {
        current() = Clock::system();
    }
    return current();
}

void setViewClock(std::shared_ptr<Clock> clock) { current() = std::move(clock); }

} // namespace platform::ui
