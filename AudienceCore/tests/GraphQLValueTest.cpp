/*
 * Tests GraphQLValue, a JSON-shaped value read with json::decode and written with json::write.
 * Each JSON kind maps to its own case, and equality goes by case first, then content. Objects are
 * unordered maps that keep the last of a repeated key, and non-finite doubles cannot be written.
 * orNull turns an optional into its value or a null value.
 */
#include "AudienceCore/GraphQLValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace corvanta;

namespace {
// Decodes a JSON text straight into a GraphQLValue for the table below.
GraphQLValue read(const QByteArray &text) { return json::decode<GraphQLValue>(text); }
} // namespace

// The minimum long long stays an exact integer rather than becoming a double. Nested arrays and
// objects compare structurally, and true decodes as a Bool, never as the integer 1.
TEST(GraphQLValue, ReadsEachJsonKindIntoItsCase) {
    struct Case { QByteArray text; GraphQLValue expected; };
    const std::vector<Case> cases = {
        {"null", GraphQLValue()},
        {"true", GraphQLValue(true)},
        {"3", GraphQLValue(3)},
        {"-9223372036854775808", GraphQLValue(std::numeric_limits<long long>::min())},
        {"3.5", GraphQLValue(3.5)},
        {"\"a/b\"", GraphQLValue("a/b")},
        {R"([1,"a",null])", GraphQLValue::array({1, "a", nullptr})},
        {R"({"k":{"n":[false]}})", GraphQLValue::object({{"k", GraphQLValue::object({{"n", GraphQLValue::array({false})}})}})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.constData());
        EXPECT_EQ(read(c.text), c.expected);
    }
    EXPECT_EQ(read("true").kind(), GraphQLValue::Kind::Bool); // never an int
}

TEST(GraphQLValue, EqualityFollowsCaseAndNumbers) {
    EXPECT_NE(GraphQLValue(1), GraphQLValue(1.0));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_NE(GraphQLValue(nan), GraphQLValue(nan));
    EXPECT_EQ(GraphQLValue(0.0), GraphQLValue(-0.0));
    EXPECT_EQ(GraphQLValue(0.0).hash(), GraphQLValue(-0.0).hash());
    EXPECT_NE(GraphQLValue::array({1, 2}), GraphQLValue::array({2, 1}));
    EXPECT_EQ(GraphQLValue::object({{"a", 1}, {"b", 2}}), GraphQLValue::object({{"b", 2}, {"a", 1}}));
    EXPECT_NE(GraphQLValue("1"), GraphQLValue(1));
}

TEST(GraphQLValue, RepeatedKeyInAnObjectLiteralKeepsTheLaterValue) {
    // The literal builds a map, so the second a replaces the first and only one key remains.
    const auto value = GraphQLValue::object({{"a", 1}, {"a", "second"}});
    EXPECT_EQ(value.toObject().size(), 1u);
    EXPECT_EQ(value.toObject().at("a"), GraphQLValue("second"));
}

// Keys come out sorted here (id, list, n, x) even though they were inserted as id, n, x, list. An
// infinite double makes json::write throw EncodingError.
TEST(GraphQLValue, WritesItsJsonFormAndRefusesNonFiniteNumbers) {
    const GraphQLVariables variables{{"id", "v/1"}, {"n", 2}, {"x", 0.5}, {"list", GraphQLValue::array({true, nullptr})}};
    EXPECT_EQ(json::write(toJson(variables)), QByteArray(R"({"id":"v/1","list":[true,null],"n":2,"x":0.5})"));
    EXPECT_THROW(json::write(GraphQLValue(std::numeric_limits<double>::infinity()).toJson()), json::EncodingError);
}

TEST(GraphQLValue, AnOptionalIsItsValueOrNull) {
    EXPECT_TRUE(orNull(std::optional<QString>()).isNull());
    EXPECT_EQ(orNull(std::optional<QString>(QStringLiteral("2026-10-11"))), GraphQLValue("2026-10-11"));
    // An empty text is still a text: only an absent value is sent as null.
    EXPECT_EQ(orNull(std::optional<QString>(QString())).kind(), GraphQLValue::Kind::String);
}
