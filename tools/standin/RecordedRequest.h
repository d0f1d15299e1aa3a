#pragma once

#include "platform/HttpServer.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QUrlQuery>

#include <optional>

namespace standin {

// One request the stand-in received, kept in memory for tests to read back. Nothing here is ever
// logged: headers carry tokens.
struct RecordedRequest {
    QByteArray method;
    QString path;
    QUrlQuery query;
    platform::HeaderList headers;
    QByteArray body;         // cut to the stand-in's limit for recorded bodies
    qsizetype bodySize = 0;  // the body's size as it arrived
    bool bodyTruncated = false; // cut: the GraphQL document and variables are not kept either
    int status = 0;          // what the stand-in answered; 101 for an accepted cable connection
    bool webSocket = false;  // the cable's connection request

    // Filled for GraphQL requests whose body could be read.
    std::optional<QString> endpoint;
    std::optional<QString> audienceId;
    QString operationType;
    QString operationName;
    QJsonObject variables;
    bool hasVariables = false;
    QString document;

    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
    // The body read as a JSON object; empty when it is none.
    QJsonObject bodyObject() const;
    bool isGraphQL() const { return endpoint.has_value(); }
};

// One frame a cable client sent, in the order received.
struct RecordedCableMessage {
    int connection = 0;  // the stand-in's number for the socket
    QByteArray text;     // the frame as received, cut to the stand-in's limit for recorded bodies
    bool truncated = false; // cut: "frame" and "data" are not kept
    QJsonObject frame;   // the frame parsed; empty when it was no JSON object
    QString command;     // "subscribe", "message", "unsubscribe", or empty
    QString identifier;  // the channel identifier text
    QJsonObject data;    // the "data" member parsed (the execute payload of a "message")
};

} // namespace standin
