/*
 * Checks JSON decoding of Branding, AppRelease and its Channel, plus the InstallSource helpers.
 * Required members (audience, theme and the typed values inside them) throw DecodingError when
 * missing or of the wrong type. Optional members such as facebook_scopes and app_release fall back
 * to absent instead. A decoded Branding is checked to survive a write and re-decode unchanged.
 */
#include "AudienceCore/Branding.h"
#include "AudienceCore/InstallSource.h"

#include "platform/testsupport/Run.h"

#include <gtest/gtest.h>

using namespace corvanta;

namespace {
const QByteArray audience = R"("audience":{"id":"a1","name":"Quill Bar","subdomain":"quill"})";
// Wraps the fixed audience member and the given text in braces, so rest must begin with a comma.
Branding read(const QByteArray &rest) { return json::decode<Branding>("{" + audience + rest + "}"); }
} // namespace

TEST(Branding, ReadsRequiredAndLenientMembers) {
    // facebook_scopes without non_production and app_release given as a string both decode as
    // absent, and an empty theme gets preset "default".
    const auto b = read(R"(,"theme":{},"facebook_scopes":{"production":["email"]},"app_release":"x")");
    EXPECT_EQ(b.audience.id, QStringLiteral("a1"));
    EXPECT_EQ(b.theme.preset, QStringLiteral("default"));
    EXPECT_FALSE(b.theme.tagline);
    EXPECT_TRUE(b.theme.light.empty());
    EXPECT_FALSE(b.facebookScopes);
    EXPECT_FALSE(b.appRelease);

    // The numeric app_store_id becomes the text "1234", " 42 " is trimmed to 42, and notes are
    // trimmed with null and empty entries dropped.
    const auto full = read(R"(,"facebook_app_id":"fb","theme":{"preset":"neon","tagline":"Sing","light":{"accent":"#fff"}},
        "facebook_scopes":{"production":["email"],"non_production":[]},
        "app_release":{"app_store_id":1234,"testflight":{"latest_build":" 42 ","notes":[" hi ",null,"","there"]}})");
    EXPECT_EQ(full.facebookAppID, QStringLiteral("fb"));
    EXPECT_EQ(full.theme.light.at("accent"), QStringLiteral("#fff"));
    ASSERT_TRUE(full.appRelease);
    EXPECT_EQ(full.appRelease->appStoreID, QStringLiteral("1234"));
    EXPECT_EQ(full.appRelease->testFlight->latestBuild, 42);
    EXPECT_EQ(full.appRelease->testFlight->notes, (QStringList{"hi", "there"}));
    EXPECT_EQ(json::decode<Branding>(json::write(full.toJson())), full);
}

// Each text lacks a required member or gives one the wrong type, and every one must throw.
TEST(Branding, MissingOrWrongRequiredMembersFailTheRecord) {
    const std::vector<QByteArray> bad = {
        R"({"theme":{}})",
        "{" + audience + "}",
        R"({"audience":{"id":"a","name":"n"},"theme":{}})",
        "{" + audience + R"(,"theme":{"preset":3}})",
        "{" + audience + R"(,"theme":{},"facebook_app_id":5})",
        "{" + audience + R"(,"theme":{"light":{"accent":1}}})",
    };
    for (const auto &text : bad) {
        SCOPED_TRACE(text.constData());
        EXPECT_THROW(json::decode<Branding>(text), json::DecodingError);
    }
}

TEST(AppRelease, LenientBuildNumbersAndNotes) {
    struct Case { QByteArray build; std::optional<qint64> expected; };
    // Surrounding spaces and a leading + are accepted, but a leading newline, decimals, trailing
    // letters, empty text and null all yield no build.
    const std::vector<Case> cases = {
        {"42", 42}, {"\" 42 \"", 42}, {"\"+7\"", 7}, {"\"42a\"", std::nullopt},
        {"\"4.2\"", std::nullopt}, {"\"\"", std::nullopt}, {"null", std::nullopt}, {"\"\\n42\"", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.build.constData());
        const auto channel = json::decode<AppRelease::Channel>(R"({"latest_build":)" + c.build + "}");
        EXPECT_EQ(channel.latestBuild, c.expected);
    }
    // A notes value that is not an array yields an empty list. A testflight value that is a string
    // throws, while null just leaves it absent.
    EXPECT_TRUE(json::decode<AppRelease::Channel>(R"({"notes":"one string"})").notes.isEmpty());
    EXPECT_THROW(json::decode<AppRelease>(R"({"testflight":"x"})"), json::DecodingError);
    EXPECT_FALSE(json::decode<AppRelease>(R"({"testflight":null})").testFlight);
}

// current() must give the same answer on repeated runs and match read(). fromRawValue is
// case-sensitive, so "appStore" maps and "AppStore" does not.
TEST(InstallSource, BuildSettingIsReadOnceAndMapsTexts) {
    const auto first = testsupport::run(InstallSources::current());
    EXPECT_EQ(testsupport::run(InstallSources::current()), first);
    EXPECT_EQ(first, InstallSources::read());
    EXPECT_EQ(InstallSources::fromEnvironment("SANDBOX"), InstallSource::TestFlight);
    EXPECT_EQ(InstallSources::fromEnvironment("production"), InstallSource::AppStore);
    EXPECT_EQ(InstallSources::fromEnvironment("Xcode"), InstallSource::Development);
    EXPECT_EQ(InstallSources::fromEnvironment("other"), InstallSource::Unknown);
    EXPECT_EQ(InstallSources::fromRawValue("appStore"), InstallSource::AppStore);
    EXPECT_EQ(InstallSources::fromRawValue("AppStore"), std::nullopt);
    EXPECT_TRUE(InstallSources::isOutsideAppStore(InstallSource::Development));
    EXPECT_FALSE(InstallSources::isStoreInstall(InstallSource::Unknown));
}
