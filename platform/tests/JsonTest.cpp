/*
 * Tests the json reader and writer. Reading goes through Value and its object and array views,
 * using typed get, getOptional, getOr and lenient variants. decode<T> relies on a static
 * T::fromJson. Failures raise DecodingError, which carries a kind, a key path and a detail.
 * Writing turns a QJsonValue, object or array into compact text with sorted keys, and throws
 * EncodingError for non-finite numbers.
 */
#include "platform/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace json;

namespace {

struct Pet {
    QString name;
    std::optional<QString> nickname;
    qint64 age = 0;
    std::vector<QString> tags;

    // name and age are required. nickname may be absent or null, and both give nullopt. tags falls
    // back to an empty list only when the key is absent.
    static Pet fromJson(const Value &value) {
        const auto o = value.object();
        return Pet{o.get<QString>("name"), o.getOptional<QString>("nickname"), o.get<qint64>("age"),
                   o.getOr<std::vector<QString>>("tags", {})};
    }
};

// Returns the kind of the DecodingError. If the text decodes, the test records a failure and
// returns DataCorrupted as a placeholder so the case loop can go on.
ErrorKind kindOf(const QByteArray &text) {
    try {
        decode<Pet>(text);
    } catch (const DecodingError &error) {
        return error.kind();
    }
    ADD_FAILURE() << "decoded: " << text.constData();
    return ErrorKind::DataCorrupted;
}

} // namespace

TEST(JsonReader, RequiredOptionalMissingAndNull) {
    const auto pet = decode<Pet>(R"({"name":"Rex","nickname":null,"age":3})");
    EXPECT_EQ(pet.name, QStringLiteral("Rex"));
    EXPECT_FALSE(pet.nickname.has_value());
    EXPECT_EQ(pet.age, 3);
    EXPECT_TRUE(pet.tags.empty());
}

TEST(JsonReader, EachFailureHasItsKind) {
    struct Case { QByteArray text; ErrorKind kind; };
    // A missing key gives KeyNotFound, and an explicit null for a required key gives
    // ValueNotFound. A wrong type gives TypeMismatch, including 3.5 or "3" for a qint64, a bad
    // tags element, and a top-level array. Unparsable or empty text gives DataCorrupted.
    const std::vector<Case> cases = {
        {R"({"age":3})", ErrorKind::KeyNotFound},
        {R"({"name":null,"age":3})", ErrorKind::ValueNotFound},
        {R"({"name":7,"age":3})", ErrorKind::TypeMismatch},
        {R"({"name":"a","nickname":1,"age":3})", ErrorKind::TypeMismatch},
        {R"({"name":"a","age":3.5})", ErrorKind::TypeMismatch},
        {R"({"name":"a","age":"3"})", ErrorKind::TypeMismatch},
        {R"({"name":"a","age":3,"tags":["x",1]})", ErrorKind::TypeMismatch},
        {R"([1,2])", ErrorKind::TypeMismatch},
        {R"({"name":)", ErrorKind::DataCorrupted},
        {"", ErrorKind::DataCorrupted},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.constData());
        EXPECT_EQ(kindOf(c.text), c.kind);
    }
}

TEST(JsonReader, ErrorNamesTheKeyPath) {
    try {
        const auto root = Value::parse(R"({"pets":[{"name":"a","age":1},{"name":"b","age":"x"}]})");
        root.object().get<Value>("pets").array().list<Pet>();
        FAIL();
    } catch (const DecodingError &error) {
        // Keys appear as path segments and an array index appears as "[1]". The description joins
        // them as pets[1].age.
        EXPECT_EQ(error.path(), (QStringList{"pets", "[1]", "age"}));
        EXPECT_TRUE(error.description().contains(QStringLiteral("pets[1].age")));
    }
}

TEST(JsonReader, MissingKeyPathIsTheObjectAndNamesTheKey) {
    try {
        const auto root = Value::parse(R"({"owner":{"pet":{}}})");
        root.object().get<Value>("owner").object().get<Pet>("pet");
        FAIL();
    } catch (const DecodingError &error) {
        EXPECT_EQ(error.kind(), ErrorKind::KeyNotFound);
        // The path ends at the object that lacks the key, pet. The missing key "name" appears only
        // in the detail.
        EXPECT_EQ(error.path(), (QStringList{"owner", "pet"}));
        EXPECT_TRUE(error.detail().contains(QStringLiteral("\"name\"")));
    }
}

