/*
 * Checks optionalURL. An absent or empty text gives no value, and a parsed text keeps its exact
 * string form whether absolute or relative. Strict parsing rejects a space or a malformed percent
 * escape.
 */
#include "AudienceCore/OptionalURL.h"

#include <gtest/gtest.h>

using corvanta::optionalURL;

TEST(OptionalURL, ReadsATextStrictlyAndGivesNoneForWhatIsNoAddress) {
    struct Case {
        const char *name;
        std::optional<QString> text;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"absent", std::nullopt, std::nullopt},
        {"empty", QString(), std::nullopt},
        {"absolute", QStringLiteral("https://cdn.example.com/a/b.png"), QStringLiteral("https://cdn.example.com/a/b.png")},
        {"relative stays relative", QStringLiteral("/uploads/a.png"), QStringLiteral("/uploads/a.png")},
        {"a space is refused in strict mode", QStringLiteral("https://cdn.example.com/a b.png"), std::nullopt},
        {"a bad percent escape", QStringLiteral("https://cdn.example.com/%zz"), std::nullopt},
    };
    for (const auto &c : cases) {
        const auto url = optionalURL(c.text);
        // ASSERT stops the test on a presence mismatch before *c.expected could be read while
        // empty.
        ASSERT_EQ(url.has_value(), c.expected.has_value()) << c.name;
        if (url) {
            EXPECT_EQ(url->toString(), *c.expected) << c.name;
        }
    }
}
