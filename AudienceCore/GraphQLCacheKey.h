#pragma once

#include "GraphQLValue.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace corvanta {

// The text that names one cached answer. Equal texts name the same entry.
namespace GraphQLCacheKey {

// "<base URL>|<audience id or ->|<user id or ->|<endpoint path>|" then either "key:<custom key>"
// or "doc:<collapsed document>|vars:<variables text>". Never fails.
QString make(const QUrl &baseURL, const std::optional<QString> &audienceId, const std::optional<QString> &userId,
             const QString &endpointPath, const QString &document, const std::optional<GraphQLVariables> &variables,
             const std::optional<QString> &customKey);

// The document with every run of Unicode white space turned into one space and none at either end,
// string literals included: layout alone never makes two keys differ.
QString collapsedDocument(const QString &document);

// Empty for no variables; otherwise compact JSON with sorted keys and "/" written as "\/" ("{}" for
// an empty map). Variables that cannot be written (a non-finite number) give the empty text.
QString variablesText(const std::optional<GraphQLVariables> &variables);

} // namespace GraphQLCacheKey

} // namespace corvanta