TEST(JsonReader, LenientListsAndFieldsDropWhatDoesNotRead) {
    const auto root = Value::parse(R"({"xs":[1,"a",2,null,3.5,4],"n":"nope"})").object();
    // Of 1, "a", 2, null, 3.5 and 4, only the integers are kept. A key that is absent and a value
    // of the wrong type both give nullopt.
    EXPECT_EQ(root.get<Array>("xs").lenientList<qint64>(), (std::vector<qint64>{1, 2, 4}));
    EXPECT_EQ(root.getLenient<qint64>("n"), std::nullopt);
    EXPECT_EQ(root.getLenient<qint64>("absent"), std::nullopt);
}

TEST(JsonReader, IntegersAreToldFromFractions) {
    // 3.0 counts as an integer and 1e300 does not. The largest qint64 is read exactly.
    const auto root = Value::parse(R"({"a":3,"b":3.5,"c":3.0,"d":9223372036854775807,"e":1e300})").object();
    EXPECT_TRUE(root.required("a").isInteger());
    EXPECT_FALSE(root.required("b").isInteger());
    EXPECT_TRUE(root.required("c").isInteger());
    EXPECT_EQ(root.get<qint64>("d"), std::numeric_limits<qint64>::max());
    EXPECT_FALSE(root.required("e").isInteger());
    EXPECT_DOUBLE_EQ(root.get<double>("a"), 3.0);
}

TEST(JsonReader, UrlThatDoesNotParseIsDataCorruptedWithItsText) {
    const auto root = Value::parse(R"({"u":"","v":"http://exa mple.com"})").object();
    // Both the empty string and the string with a space fail as DataCorrupted, with a path of just
    // the key.
    for (const auto key : {"u", "v"}) {
        try {
            root.get<QUrl>(QString::fromLatin1(key));
            FAIL() << key;
        } catch (const DecodingError &error) {
            EXPECT_EQ(error.kind(), ErrorKind::DataCorrupted);
            EXPECT_TRUE(error.detail().endsWith(QStringLiteral(" isn't a URL")));
            EXPECT_EQ(error.path(), QStringList{QString::fromLatin1(key)});
        }
    }
}

TEST(JsonWriter, SortedCompactAndSlashOption) {
    QJsonObject o{{"b", 1}, {"a", QJsonObject{{"z", "x/y"}, {"c", QJsonArray{true, QJsonValue()}}}}};
    // Keys are sorted at every level and there is no whitespace. A slash is escaped only when
    // escapeSlashes is set.
    EXPECT_EQ(write(o), QByteArray(R"({"a":{"c":[true,null],"z":"x/y"},"b":1})"));
    EXPECT_EQ(write(o, {.escapeSlashes = true}), QByteArray(R"({"a":{"c":[true,null],"z":"x\/y"},"b":1})"));
}

TEST(JsonWriter, NumberForms) {
    struct Case { QJsonValue value; QByteArray text; };
    const std::vector<Case> cases = {
        {QJsonValue(qint64(9007199254740993)), "9007199254740993"},
        {QJsonValue(3.0), "3"},
        {QJsonValue(2.5), "2.5"},
        {QJsonValue(0.1), "0.1"},
        {QJsonValue(1e300), "1e+300"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(write(c.value), c.text);
    }
}

TEST(JsonWriter, NonFiniteNumbersCannotBeWritten) {
    EXPECT_THROW(write(QJsonValue(std::numeric_limits<double>::quiet_NaN())), EncodingError);
    EXPECT_THROW(write(QJsonArray{std::numeric_limits<double>::infinity()}), EncodingError);
}

TEST(JsonWriter, StringsEscapeControlsAndKeepUnicode) {
    EXPECT_EQ(write(QJsonValue(QStringLiteral("a\"b\\c\n\x01 é 🎤"))),
              QByteArray("\"a\\\"b\\\\c\\n\\u0001 \xc3\xa9 \xf0\x9f\x8e\xa4\""));
}

TEST(JsonWriter, RoundTripsThroughTheReader) {
    QJsonObject o{{"s", "x"}, {"n", 12}, {"d", 0.25}, {"l", QJsonArray{1, "2"}}};
    // Parsing the written text gives back an object equal to the original.
    const auto back = Value::parse(write(o)).object();
    EXPECT_EQ(back.raw(), o);
}
