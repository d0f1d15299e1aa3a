#include "GraphQLCacheKey.h"

#include "platform/Json.h"

namespace corvanta::GraphQLCacheKey {

QString collapsedDocument(const QString &document) {
    // QChar::isSpace covers exactly the Unicode White_Space characters, every one of them in the
    // Basic Multilingual Plane, so the UTF-16 units can be looked at one by one.
    return document.simplified();
}

QString variablesText(const std::optional<GraphQLVariables> &variables) {
    if (!variables) {
        return {};
    }
    try {
        json::WriteOptions options;
        options.escapeSlashes = true;
        return QString::fromUtf8(json::write(toJson(*variables), options));
    } catch (const json::EncodingError &) {
        return {};
    }
}

QString make(const QUrl &baseURL, const std::optional<QString> &audienceId, const std::optional<QString> &userId,
             const QString &endpointPath, const QString &document, const std::optional<GraphQLVariables> &variables,
             const std::optional<QString> &customKey) {
    const QString dash = QStringLiteral("-");
    QStringList parts{
        baseURL.toString(QUrl::FullyEncoded),
        audienceId.value_or(dash),
        userId.value_or(dash),
        endpointPath,
    };
    if (customKey) {
        parts.append(QStringLiteral("key:") + *customKey);
    } else {
        parts.append(QStringLiteral("doc:") + collapsedDocument(document) + QStringLiteral("|vars:") + variablesText(variables));
    }
    return parts.join(QLatin1Char('|'));
}

} // namespace corvanta::GraphQLCacheKey
