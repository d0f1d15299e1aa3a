/*
 * Builds an endpoint's path: raw "graphql" with audience "a1" gives "/v1/audience/a1/graphql".
 */
#include "GraphQLEndpoint.h"

namespace corvanta {

QString GraphQLEndpoint::path(const std::optional<QString> &audienceId) const {
    if (m_isAudienceless) {
        return QStringLiteral("/v1/") + m_rawValue;
    }
    return QStringLiteral("/v1/audience/") + audienceId.value_or(QString()) + QLatin1Char('/') + m_rawValue;
}

} // namespace corvanta
