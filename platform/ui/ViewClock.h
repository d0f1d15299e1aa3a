#pragma once

#include "platform/Clock.h"

#include <memory>

namespace platform::ui {

// The clock that views read "now" from and time their ticks with (countdowns, on-now tests).
// The real clock unless a test puts a FakeClock in its place.
std::shared_ptr<Clock> viewClock();
void setViewClock(std::shared_ptr<Clock> clock);

} // namespace platform::ui
