#pragma once

#include "platform/Json.h"

#include <QJsonValue>
#include <QString>

#include <cstddef>
#include <initializer_list>
#include <map>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace corvanta {

// The value of one GraphQL variable. Operations pass their variables as a map of these.
class GraphQLValue {
public:
    using Array = std::vector<GraphQLValue>;
    using Object = std::map<QString, GraphQLValue>;
    enum class Kind { Bool, Int, Double, String, Array, Object, Null };

    GraphQLValue() : m_value(std::monostate{}) {}
    GraphQLValue(std::nullptr_t) : m_value(std::monostate{}) {}
    GraphQLValue(bool value) : m_value(value) {}
    GraphQLValue(int value) : m_value(static_cast<qint64>(value)) {}
    GraphQLValue(long value) : m_value(static_cast<qint64>(value)) {}
    GraphQLValue(long long value) : m_value(static_cast<qint64>(value)) {}
    GraphQLValue(double value) : m_value(value) {}
    GraphQLValue(const QString &value) : m_value(value) {}
    GraphQLValue(const char *value) : m_value(QString::fromUtf8(value)) {}
    GraphQLValue(QChar value) : m_value(QString(value)) {}
    GraphQLValue(Array value) : m_value(std::move(value)) {}
    GraphQLValue(Object value) : m_value(std::move(value)) {}

    // Literal forms: a list, and key/value pairs where a repeated key keeps its later value.
    static GraphQLValue array(std::initializer_list<GraphQLValue> items) { return GraphQLValue(Array(items)); }
    static GraphQLValue object(std::initializer_list<std::pair<QString, GraphQLValue>> entries);

    Kind kind() const { return static_cast<Kind>(m_value.index()); }
    bool isNull() const { return kind() == Kind::Null; }

    bool toBool() const { return std::get<bool>(m_value); }
    qint64 toInt() const { return std::get<qint64>(m_value); }
    double toDouble() const { return std::get<double>(m_value); }
    const QString &toString() const { return std::get<QString>(m_value); }
    const Array &toArray() const { return std::get<Array>(m_value); }
    const Object &toObject() const { return std::get<Object>(m_value); }

    // The JSON form. A non-finite double is carried through and refused by the writer.
    QJsonValue toJson() const;
    // Null, bool, a number that reads as a 64-bit integer, any other number, string, list, object.
    static GraphQLValue fromJson(const json::Value &value);

    // Same case and equal payloads; doubles compare as numbers (NaN != NaN, 0.0 == -0.0).
    bool operator==(const GraphQLValue &other) const;
    size_t hash() const;

private:
    // Order matches Kind.
    std::variant<bool, qint64, double, QString, Array, Object, std::monostate> m_value;
};

using GraphQLVariables = std::map<QString, GraphQLValue>;

// A variable from an optional: null when absent.
template<typename T>
GraphQLValue orNull(const std::optional<T> &value) {
    return value ? GraphQLValue(*value) : GraphQLValue(nullptr);
}

QJsonObject toJson(const GraphQLVariables &variables);

} // namespace corvanta

template<>
struct std::hash<corvanta::GraphQLValue> {
    size_t operator()(const corvanta::GraphQLValue &value) const { return value.hash(); }
};
