#include "GraphQLReply.h"

#include "platform/Json.h"

#include <QRegularExpression>

namespace standin {

// Wraps the object as {"data": data}, with status 200 and no "errors" member.
GraphQLReply GraphQLReply::data(const QJsonObject &data) {
    GraphQLReply reply;
    reply.body = QJsonObject{{QStringLiteral("data"), data}};
    return reply;
}

GraphQLReply GraphQLReply::withBody(const QJsonObject &body) {
    GraphQLReply reply;
    reply.body = body;
    return reply;
}

// The code goes under "extensions", giving {"message": m, "extensions": {"code": c}}; without a
// code the error carries only its message.
GraphQLReply GraphQLReply::error(const QString &message, const std::optional<QString> &code) {
    QJsonObject error{{QStringLiteral("message"), message}};
    if (code) {
        error.insert(QStringLiteral("extensions"), QJsonObject{{QStringLiteral("code"), *code}});
    }
    return errors(QJsonArray{error});
}

// Always writes a "data" member: the given object, or JSON null when none is given.
GraphQLReply GraphQLReply::errors(const QJsonArray &errors, const std::optional<QJsonObject> &data) {
    GraphQLReply reply;
    reply.body.insert(QStringLiteral("errors"), errors);
    reply.body.insert(QStringLiteral("data"), data ? QJsonValue(*data) : QJsonValue(QJsonValue::Null));
    return reply;
}

// Message, code and both names go into one error object; for ("Venue", "tags") the message reads
// "Field 'tags' doesn't exist on type 'Venue'".
GraphQLReply GraphQLReply::undefinedField(const QString &typeName, const QString &fieldName) {
    return errors(QJsonArray{QJsonObject{
        {QStringLiteral("message"), QStringLiteral("Field '%1' doesn't exist on type '%2'").arg(fieldName, typeName)},
        {QStringLiteral("extensions"), QJsonObject{
                                           {QStringLiteral("code"), QStringLiteral("undefinedField")},
                                           {QStringLiteral("typeName"), typeName},
                                           {QStringLiteral("fieldName"), fieldName},
                                       }},
    }});
}

GraphQLReply GraphQLReply::undefinedType(const QString &typeName) {
    return errors(QJsonArray{QJsonObject{
        {QStringLiteral("message"), QStringLiteral("No such type %1, so it can't be a fragment condition").arg(typeName)},
        {QStringLiteral("extensions"), QJsonObject{
                                           {QStringLiteral("code"), QStringLiteral("undefinedType")},
                                           {QStringLiteral("typeName"), typeName},
                                       }},
    }});
}

// Not a GraphQL body: a REST-style {"error", "message"} object with the chosen HTTP status.
GraphQLReply GraphQLReply::httpError(int status, const QString &error, const QString &message) {
    GraphQLReply reply;
    reply.status = status;
    reply.body = QJsonObject{{QStringLiteral("error"), error}, {QStringLiteral("message"), message}};
    return reply;
}

// The JSON body stays empty, and bytes() sends these bytes unchanged, so a test can send a body
// that is not valid JSON.
GraphQLReply GraphQLReply::raw(int status, const QByteArray &bytes) {
    GraphQLReply reply;
    reply.status = status;
    reply.rawBody = bytes;
    return reply;
}

// Raw bytes win whenever they are set, even when empty; otherwise the JSON body is serialized.
QByteArray GraphQLReply::bytes() const { return rawBody ? *rawBody : json::write(body); }

ParsedOperation parseOperation(const QString &document) {
    // The keyword must start the document or follow white space (Unicode rules) or "}", and \b
    // stops at the keyword's end, so neither "queryX" nor "myquery" counts. In "fragment F on V {
    // id } query Night { ... }" the match comes after "}" and gives type "query" with name
    // "Night".
    static const QRegularExpression pattern(
        QStringLiteral("(?:^|[\\s}])(query|mutation|subscription)\\b\\s*([_A-Za-z][_0-9A-Za-z]*)?"),
        QRegularExpression::UseUnicodePropertiesOption);
    // These are the defaults for a document with no keyword, such as "{ me { id } }": type "query"
    // and an empty name. A keyword with no name after it also leaves the name empty.
    ParsedOperation out{QStringLiteral("query"), {}};
    const auto match = pattern.match(document);
    if (match.hasMatch()) {
        out.type = match.captured(1);
        out.name = match.captured(2);
    }
    return out;
}

std::optional<QJsonObject> answerSchemaProbe(const QString &document, const QHash<QString, QStringList> &schema) {
    // Captures the alias and the quoted type name; a type name that holds a quote or a backslash
    // doesn't match.
    static const QRegularExpression probe(
        QStringLiteral("([_A-Za-z][_0-9A-Za-z]*)\\s*:\\s*__type\\s*\\(\\s*name\\s*:\\s*\"([^\"\\\\]*)\"\\s*\\)"));
    auto it = probe.globalMatch(document);
    // A document with no probe at all yields none, so the caller goes on to its other answers.
    if (!it.hasNext()) {
        return std::nullopt;
    }
    QJsonObject data;
    // Each alias becomes one member. With schema Venue → [id, name], "t1: __type(name: "Venue")"
    // gives {"t1": {"fields": [{"name": "id"}, {"name": "name"}]}}. A repeated alias keeps its
    // last match.
    while (it.hasNext()) {
        const auto match = it.next();
        const auto type = schema.constFind(match.captured(2));
        if (type == schema.constEnd()) {
            // An unknown type answers null for that alias instead of an error.
            data.insert(match.captured(1), QJsonValue::Null);
            continue;
        }
        QJsonArray fields;
        for (const QString &field : *type) {
            fields.append(QJsonObject{{QStringLiteral("name"), field}});
        }
        data.insert(match.captured(1), QJsonObject{{QStringLiteral("fields"), fields}});
    }
    return data;
}

} // namespace standin
