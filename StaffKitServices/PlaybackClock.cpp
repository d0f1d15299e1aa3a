/*
 * Projects a player reading to a later moment. A paused clock returns the position it read; a
 * playing clock adds the wall time elapsed since readAt, capped at the duration when one is known.
 */
#include "StaffKitServices/PlaybackClock.h"

#include <algorithm>

namespace staffkit {

double PlaybackClock::positionAt(const QDateTime &date) const {
    if (!playing) {
        return position;
    }
    // A date before readAt counts as zero elapsed time, so the position never runs backwards.
    const double elapsed = std::max(0.0, double(readAt.msecsTo(date)) / 1000.0);
    const double now = position + elapsed;
    return duration ? std::min(now, *duration) : now;
}

} // namespace staffkit
