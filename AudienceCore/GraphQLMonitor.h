#pragma once

#include "GraphQLEndpoint.h"

#include <QString>

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>

namespace corvanta {

// One observed step of a GraphQL operation: an HTTP operation that completed, or a step of an
// operation carried by the cable.
struct GraphQLOperationEvent {
    enum class Kind {
        Completed,  // "completed": an HTTP operation finished, with or without an error
        Subscribed, // "subscribed": the cable confirmed the channel and sent the document
        Result,     // "result": the cable delivered one result
        Ended,      // "ended": the cable unsubscribed the operation
        Rejected,   // "rejected": the server refused the channel
    };
    enum class Transport { Http, Cable }; // "http", "cable"

    // The type keyword and name of an operation, read from its document.
    struct Operation {
        QString type;                // "query", "mutation" or "subscription"
        std::optional<QString> name; // absent for an anonymous operation
        bool operator==(const Operation &) const = default;
    };

    Kind kind = Kind::Completed;
    std::optional<QString> name;
    QString type;
    Transport transport = Transport::Http;
    GraphQLEndpoint endpoint = GraphQLEndpoint::graphql();
    // Elapsed time on a monotonic clock; absent when not measured.
    std::optional<std::chrono::nanoseconds> duration;
    // The failure's text; absent on success.
    std::optional<QString> error;

    // The type is the keyword of the first match of the operation pattern, "query" when nothing
    // matches; the name is `operationName` when given, else the name after the keyword, else none.
    static Operation parseOperation(const QString &document, const std::optional<QString> &operationName = std::nullopt);
    // The operation pattern's text (70 characters).
    static QString operationPattern();

    static QString rawValue(Kind kind);
    static std::optional<Kind> kindFromRawValue(const QString &raw);
    static QString rawValue(Transport transport);
    static std::optional<Transport> transportFromRawValue(const QString &raw);

    bool operator==(const GraphQLOperationEvent &other) const = default;
    size_t hash() const;
};

// A change of a cable's socket.
struct CableSocketEvent {
    enum class Kind { Connected, Disconnected }; // "connected", "disconnected"

    Kind kind = Kind::Connected;
    GraphQLEndpoint endpoint = GraphQLEndpoint::graphql();
    int operations = 0;                // how many operations the cable carried at that moment
    std::optional<QString> reason;     // why the socket went away
    std::optional<bool> reconnects;    // whether the cable will connect again

    static QString rawValue(Kind kind);
    static std::optional<Kind> kindFromRawValue(const QString &raw);

    bool operator==(const CableSocketEvent &other) const = default;
    size_t hash() const;
};

// Receives the GraphQL traffic of a session: finished HTTP operations, the cable's operation steps
// and its socket changes. Called synchronously on the caller's context; must not fail or block.
class GraphQLMonitor {
public:
    virtual ~GraphQLMonitor() = default;
    virtual void recordOperation(const GraphQLOperationEvent &event) = 0;
    virtual void recordSocketEvent(const CableSocketEvent &event) = 0;
};

} // namespace corvanta

template<>
struct std::hash<corvanta::GraphQLOperationEvent> {
    size_t operator()(const corvanta::GraphQLOperationEvent &event) const { return event.hash(); }
};

template<>
struct std::hash<corvanta::CableSocketEvent> {
    size_t operator()(const corvanta::CableSocketEvent &event) const { return event.hash(); }
};
