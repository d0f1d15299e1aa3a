/*
 * Implements GraphQLValue's building, JSON conversion, equality and hashing, each as one switch
 * over kind() that recurses into arrays and objects. fromJson checks the reader's value for null,
 * bool, number, string and array in turn and reads anything else as an object. A JSON number the
 * reader calls an integer becomes Int, and any other number becomes Double.
 * toJson(GraphQLVariables) turns a variables map into a JSON object one field at a time.
 */
#include "GraphQLValue.h"

#include <QJsonArray>
#include <QJsonObject>

#include <functional>

namespace corvanta {

GraphQLValue GraphQLValue::object(std::initializer_list<std::pair<QString, GraphQLValue>> entries) {
    Object out;
    for (const auto &[key, value] : entries) {
        // insert_or_assign makes the last of repeated keys win: {"a", 1}, {"a", 2} gives a = 2.
        out.insert_or_assign(key, value);
    }
    return GraphQLValue(std::move(out));
}

QJsonValue GraphQLValue::toJson() const {
    switch (kind()) {
    case Kind::Bool: return QJsonValue(toBool());
    case Kind::Int: return QJsonValue(toInt());
    case Kind::Double: return QJsonValue(toDouble());
    case Kind::String: return QJsonValue(toString());
    case Kind::Array: {
        QJsonArray array;
        for (const auto &item : toArray()) {
            array.append(item.toJson());
        }
        return array;
    }
    case Kind::Object: {
        QJsonObject object;
        for (const auto &[key, item] : toObject()) {
            object.insert(key, item.toJson());
        }
        return object;
    }
    // Null falls out of the switch to the shared return, as does a kind outside the enumerators.
    case Kind::Null: break;
    }
    return QJsonValue(QJsonValue::Null);
}

GraphQLValue GraphQLValue::fromJson(const json::Value &value) {
    if (value.isNull()) {
        return {};
    }
    if (value.isBool()) {
        return GraphQLValue(value.boolean());
    }
    if (value.isNumber()) {
        // Integer is asked before number, so 3 is read as Int 3 and 3.5 as Double.
        if (value.isInteger()) {
            return GraphQLValue(static_cast<long long>(value.integer()));
        }
        return GraphQLValue(value.number());
    }
    if (value.isString()) {
        return GraphQLValue(value.string());
    }
    if (value.isArray()) {
        const auto array = value.array();
        Array out;
        out.reserve(static_cast<size_t>(array.size()));
        for (qsizetype i = 0; i < array.size(); ++i) {
            out.push_back(fromJson(array.at(i)));
        }
        return GraphQLValue(std::move(out));
    }
    const auto object = value.object(); // fails with the reader's error for anything else
    Object out;
    for (const auto &key : object.keys()) {
        out.emplace(key, fromJson(object.at(key)));
    }
    return GraphQLValue(std::move(out));
}

bool GraphQLValue::operator==(const GraphQLValue &other) const {
    if (kind() != other.kind()) {
        return false;
    }
    switch (kind()) {
    case Kind::Bool: return toBool() == other.toBool();
    case Kind::Int: return toInt() == other.toInt();
    case Kind::Double: return toDouble() == other.toDouble();
    case Kind::String: return toString() == other.toString();
    case Kind::Array: return toArray() == other.toArray();
    case Kind::Object: return toObject() == other.toObject();
    case Kind::Null: return true;
    }
    return false;
}

size_t GraphQLValue::hash() const {
    auto mix = [](size_t seed, size_t value) { return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2)); };
    // Starting from the kind keeps Null, an empty array and an empty object apart.
    size_t seed = static_cast<size_t>(kind());
    switch (kind()) {
    case Kind::Bool: return mix(seed, std::hash<bool>()(toBool()));
    case Kind::Int: return mix(seed, std::hash<qint64>()(toInt()));
    case Kind::Double: {
        const double d = toDouble();
        return mix(seed, std::hash<double>()(d == 0.0 ? 0.0 : d)); // 0.0 and -0.0 alike
    }
    case Kind::String: return mix(seed, qHash(toString()));
    case Kind::Array:
        // Items are mixed in order, so [1, 2] and [2, 1] generally hash differently.
        for (const auto &item : toArray()) {
            seed = mix(seed, item.hash());
        }
        return seed;
    case Kind::Object:
        for (const auto &[key, item] : toObject()) {
            seed = mix(mix(seed, qHash(key)), item.hash());
        }
        return seed;
    case Kind::Null: return seed;
    }
    return seed;
}

QJsonObject toJson(const GraphQLVariables &variables) {
    QJsonObject object;
    for (const auto &[key, value] : variables) {
        // QJsonObject keeps its keys sorted, so the written order does not follow the iteration
        // order of `variables`.
        object.insert(key, value.toJson());
    }
    return object;
}

} // namespace corvanta
