/*
 * Describes how a fetch uses the response cache: one of four cases plus a fresh-for age and a
 * maximum age in seconds. The private constructor leaves the static factories as the only way to
 * build a policy. They set every age a case does not use to 0, so two policies of one case differ
 * only in the ages that case uses.
 */
#pragma once

#include <cstddef>
#include <functional>
#include <variant>

namespace corvanta {

// How a GraphQL fetch uses the response cache. Ages are seconds.
class GraphQLCachePolicy {
public:
    // 604800 = 7 × 24 × 3600.
    static constexpr double defaultMaxAge = 604800; // seven days

    enum class Case { NetworkOnly, NetworkFirst, Refresh, CacheFirst };

    static GraphQLCachePolicy networkOnly() { return GraphQLCachePolicy(Case::NetworkOnly, 0, 0); }
    static GraphQLCachePolicy networkFirst(double maxAge = defaultMaxAge) {
        return GraphQLCachePolicy(Case::NetworkFirst, 0, maxAge);
    }
    static GraphQLCachePolicy refresh() { return GraphQLCachePolicy(Case::Refresh, 0, 0); }
    // For example cacheFirst(60) gives freshFor 60 and maxAge 604800.
    static GraphQLCachePolicy cacheFirst(double freshFor, double maxAge = defaultMaxAge) {
        return GraphQLCachePolicy(Case::CacheFirst, freshFor, maxAge);
    }

    Case kind() const { return m_case; }
    double freshFor() const { return m_freshFor; } // cacheFirst only
    double maxAge() const { return m_maxAge; }     // networkFirst and cacheFirst

    bool operator==(const GraphQLCachePolicy &other) const {
        return m_case == other.m_case && m_freshFor == other.m_freshFor && m_maxAge == other.m_maxAge;
    }

    // Agrees with ==: ages that compare equal hash alike (-0.0 as 0.0).
    size_t hash() const {
        auto mix = [](size_t seed, size_t value) { return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2)); };
        // -0.0 == 0.0 holds but the two bit patterns differ, so the sign of zero is dropped before
        // hashing.
        auto age = [](double value) { return std::hash<double>()(value == 0.0 ? 0.0 : value); };
        return mix(mix(static_cast<size_t>(m_case), age(m_freshFor)), age(m_maxAge));
    }

private:
    GraphQLCachePolicy(Case kind, double freshFor, double maxAge) : m_case(kind), m_freshFor(freshFor), m_maxAge(maxAge) {}
    Case m_case;
    double m_freshFor;
    double m_maxAge;
};

} // namespace corvanta

template<>
struct std::hash<corvanta::GraphQLCachePolicy> {
    size_t operator()(const corvanta::GraphQLCachePolicy &policy) const { return policy.hash(); }
};
