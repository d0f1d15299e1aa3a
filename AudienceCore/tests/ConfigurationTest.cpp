/*
 * Tests configuration helpers: numeric comparison of dotted version text, and environment values
 * that keep any raw text. It also checks the defaults of a configuration built from a base URL
 * alone, the rule that picks the base URL from a stored credential and the trusted origins, the
 * JSON form of a device description, and the fixed SDK constants.
 */
#include "AudienceCore/CorvantaConfiguration.h"
#include "AudienceCore/CorvantaSDK.h"

#include <gtest/gtest.h>

using namespace corvanta;

// Parts compare as numbers, so 1.10 exceeds 1.9, and missing trailing zero parts make no
// difference either way. Any part that is not a plain number makes the answer false: 1.2b, an
// empty part, a negative, an inner space or a 20-digit part. A leading plus is accepted. An empty
// left side never wins here, while an empty right side loses to 1.
TEST(DottedVersion, ComparesPartsAsNumbers) {
    struct Case { const char *a; const char *b; bool exceeds; };
    const std::vector<Case> cases = {
        {"0.82.1", "0.82.0", true},   {"0.82", "0.82.0", false}, {"0.82.0", "0.82", false},
        {"1.10", "1.9", true},        {"1.2b", "1.0", false},    {"1..2", "1.2", false},
        {"", "0.0", false},           {"1", "", true},           {"+2", "1", true},
        {"-1", "0", false},           {"99999999999999999999", "1", false}, {"1 .0", "0", false},
        {"0.83.0", "0.82.9", true},   {"0.82.0", "0.82.0", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(dottedVersionExceeds(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.exceeds);
    }
}

// Only the exact lowercase text maps to a known kind. Other text, including the empty string,
// reads as Unknown but keeps its raw value, which is what equality compares. Decoding accepts any
// JSON string but throws on a number.
TEST(CorvantaEnvironment, AnyTextReadsAndEqualityGoesByRawValue) {
    EXPECT_EQ(CorvantaEnvironment("production").kind(), CorvantaEnvironment::Case::Production);
    EXPECT_EQ(CorvantaEnvironment("Production").kind(), CorvantaEnvironment::Case::Unknown);
    EXPECT_EQ(CorvantaEnvironment("Production").rawValue(), QStringLiteral("Production"));
    EXPECT_EQ(CorvantaEnvironment("").kind(), CorvantaEnvironment::Case::Unknown);
    EXPECT_EQ(CorvantaEnvironment("staging"), CorvantaEnvironment::staging());
    EXPECT_EQ(json::decode<CorvantaEnvironment>("\"qa\"").rawValue(), QStringLiteral("qa"));
    EXPECT_THROW(json::decode<CorvantaEnvironment>("1"), json::DecodingError);
}

TEST(CorvantaConfiguration, DefaultsFromABaseURLAlone) {
    const auto c = CorvantaConfiguration::withBaseURL(QUrl("https://api.example.test/prefix"));
    EXPECT_FALSE(c.host);
    EXPECT_FALSE(c.audienceID);
    EXPECT_FALSE(c.facebookAppID);
    EXPECT_EQ(c.environment, CorvantaEnvironment::production());
    EXPECT_EQ(c.coverPassPrefix, QStringLiteral("FKC1"));
    EXPECT_EQ(c.feeLabel, QStringLiteral("Service fee"));
    EXPECT_TRUE(c.trustedCredentialOrigins.isEmpty());
}

// The cases show the rule. Without a credential, the configured base is used. When the
// credential's origin matches any listed trusted origin, the base is kept too; scheme and host
// compare case-insensitively, and a port-less https origin matches an explicit 443. Otherwise the
// result is the credential's own origin: scheme, host and any explicit port, with no path or
// query. This includes when no trusted origins are set and when the trusted entry has no host.
TEST(CorvantaConfiguration, ResolvedBaseURLRule) {
    const QUrl base("https://api.example.test/prefix");
    auto credentialAt = [](const char *endpoint) {
        Credential c;
        c.token = "t";
        c.endpoint = QUrl(QString::fromLatin1(endpoint));
        return c;
    };
    struct Case {
        const char *name;
        QList<QUrl> trusted;
        std::optional<Credential> credential;
        QUrl expected;
    };
    const std::vector<Case> cases = {
        {"no credential", {}, std::nullopt, base},
        {"no trusted origins: the credential's origin", {}, credentialAt("https://eu.example.test/v1/x?q=1"),
         QUrl("https://eu.example.test")},
        {"trusted origin in capitals matches port 443", {QUrl("HTTPS://EU.EXAMPLE.TEST")},
         credentialAt("https://eu.example.test:443/any"), base},
        {"trusted port 8443 vs none", {QUrl("https://eu.example.test:8443")}, credentialAt("https://eu.example.test"),
         QUrl("https://eu.example.test")},
        {"http trusted, endpoint on 443", {QUrl("http://eu.example.test")}, credentialAt("http://eu.example.test:443/a"), base},
        {"http trusted, endpoint on 80", {QUrl("http://eu.example.test")}, credentialAt("http://eu.example.test:80/a"),
         QUrl("http://eu.example.test:80")},
        {"trusted without a host", {QUrl("https:")}, credentialAt("https://eu.example.test"), QUrl("https://eu.example.test")},
        {"second trusted origin matches", {QUrl("https://a.test"), QUrl("https://eu.example.test")},
         credentialAt("https://eu.example.test/"), base},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto configuration = CorvantaConfiguration::withBaseURL(base);
        configuration.trustedCredentialOrigins = c.trusted;
        EXPECT_EQ(configuration.resolvedBaseURL(c.credential), c.expected);
    }
}

// toJson leaves out absent optional members instead of writing null, and decoding accepts null for
// them. Decoding fails without type or with a non-string identifier.
TEST(DeviceDescription, LeavesOutAbsentFieldsAndRequiresIdentifierAndType) {
    const DeviceDescription device{"install-1", "linux", std::nullopt, std::nullopt, std::nullopt};
    EXPECT_EQ(json::write(device.toJson()), QByteArray(R"({"identifier":"install-1","type":"linux"})"));
    EXPECT_EQ(json::decode<DeviceDescription>(R"({"identifier":"a","type":"b","model":null})"),
              (DeviceDescription{"a", "b", std::nullopt, std::nullopt, std::nullopt}));
    EXPECT_THROW(json::decode<DeviceDescription>(R"({"identifier":"a"})"), json::DecodingError);
    EXPECT_THROW(json::decode<DeviceDescription>(R"({"identifier":1,"type":"b"})"), json::DecodingError);
}

// The client header value must end with a slash and the version text, and the default base URL is
// https with an empty path.
TEST(CorvantaSDK, Constants) {
    EXPECT_EQ(CorvantaSDK::version(), QStringLiteral("0.82.0"));
    EXPECT_EQ(CorvantaSDK::apiVersion(), QStringLiteral("2026-10-11"));
    EXPECT_TRUE(CorvantaSDK::clientHeaderValue().endsWith(QStringLiteral("/0.82.0")));
    EXPECT_EQ(CorvantaSDK::defaultBaseURL().scheme(), QStringLiteral("https"));
    EXPECT_TRUE(CorvantaSDK::defaultBaseURL().path().isEmpty());
}
