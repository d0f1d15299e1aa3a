/*
 * Implements the json reader and writer. Reading wraps each QJsonValue in a Value that carries its
 * key path, and Object and Array append a key or "[i]" for each child they hand out, so a
 * DecodingError thrown deep in a record names where it happened. Accessors sort failures into
 * null, wrong type, or unusable value. Writing walks a QJsonValue recursively into a byte array,
 * with its own string escaping and number formatting.
 */
#include "Json.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QLocale>
#include <QVariant>

#include <cmath>
#include <limits>

namespace json {

namespace {

// Returns a copy so the parent's path stays unchanged for its other children.
QStringList appended(const QStringList &path, const QString &component) {
    QStringList out = path;
    out.append(component);
    return out;
}

// Builds the "found %2" half of type-mismatch messages; the phrases carry their article so they
// read as prose.
const char *typeName(const QJsonValue &value) {
    switch (value.type()) {
    case QJsonValue::Null: return "null";
    case QJsonValue::Bool: return "a boolean";
    case QJsonValue::Double: return "a number";
    case QJsonValue::String: return "a string";
    case QJsonValue::Array: return "a list";
    case QJsonValue::Object: return "an object";
    case QJsonValue::Undefined: return "nothing";
    }
    return "something else";
}

// True for a number Qt keeps as a 64-bit integer (its variant reports LongLong). Such a number
// reads and writes without passing through double.
bool storedAsInteger(const QJsonValue &value) {
    return value.isDouble() && value.toVariant().typeId() == QMetaType::LongLong;
}

} // namespace

// The what() text is the detail plus " (at path)" when there is a path, e.g. "Expected a string
// but found null. (at items[2].name)"; detail() keeps the bare text.
DecodingError::DecodingError(ErrorKind kind, QStringList path, QString detail)
    : std::runtime_error(QString(detail + (path.isEmpty() ? QString() : QStringLiteral(" (at ") + pathText(path) + QLatin1Char(')'))).toStdString()),
      m_kind(kind), m_path(std::move(path)), m_detail(std::move(detail)) {}

// Index components attach without a dot: ["items","[2]","name"] gives "items[2].name".
QString DecodingError::pathText(const QStringList &path) {
    QString out;
    for (const auto &component : path) {
        if (!component.startsWith(QLatin1Char('[')) && !out.isEmpty()) {
            out += QLatin1Char('.');
        }
        out += component;
    }
    return out;
}

QString DecodingError::description() const { return QString::fromStdString(what()); }

Value Value::parse(const QByteArray &bytes) {
    QJsonParseError error{};
    const auto document = QJsonDocument::fromJson(bytes, &error);
    if (error.error == QJsonParseError::NoError) {
        if (document.isObject()) {
            return Value(document.object());
        }
        return Value(document.array());
    }
    // QJsonDocument takes only objects and arrays at the top; a lone scalar (RFC 8259 allows it) is
    // read by wrapping it in a list of one.
    QJsonParseError wrappedError{};
    // "1,2" wraps to [1,2], which parses but has two elements, so the size check rejects it.
    const auto wrapped = QJsonDocument::fromJson(QByteArray("[") + bytes + QByteArray("]"), &wrappedError);
    if (wrappedError.error == QJsonParseError::NoError && wrapped.array().size() == 1) {
        return Value(wrapped.array().at(0));
    }
    // The message reports the first parse's error and offset, because the wrapped text is offset
    // by the added bracket.
    throw DecodingError(ErrorKind::DataCorrupted, {},
                        QStringLiteral("The data isn't valid JSON: %1 at offset %2.")
                            .arg(error.errorString())
                            .arg(error.offset));
}

void Value::fail(ErrorKind kind, const QString &detail) const { throw DecodingError(kind, m_path, detail); }

// fail never returns, so a null value reports only ValueNotFound and never reaches the mismatch
// branch.
void Value::typeMismatch(const char *expected) const {
    if (isNull()) {
        fail(ErrorKind::ValueNotFound, QStringLiteral("Expected %1 but found null.").arg(QLatin1String(expected)));
    }
    fail(ErrorKind::TypeMismatch, QStringLiteral("Expected %1 but found %2.")
                                      .arg(QLatin1String(expected), QLatin1String(typeName(m_value))));
}

bool Value::isInteger() const {
    if (storedAsInteger(m_value)) {
        return true;
    }
    if (!m_value.isDouble()) {
        return false;
    }
    // 9007199254740992 is 2^53; above it doubles skip integers. 4.0 passes, 4.5 and 1e300 do not.
    const double d = m_value.toDouble();
    // Only integral values a double holds exactly count, so nothing is silently rounded.
    return std::isfinite(d) && std::trunc(d) == d && std::fabs(d) <= 9007199254740992.0;
}

QString Value::string() const {
    if (!m_value.isString()) {
        typeMismatch("a string");
    }
    return m_value.toString();
}

bool Value::boolean() const {
    if (!m_value.isBool()) {
        typeMismatch("a boolean");
    }
    return m_value.toBool();
}

// Integers kept as integers return exactly, even beyond 2^53. Any other number must pass
// isInteger, so 1.5 fails as a TypeMismatch that names the number.
qint64 Value::integer() const {
    if (!m_value.isDouble()) {
        typeMismatch("an integer");
    }
    if (storedAsInteger(m_value)) {
        return m_value.toInteger();
    }
    if (!isInteger()) {
        // Seventeen significant digits show the value exactly, so a near-integer such as
        // 2.0000000000000004 is not printed as 2.
        fail(ErrorKind::TypeMismatch, QStringLiteral("Expected an integer but found the number %1.")
                                          .arg(QString::number(m_value.toDouble(), 'g', 17)));
    }
    return static_cast<qint64>(m_value.toDouble());
}

double Value::number() const {
    if (!m_value.isDouble()) {
        typeMismatch("a number");
    }
    if (storedAsInteger(m_value)) {
        return static_cast<double>(m_value.toInteger());
    }
    return m_value.toDouble();
}

QUrl Value::url() const {
    // string() runs first, so a non-string reports a type mismatch rather than a bad URL. An empty
    // string is rejected alongside invalid URLs.
    const QString text = string();
    QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid()) {
        corrupted(text + QStringLiteral(" isn't a URL"));
    }
    return url;
}

