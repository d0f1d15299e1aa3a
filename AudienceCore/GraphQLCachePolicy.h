#pragma once

#include <variant>

namespace corvanta {

// How a GraphQL fetch uses the response cache. Ages are seconds.
class GraphQLCachePolicy {
public:
    static constexpr double defaultMaxAge = 604800; // seven days

    enum class Case { NetworkOnly, NetworkFirst, Refresh, CacheFirst };

    static GraphQLCachePolicy networkOnly() { return GraphQLCachePolicy(Case::NetworkOnly, 0, 0); }
    static GraphQLCachePolicy networkFirst(double maxAge = defaultMaxAge) {
        return GraphQLCachePolicy(Case::NetworkFirst, 0, maxAge);
    }
    static GraphQLCachePolicy refresh() { return GraphQLCachePolicy(Case::Refresh, 0, 0); }
    static GraphQLCachePolicy cacheFirst(double freshFor, double maxAge = defaultMaxAge) {
        return GraphQLCachePolicy(Case::CacheFirst, freshFor, maxAge);
    }

    Case kind() const { return m_case; }
    double freshFor() const { return m_freshFor; } // cacheFirst only
    double maxAge() const { return m_maxAge; }     // networkFirst and cacheFirst

    bool operator==(const GraphQLCachePolicy &other) const {
        return m_case == other.m_case && m_freshFor == other.m_freshFor && m_maxAge == other.m_maxAge;
    }

private:
    GraphQLCachePolicy(Case kind, double freshFor, double maxAge) : m_case(kind), m_freshFor(freshFor), m_maxAge(maxAge) {}
    Case m_case;
    double m_freshFor;
    double m_maxAge;
};

} // namespace corvanta
