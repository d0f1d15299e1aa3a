/*
 * Trims the session's response cache to the default policy's age limit, or empties it. Both do
 * nothing when the session has no cache.
 */
#include "AudienceSession.h"
#include "GraphQLCache.h"

namespace corvanta {

void AudienceSession::pruneCache() {
    if (!m_cache) {
        return;
    }
    double age = 0;
    switch (m_defaultCachePolicy.kind()) {
    case GraphQLCachePolicy::Case::NetworkFirst:
    case GraphQLCachePolicy::Case::CacheFirst: age = m_defaultCachePolicy.maxAge(); break;
    case GraphQLCachePolicy::Case::NetworkOnly:
    case GraphQLCachePolicy::Case::Refresh: return;
    }
    // The cutoff is now minus maxAge seconds, in milliseconds: a maxAge of 90 gives now minus
    // 90000 ms.
    m_cache->removeEntries(m_clock->now().addMSecs(-static_cast<qint64>(age * 1000.0)));
}

void AudienceSession::clearCache() {
    if (m_cache) {
        m_cache->removeAll();
    }
}

} // namespace corvanta