Object Value::object() const {
    if (!m_value.isObject()) {
        typeMismatch("an object");
    }
    // The child keeps this value's path, so keys read from it extend the same path.
    return Object(m_value.toObject(), m_path);
}

Array Value::array() const {
    if (!m_value.isArray()) {
        typeMismatch("a list");
    }
    return Array(m_value.toArray(), m_path);
}

bool Object::has(const QString &key) const {
    const auto it = m_object.constFind(key);
    // Unlike contains(), a key holding null counts as absent here.
    return it != m_object.constEnd() && !it->isNull();
}

Value Object::required(const QString &key) const {
    const auto it = m_object.constFind(key);
    // A missing key is reported at the object's own path. A null value is reported at the key's
    // path.
    if (it == m_object.constEnd()) {
        throw DecodingError(ErrorKind::KeyNotFound, m_path, QStringLiteral("The key \"%1\" is missing.").arg(key));
    }
    if (it->isNull()) {
        throw DecodingError(ErrorKind::ValueNotFound, appended(m_path, key),
                            QStringLiteral("The value of \"%1\" is null.").arg(key));
    }
    return Value(*it, appended(m_path, key));
}

std::optional<Value> Object::optional(const QString &key) const {
    const auto it = m_object.constFind(key);
    if (it == m_object.constEnd() || it->isNull()) {
        return std::nullopt;
    }
    return Value(*it, appended(m_path, key));
}

Value Object::at(const QString &key) const {
    // A missing key gives Undefined, which Value::isNull treats like null, so callers cannot tell
    // the two apart here.
    return Value(m_object.value(key), appended(m_path, key));
}

Value Array::at(qsizetype index) const {
    return Value(m_array.at(index), appended(m_path, QStringLiteral("[%1]").arg(index)));
}

// Reads the full 64-bit value first, then range-checks it. 3000000000 fails with DataCorrupted
// "The number 3000000000 doesn't fit." rather than wrapping.
int Decoder<int>::decode(const Value &v) {
    const qint64 wide = v.integer();
    if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max()) {
        v.corrupted(QStringLiteral("The number %1 doesn't fit.").arg(wide));
    }
    return static_cast<int>(wide);
}

