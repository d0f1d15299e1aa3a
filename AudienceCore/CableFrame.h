#pragma once

#include "GraphQLEndpoint.h"
#include "GraphQLValue.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QUrl>

#include <optional>

// What crosses the cable's websocket: the URL, the channel identifiers, the outgoing commands and the
// incoming frames. Plain code without coroutines or networking, so that a fuzzer can build it.
namespace corvanta {

// One incoming frame. Every member is optional: a member of the wrong JSON type counts as absent.
struct CableFrame {
    std::optional<QString> type;       // "welcome", "ping", "confirm_subscription", "reject_subscription", "disconnect"; else a channel message
    std::optional<QString> identifier; // the channel identifier text, echoed unchanged by the server
    std::optional<QJsonValue> result;  // message.result when an object or array, as read: never parsed again
    std::optional<bool> more;          // message.more
    std::optional<QString> reason;     // why the server disconnects
    std::optional<bool> reconnect;     // whether the client may connect again

    // None when the bytes are not JSON, not an object at the top, or carry an identifier that would
    // not be written back as the same text (a lone surrogate).
    static std::optional<CableFrame> parse(const QByteArray &bytes);

    bool operator==(const CableFrame &) const = default;
};

enum class CableCommand { Subscribe, Message, Unsubscribe };

struct CableProtocol {
    static constexpr const char *channelName = "GraphQLChannel";

    // The cable URL for an API base URL: scheme "ws" for "http" and "wss" for anything else, path
    // "/connection", no query or fragment; host, port and user information stay. A base from which
    // no URL can be formed is returned unchanged.
    static QUrl socketURL(const QUrl &baseURL);

    // {"audience_id", "channel", "channelId"[, "endpoint" unless it is "graphql"]} written compactly
    // with sorted keys and escaped slashes; "{}" when it cannot be written.
    static QString channelIdentifier(const QString &audienceId, const QString &channelId, const GraphQLEndpoint &endpoint);
    // The same with a fresh lower-case UUID as the channel id.
    static QString channelIdentifier(const QString &audienceId, const GraphQLEndpoint &endpoint);

    // The "execute" payload of one subscription: sorted keys, slashes left unescaped; the operation
    // name is left out when none is given; "{}" when it cannot be written.
    static QString executePayload(const QString &document, const GraphQLVariables &variables,
                                  const std::optional<QString> &operationName);

    // One outgoing frame {"command", "data" (only with Message), "identifier"} written compactly with
    // sorted keys and escaped slashes. Empty when it cannot be written (then nothing is sent).
    static QByteArray command(CableCommand command, const QString &identifier, const std::optional<QString> &data = std::nullopt);
    static QString commandName(CableCommand command);

    // The first GraphQL error message of a result: the first entry's "message" when "errors" is a
    // non-empty array of objects ("GraphQL error" when that has no text message), else none.
    static std::optional<QString> firstErrorMessage(const QJsonValue &result);
};

} // namespace corvanta
