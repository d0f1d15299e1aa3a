/*
 * Implements the monitor event types: reading an operation's type and name from its document,
 * mapping kinds and transports to and from their raw texts, and hashing each event. parseOperation
 * searches the document with one regular expression that is compiled once and shared by every
 * call. Each hash folds in the fields that the defaulted == compares, in declaration order.
 */
#include "GraphQLMonitor.h"

#include <QHashFunctions>
#include <QRegularExpression>

namespace corvanta {

namespace {

const QRegularExpression &compiledOperationPattern() {
    // Unicode properties: "\s" is any Unicode white space and "\b" a Unicode word boundary.
    static const QRegularExpression pattern(GraphQLOperationEvent::operationPattern(),
                                            QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

template<typename T>
size_t hashOptional(const std::optional<T> &value, size_t seed) {
    // A presence flag goes in first, so none and a present empty value hash differently.
    return value ? qHashMulti(seed, true, *value) : ::qHash(false, seed);
}

} // namespace

QString GraphQLOperationEvent::operationPattern() {
    // The keyword must open the document or follow white space or '}', so "myquery" is not taken
    // but a second operation after a closing brace is; "\b" keeps "queryX" from matching. Example:
    // "mutation Save($x: Int)" captures "mutation" and "Save".
    return QStringLiteral(R"((?:^|[\s}])(query|mutation|subscription)\b\s*([_A-Za-z][_0-9A-Za-z]*)?)");
}

GraphQLOperationEvent::Operation GraphQLOperationEvent::parseOperation(const QString &document,
                                                                       const std::optional<QString> &operationName) {
    Operation operation{QStringLiteral("query"), operationName};
    const auto &pattern = compiledOperationPattern();
    if (!pattern.isValid()) {
        return operation;
    }
    const auto match = pattern.match(document);
    if (!match.hasMatch()) {
        return operation;
    }
    operation.type = match.captured(1);
    // An explicit operation name wins over the one in the document; "query { a }" leaves the name
    // none.
    if (!operation.name && match.hasCaptured(2)) {
        operation.name = match.captured(2);
    }
    return operation;
}

QString GraphQLOperationEvent::rawValue(Kind kind) {
    switch (kind) {
    case Kind::Completed: return QStringLiteral("completed");
    case Kind::Subscribed: return QStringLiteral("subscribed");
    case Kind::Result: return QStringLiteral("result");
    case Kind::Ended: return QStringLiteral("ended");
    case Kind::Rejected: return QStringLiteral("rejected");
    }
    return {};
}

std::optional<GraphQLOperationEvent::Kind> GraphQLOperationEvent::kindFromRawValue(const QString &raw) {
    // Compares against rawValue for each kind, so both directions use the same texts.
    for (const Kind kind : {Kind::Completed, Kind::Subscribed, Kind::Result, Kind::Ended, Kind::Rejected}) {
        if (rawValue(kind) == raw) {
            return kind;
        }
    }
    return std::nullopt;
}

QString GraphQLOperationEvent::rawValue(Transport transport) {
    // Any value other than Http reads as "cable".
    return transport == Transport::Http ? QStringLiteral("http") : QStringLiteral("cable");
}

std::optional<GraphQLOperationEvent::Transport> GraphQLOperationEvent::transportFromRawValue(const QString &raw) {
    if (raw == QLatin1String("http")) {
        return Transport::Http;
    }
    if (raw == QLatin1String("cable")) {
        return Transport::Cable;
    }
    return std::nullopt;
}

size_t GraphQLOperationEvent::hash() const {
    size_t seed = ::qHash(static_cast<int>(kind));
    seed = hashOptional(name, seed);
    seed = ::qHash(type, seed);
    seed = ::qHash(static_cast<int>(transport), seed);
    seed = ::qHash(endpoint, seed);
    seed = duration ? qHashMulti(seed, true, static_cast<qint64>(duration->count())) : ::qHash(false, seed);
    return hashOptional(error, seed);
}

QString CableSocketEvent::rawValue(Kind kind) {
    return kind == Kind::Connected ? QStringLiteral("connected") : QStringLiteral("disconnected");
}

std::optional<CableSocketEvent::Kind> CableSocketEvent::kindFromRawValue(const QString &raw) {
    if (raw == QLatin1String("connected")) {
        return Kind::Connected;
    }
    if (raw == QLatin1String("disconnected")) {
        return Kind::Disconnected;
    }
    return std::nullopt;
}

size_t CableSocketEvent::hash() const {
    size_t seed = ::qHash(static_cast<int>(kind));
    seed = ::qHash(endpoint, seed);
    seed = ::qHash(operations, seed);
    seed = hashOptional(reason, seed);
    return hashOptional(reconnects, seed);
}

} // namespace corvanta