QStringList Decoder<QStringList>::decode(const Value &v) {
    QStringList out;
    // Every element must be a string; a failure names its index, e.g. "tags[1]".
    for (const auto &item : v.array().list<QString>()) {
        out.append(item);
    }
    return out;
}

// ---- writing ----

namespace {

// Works on UTF-8 bytes. Only ASCII characters get escapes, and bytes of 0x80 and up are copied as
// they are, so non-ASCII text stays literal UTF-8.
void writeString(QByteArray &out, const QString &text, const WriteOptions &options) {
    out += '"';
    const QByteArray utf8 = text.toUtf8();
    for (const char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '/':
            out += options.escapeSlashes ? "\\/" : "/";
            break;
        default:
            if (u < 0x20) {
                out += QByteArray("\\u00") + QByteArray::number(u, 16).rightJustified(2, '0');
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

void writeNumber(QByteArray &out, const QJsonValue &value) {
    if (storedAsInteger(value)) {
        out += QByteArray::number(value.toInteger());
        return;
    }
    const double d = value.toDouble();
    if (!std::isfinite(d)) {
        throw EncodingError(QStringLiteral("A number that is not finite can't be written as JSON."));
    }
    // Integral doubles under about 9.2e18 in magnitude fit qint64, so 3.0 is written as 3. Larger
    // ones fall through to the shortest form, so 1e20 gives 1e+20.
    if (std::trunc(d) == d && std::fabs(d) < 9.2e18) {
        // Keeps the sign of negative zero, which the integer conversion would drop.
        if (d == 0 && std::signbit(d)) {
            out += "-0";
        } else {
            out += QByteArray::number(static_cast<qint64>(d));
        }
        return;
    }
    out += QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
}

void newline(QByteArray &out, const WriteOptions &options, int depth) {
    if (options.pretty) {
        out += '\n';
        out += QByteArray(depth * 2, ' ');
    }
}

// depth counts nesting levels; children are indented at depth + 1 and the closing bracket at
// depth.
void writeValue(QByteArray &out, const QJsonValue &value, const WriteOptions &options, int depth) {
    switch (value.type()) {
    case QJsonValue::Null:
    // Undefined, such as a missing key's value, is written as null.
    case QJsonValue::Undefined: out += "null"; break;
    case QJsonValue::Bool: out += value.toBool() ? "true" : "false"; break;
    case QJsonValue::Double: writeNumber(out, value); break;
    case QJsonValue::String: writeString(out, value.toString(), options); break;
    case QJsonValue::Array: {
        const QJsonArray array = value.toArray();
        out += '[';
        for (qsizetype i = 0; i < array.size(); ++i) {
            if (i > 0) {
                out += ',';
            }
            newline(out, options, depth + 1);
            writeValue(out, array.at(i), options, depth + 1);
        }
        // An empty container gets no line break inside it, so it prints as [] or {}.
        if (!array.isEmpty()) {
            newline(out, options, depth);
        }
        out += ']';
        break;
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        out += '{';
        bool first = true;
        // The keys come out in QJsonObject's iteration order, which is sorted by key. Pretty
        // {"a":1} gives "{", newline, two spaces, "\"a\" : 1", newline, "}".
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            if (!first) {
                out += ',';
            }
            first = false;
            newline(out, options, depth + 1);
            writeString(out, it.key(), options);
            out += options.pretty ? " : " : ":";
            writeValue(out, it.value(), options, depth + 1);
        }
        if (!object.isEmpty()) {
            newline(out, options, depth);
        }
        out += '}';
        break;
    }
    }
}

} // namespace

QByteArray write(const QJsonValue &value, const WriteOptions &options) {
    QByteArray out;
    writeValue(out, value, options, 0);
    return out;
}

QByteArray write(const QJsonObject &object, const WriteOptions &options) { return write(QJsonValue(object), options); }

QByteArray write(const QJsonArray &array, const WriteOptions &options) { return write(QJsonValue(array), options); }

} // namespace json
