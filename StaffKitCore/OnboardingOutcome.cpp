#include "OnboardingOutcome.h"

namespace staffcore {

// Mixes in 0 or 1 for the active alternative, so a joined and a requested outcome hash apart.
size_t qHash(const OnboardingOutcome &outcome, size_t seed) {
    if (const auto *acceptance = outcome.acceptance()) {
        return qHashMulti(seed, 0, *acceptance);
    }
    return qHashMulti(seed, 1, *outcome.preview());
}

} // namespace staffcore
