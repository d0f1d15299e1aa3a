#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <concepts>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

// The one JSON reader and writer of the system. The reader tells a missing key from a null one,
// a wrong type from a bad value, and names the key path of every failure; records decode with it
// through `static T fromJson(const json::Value &)`.
namespace json {

enum class ErrorKind {
    KeyNotFound,   // a required key is absent
    ValueNotFound, // a required value is null
    TypeMismatch,  // the value has another JSON type than the one asked for
    DataCorrupted, // the value has the right type but cannot be used (a bad URL, bad date, not JSON)
};

class DecodingError : public std::runtime_error {
public:
    DecodingError(ErrorKind kind, QStringList path, QString detail);

    ErrorKind kind() const { return m_kind; }
    // Components of the path: object keys, and "[i]" for list positions.
    const QStringList &path() const { return m_path; }
    // What went wrong, without the path ("a isn't a URL").
    const QString &detail() const { return m_detail; }
    // The readable text: the detail followed by where it happened.
    QString description() const;
    static QString pathText(const QStringList &path);

private:
    ErrorKind m_kind;
    QStringList m_path;
    QString m_detail;
};

class EncodingError : public std::runtime_error {
public:
    explicit EncodingError(const QString &detail) : std::runtime_error(detail.toStdString()), m_detail(detail) {}
    const QString &detail() const { return m_detail; }

private:
    QString m_detail;
};

class Object;
class Array;

// One JSON value at a known path. Accessors throw DecodingError.
class Value {
public:
    Value() = default;
    explicit Value(QJsonValue value, QStringList path = {}) : m_value(std::move(value)), m_path(std::move(path)) {}

    // Parses a whole document; text that is not JSON fails with DataCorrupted.
    static Value parse(const QByteArray &bytes);

    const QJsonValue &raw() const { return m_value; }
    const QStringList &path() const { return m_path; }

    bool isNull() const { return m_value.isNull() || m_value.isUndefined(); }
    bool isString() const { return m_value.isString(); }
    bool isBool() const { return m_value.isBool(); }
    bool isNumber() const { return m_value.isDouble(); }
    // A number written without fraction or exponent that fits a signed 64-bit integer.
    bool isInteger() const;
    bool isObject() const { return m_value.isObject(); }
    bool isArray() const { return m_value.isArray(); }

    QString string() const;
    bool boolean() const;
    qint64 integer() const; // an integral number within the signed 64-bit range
    double number() const;
    QUrl url() const;       // a string that parses as a URL; DataCorrupted "<text> isn't a URL" otherwise
    Object object() const;
    Array array() const;

    template<typename T>
    T as() const;

    [[noreturn]] void fail(ErrorKind kind, const QString &detail) const;
    [[noreturn]] void corrupted(const QString &detail) const { fail(ErrorKind::DataCorrupted, detail); }
    [[noreturn]] void typeMismatch(const char *expected) const;

private:
    QJsonValue m_value;
    QStringList m_path;
};

class Object {
public:
    Object() = default;
    Object(QJsonObject object, QStringList path) : m_object(std::move(object)), m_path(std::move(path)) {}

    const QJsonObject &raw() const { return m_object; }
    const QStringList &path() const { return m_path; }

    bool contains(const QString &key) const { return m_object.contains(key); }
    // Present and not null.
    bool has(const QString &key) const;
    QStringList keys() const { return m_object.keys(); }

    // Missing: KeyNotFound; null: ValueNotFound.
    Value required(const QString &key) const;
    // Missing or null: none.
    std::optional<Value> optional(const QString &key) const;
    // The value, null or missing alike (a missing value reads as null).
    Value at(const QString &key) const;

