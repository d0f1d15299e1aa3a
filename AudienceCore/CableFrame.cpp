/*
 * Reads and writes the JSON spoken over the cable's websocket. CableFrame::parse turns an incoming
 * frame into optional fields. CableProtocol builds the socket address, channel identifiers,
 * execute payloads and the subscribe, message and unsubscribe commands. Incoming text is read with
 * Qt's JSON parser, and outgoing text goes through json::write. Channel identifiers are compared
 * as text: commands repeat them verbatim, so a frame whose identifier cannot be echoed back
 * unchanged is dropped.
 */
#include "CableFrame.h"

#include "platform/Json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

namespace corvanta {

namespace {

// The writer's only option besides sorted keys (always on): "/" written as "\/".
constexpr json::WriteOptions escapedSlashes{.escapeSlashes = true};

// Anything but a well-formed JSON object, including an array or a bare value, gives none.
std::optional<QJsonObject> parseObject(const QByteArray &bytes) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    return document.object();
}

// Members of the wrong type read as absent rather than as errors.
std::optional<QString> stringMember(const QJsonObject &object, const QString &key) {
    const QJsonValue value = object.value(key);
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

std::optional<bool> boolMember(const QJsonObject &object, const QString &key) {
    const QJsonValue value = object.value(key);
    return value.isBool() ? std::optional<bool>(value.toBool()) : std::nullopt;
}

// Whether a text reads back the same once written: a lone surrogate, which a JSON escape can spell,
// has no UTF-8 form and is written as U+FFFD.
bool writesBackUnchanged(const QString &text) {
    // The text is wrapped in a one-element array, since a bare string is not a JSON document, then
    // written, read back and compared.
    const QJsonDocument reread = QJsonDocument::fromJson(json::write(QJsonArray{text}, escapedSlashes));
    return reread.array().at(0) == QJsonValue(text);
}

} // namespace

std::optional<CableFrame> CableFrame::parse(const QByteArray &bytes) {
    const auto object = parseObject(bytes);
    if (!object) {
        return std::nullopt;
    }
    CableFrame frame;
    frame.type = stringMember(*object, QStringLiteral("type"));
    frame.identifier = stringMember(*object, QStringLiteral("identifier"));
    // The identifier is echoed back in every command of its channel; one that cannot be echoed
    // unchanged names no channel the client opened, so the frame is as unreadable as broken JSON.
    if (frame.identifier && !writesBackUnchanged(*frame.identifier)) {
        return std::nullopt;
    }
    frame.reason = stringMember(*object, QStringLiteral("reason"));
    frame.reconnect = boolMember(*object, QStringLiteral("reconnect"));
    // result is kept only as an object or array. A null, string or number result, or a message
    // that is not an object, leaves result unset.
    const QJsonValue message = object->value(QStringLiteral("message"));
    if (message.isObject()) {
        const QJsonObject body = message.toObject();
        frame.more = boolMember(body, QStringLiteral("more"));
        const QJsonValue result = body.value(QStringLiteral("result"));
        if (result.isObject() || result.isArray()) {
            frame.result = result;
        }
    }
    return frame;
}

// Keeps the host and port of the base and forces the path /connection. Only a plain http scheme
// maps to ws; https or any other scheme becomes wss, so an http base on port 8080 gives ws on port
// 8080.
QUrl CableProtocol::socketURL(const QUrl &baseURL) {
    QUrl url = baseURL.isValid() ? baseURL : QUrl();
    url.setScheme(url.scheme() == QLatin1String("http") ? QStringLiteral("ws") : QStringLiteral("wss"));
    url.setPath(QStringLiteral("/connection"));
    url.setQuery(QString());
    // A websocket address has no fragment.
    url.setFragment(QString());
    // If the rebuilt address is invalid, the base is returned as given.
    if (!url.isValid()) {
        return baseURL;
    }
    return url;
}

QString CableProtocol::channelIdentifier(const QString &audienceId, const QString &channelId,
                                         const GraphQLEndpoint &endpoint) {
    // Keys are written sorted, so equal values give identical identifier text. The endpoint key is
    // added only for endpoints other than graphql.
    QJsonObject object{
        {QStringLiteral("audience_id"), audienceId},
        {QStringLiteral("channel"), QString::fromLatin1(channelName)},
        {QStringLiteral("channelId"), channelId},
    };
    if (endpoint.rawValue() != QLatin1String("graphql")) {
        object.insert(QStringLiteral("endpoint"), endpoint.rawValue());
    }
    try {
        return QString::fromUtf8(json::write(object, escapedSlashes));
    } catch (const json::EncodingError &) {
        return QStringLiteral("{}");
    }
}

QString CableProtocol::channelIdentifier(const QString &audienceId, const GraphQLEndpoint &endpoint) {
    // Each call uses a fresh lowercase UUID without braces as channelId, so each call names a new
    // channel even for the same audience and endpoint.
    return channelIdentifier(audienceId, QUuid::createUuid().toString(QUuid::WithoutBraces).toLower(), endpoint);
}

QString CableProtocol::executePayload(const QString &document, const GraphQLVariables &variables,
                                      const std::optional<QString> &operationName) {
    try {
        QJsonObject object{
            {QStringLiteral("action"), QStringLiteral("execute")},
            {QStringLiteral("query"), document},
            {QStringLiteral("variables"), toJson(variables)},
        };
        if (operationName) {
            object.insert(QStringLiteral("operationName"), *operationName);
        }
        // Unlike identifiers and commands, the payload is written without the escaped-slash
        // option.
        return QString::fromUtf8(json::write(object));
    } catch (const json::EncodingError &) {
        // A variable that cannot be written (a number that is not finite) leaves an empty payload;
        // the server answers it with an error on the channel.
        return QStringLiteral("{}");
    }
}

QString CableProtocol::commandName(CableCommand command) {
    switch (command) {
    case CableCommand::Subscribe: return QStringLiteral("subscribe");
    case CableCommand::Message: return QStringLiteral("message");
    case CableCommand::Unsubscribe: return QStringLiteral("unsubscribe");
    }
    // Reached only for a value outside the enum, which gives an empty name.
    return {};
}

QByteArray CableProtocol::command(CableCommand command, const QString &identifier, const std::optional<QString> &data) {
    QJsonObject object{
        {QStringLiteral("command"), commandName(command)},
        {QStringLiteral("identifier"), identifier},
    };
    // data is a string of JSON text, so it is written as an escaped string member rather than as a
    // nested object.
    if (data) {
        object.insert(QStringLiteral("data"), *data);
    }
    try {
        return json::write(object, escapedSlashes);
    } catch (const json::EncodingError &) {
        // A command that cannot be written gives empty bytes.
        return {};
    }
}

// Returns the first error's message only when errors is a non-empty array made wholly of objects.
// A single non-object entry anywhere gives none.
std::optional<QString> CableProtocol::firstErrorMessage(const QJsonValue &result) {
    if (!result.isObject()) {
        return std::nullopt;
    }
    const QJsonValue errors = result.toObject().value(QStringLiteral("errors"));
    if (!errors.isArray()) {
        return std::nullopt;
    }
    const QJsonArray list = errors.toArray();
    if (list.isEmpty()) {
        return std::nullopt;
    }
    for (const QJsonValue &entry : list) {
        if (!entry.isObject()) {
            return std::nullopt;
        }
    }
    const QJsonValue message = list.first().toObject().value(QStringLiteral("message"));
    // A first error without a string message gives the generic text "GraphQL error".
    return message.isString() ? message.toString() : QStringLiteral("GraphQL error");
}

} // namespace corvanta
