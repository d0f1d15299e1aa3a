#pragma once

#include "TokenRegistry.h"

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

namespace standin {

// One GraphQL operation as the stand-in received it, over HTTP or over the cable.
struct GraphQLCall {
    enum class Transport { Http, Cable };

    Transport transport = Transport::Http;
    QString endpoint;                  // "graphql" or "staffql"
    std::optional<QString> audienceId; // none on the audienceless endpoints
    QString operationType;             // "query", "mutation" or "subscription"
    QString operationName;             // the body's operationName, else the document's; may be empty
    bool nameFromBody = false;         // whether the body (or execute payload) carried "operationName"
    QString query;
    QJsonObject variables;
    bool hasVariables = false; // whether "variables" was present (and an object)
    Grant grant;               // whom the bearer token speaks for
};

// What the stand-in answers to one operation.
struct GraphQLReply {
    int status = 200;
    QJsonObject body; // {"data": ..., "errors": [...]}
    std::optional<QByteArray> rawBody; // sent as it stands instead of `body` (for broken answers)
    std::chrono::milliseconds delay{0}; // waited on the stand-in's clock before answering
    // Over the cable, for a subscription: whether the subscription stays open after this result
    // (it does unless told otherwise). Queries and mutations on the cable always end.
    std::optional<bool> more;

    static GraphQLReply data(const QJsonObject &data);
    static GraphQLReply withBody(const QJsonObject &body);
    // One GraphQL error, with an extension code when one is given.
    static GraphQLReply error(const QString &message, const std::optional<QString> &code = std::nullopt);
    static GraphQLReply errors(const QJsonArray &errors, const std::optional<QJsonObject> &data = std::nullopt);
    // The error a server gives for a field its schema lacks: code "undefinedField".
    static GraphQLReply undefinedField(const QString &typeName, const QString &fieldName);
    // The error a server gives for a type its schema lacks: code "undefinedType".
    static GraphQLReply undefinedType(const QString &typeName);
    // An HTTP refusal with a REST error body.
    static GraphQLReply httpError(int status, const QString &error, const QString &message);
    static GraphQLReply raw(int status, const QByteArray &bytes);

    GraphQLReply &after(std::chrono::milliseconds wait) {
        delay = wait;
        return *this;
    }
    QByteArray bytes() const;
};

using GraphQLHandler = std::function<GraphQLReply(const GraphQLCall &)>;

struct ParsedOperation {
    QString type; // "query" when the document names none
    QString name; // empty when the document names none
};

// The operation type and name a document declares, read the way the clients read them: the first
// "query", "mutation" or "subscription" keyword at the start or after white space or "}".
ParsedOperation parseOperation(const QString &document);

// The answer of the "__type" schema probe: every alias "tN: __type(name: \"T\")" of the document
// mapped to T's fields from `schema`, or null for a type the schema lacks. None when the document
// asks no "__type".
std::optional<QJsonObject> answerSchemaProbe(const QString &document, const QHash<QString, QStringList> &schema);

} // namespace standin
