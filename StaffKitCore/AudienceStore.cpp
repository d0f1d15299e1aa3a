/*
 * Keeps at most one audience in memory; every operation holds the mutex, and load returns a copy
 * of the current value.
 */
#include "AudienceStore.h"

namespace staffcore {

std::optional<ManagedAudience> InMemoryAudienceStore::load() {
    std::lock_guard lock(m_mutex);
    return m_audience;
}

void InMemoryAudienceStore::save(const ManagedAudience &audience) {
    std::lock_guard lock(m_mutex);
    m_audience = audience;
}

void InMemoryAudienceStore::remove() {
    std::lock_guard lock(m_mutex);
    m_audience.reset();
}

} // namespace staffcore