    template<typename T>
    T get(const QString &key) const {
        return required(key).template as<T>();
    }
    // Missing or null give none; a wrong type still fails.
    template<typename T>
    std::optional<T> getOptional(const QString &key) const {
        auto value = optional(key);
        if (!value) {
            return std::nullopt;
        }
        return value->template as<T>();
    }
    template<typename T>
    T getOr(const QString &key, T fallback) const {
        auto value = getOptional<T>(key);
        return value ? std::move(*value) : std::move(fallback);
    }
    // Missing, null, or a value that does not decode give none.
    template<typename T>
    std::optional<T> getLenient(const QString &key) const {
        try {
            return getOptional<T>(key);
        } catch (const DecodingError &) {
            return std::nullopt;
        }
    }

private:
    QJsonObject m_object;
    QStringList m_path;
};

class Array {
public:
    Array() = default;
    Array(QJsonArray array, QStringList path) : m_array(std::move(array)), m_path(std::move(path)) {}

    const QJsonArray &raw() const { return m_array; }
    qsizetype size() const { return m_array.size(); }
    Value at(qsizetype index) const;

    // Every element must decode.
    template<typename T>
    std::vector<T> list() const {
        std::vector<T> out;
        out.reserve(static_cast<size_t>(m_array.size()));
        for (qsizetype i = 0; i < m_array.size(); ++i) {
            out.push_back(at(i).template as<T>());
        }
        return out;
    }
    // Elements that fail to decode are dropped.
    template<typename T>
    std::vector<T> lenientList() const {
        std::vector<T> out;
        for (qsizetype i = 0; i < m_array.size(); ++i) {
            try {
                out.push_back(at(i).template as<T>());
            } catch (const DecodingError &) {
            }
        }
        return out;
    }

private:
    QJsonArray m_array;
    QStringList m_path;
};

template<typename T>
concept JsonDecodable = requires(const Value &v) {
    { T::fromJson(v) } -> std::convertible_to<T>;
};

template<typename T>
struct Decoder;

template<> struct Decoder<QString> { static QString decode(const Value &v) { return v.string(); } };
template<> struct Decoder<bool> { static bool decode(const Value &v) { return v.boolean(); } };
template<> struct Decoder<qint64> { static qint64 decode(const Value &v) { return v.integer(); } };
template<> struct Decoder<int> { static int decode(const Value &v); };
template<> struct Decoder<double> { static double decode(const Value &v) { return v.number(); } };
template<> struct Decoder<QUrl> { static QUrl decode(const Value &v) { return v.url(); } };
template<> struct Decoder<Value> { static Value decode(const Value &v) { return v; } };
template<> struct Decoder<Object> { static Object decode(const Value &v) { return v.object(); } };
template<> struct Decoder<Array> { static Array decode(const Value &v) { return v.array(); } };
template<> struct Decoder<QStringList> { static QStringList decode(const Value &v); };
template<typename T>
struct Decoder<std::vector<T>> {
    static std::vector<T> decode(const Value &v) { return v.array().template list<T>(); }
};
template<typename T>
struct Decoder<std::optional<T>> {
    static std::optional<T> decode(const Value &v) {
        if (v.isNull()) {
            return std::nullopt;
        }
        return v.template as<T>();
    }
};

template<typename T>
T Value::as() const {
    if constexpr (JsonDecodable<T>) {
        return T::fromJson(*this);
    } else {
        return Decoder<T>::decode(*this);
    }
}

// Decodes a whole document with T::fromJson (or a Decoder).
template<typename T>
T decode(const QByteArray &bytes) {
    return Value::parse(bytes).as<T>();
}

// ---- writing ----

struct WriteOptions {
    // Objects are always written with their keys in sorted (code unit) order: a QJsonObject keeps
    // no other order, and sorted output is stable for digests and byte-for-byte comparisons.
    bool escapeSlashes = false; // write "/" as "\/"
    bool pretty = false;        // two-space indentation and a space after ":"
};

// Writes one value. Integers written as integers stay integers; a double is written in its
// shortest round-trip form (3.0 as 3). A non-finite double cannot be written: EncodingError.
QByteArray write(const QJsonValue &value, const WriteOptions &options = {});
QByteArray write(const QJsonObject &object, const WriteOptions &options = {});
QByteArray write(const QJsonArray &array, const WriteOptions &options = {});

// A JSON value from an optional: null when absent.
template<typename T>
QJsonValue orNull(const std::optional<T> &value) {
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}
inline QJsonValue integer(qint64 value) { return QJsonValue(value); }

} // namespace json
