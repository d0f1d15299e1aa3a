#pragma once

#include <QHashFunctions>
#include <QString>

#include <cstddef>
#include <functional>
#include <optional>

namespace corvanta {

// The GraphQL endpoint an operation is sent to: a path segment under an audience
// ("/v1/audience/<id>/<raw>") or, when audienceless, directly under "/v1". Two endpoints are the same
// endpoint when their raw values are equal, whatever their scoping: records that carry an endpoint
// compare it that way too.
class GraphQLEndpoint {
public:
    // A raw value alone gives an audience-scoped endpoint.
    explicit GraphQLEndpoint(QString rawValue, bool isAudienceless = false)
        : m_rawValue(std::move(rawValue)), m_isAudienceless(isAudienceless) {}

    // The default endpoint of the platform: "graphql", audience-scoped.
    static GraphQLEndpoint graphql() { return GraphQLEndpoint(QStringLiteral("graphql")); }

    const QString &rawValue() const { return m_rawValue; }
    bool isAudienceless() const { return m_isAudienceless; }

    // The URL path of the endpoint. The audience id is ignored for an audienceless endpoint; callers
    // resolve it before asking for the path of an audience-scoped one. Pieces are joined unescaped.
    QString path(const std::optional<QString> &audienceId = std::nullopt) const;

    bool operator==(const GraphQLEndpoint &other) const { return m_rawValue == other.m_rawValue; }
    size_t hash() const { return ::qHash(m_rawValue); }
    friend size_t qHash(const GraphQLEndpoint &endpoint, size_t seed = 0) { return ::qHash(endpoint.m_rawValue, seed); }

private:
    QString m_rawValue;
    bool m_isAudienceless = false;
};

} // namespace corvanta

template<>
struct std::hash<corvanta::GraphQLEndpoint> {
    size_t operator()(const corvanta::GraphQLEndpoint &endpoint) const { return endpoint.hash(); }
};
