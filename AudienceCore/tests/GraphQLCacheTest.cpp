/*
 * Tests the GraphQL caching pieces. It covers policy equality and hashing, result source names,
 * GraphQLResult::map, the JSON form of a cache entry, the text of cache keys, and one contract
 * that both the in-memory and the file store must keep. A key is plain text built from the base
 * address, audience id, user id, path, and either a custom key or the collapsed document with
 * canonical variables. An entry pairs such a key with a body and the time it was stored. The
 * contract suite runs each case once per store through a factory, so any rule added there binds
 * both stores.
 */
#include "AudienceCore/FileGraphQLCache.h"
#include "AudienceCore/GraphQLCache.h"
#include "AudienceCore/GraphQLCacheKey.h"
#include "AudienceCore/GraphQLCachePolicy.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <unordered_set>

using namespace corvanta;

namespace {

const QDateTime t0 = QDateTime::fromMSecsSinceEpoch(1760205600000, Qt::UTC); // 2025-10-11T18:00:00Z

GraphQLCacheEntry entryAt(const QString &key, const QDateTime &storedAt, const QByteArray &body = R"({"data":{}})") {
    return GraphQLCacheEntry{key, body, storedAt};
}

} // namespace

// ---- policy ----

TEST(GraphQLCachePolicy, EqualityIsTheCaseWithEqualAgesAndHashingAgrees) {
    using P = GraphQLCachePolicy;
    struct Case { P a; P b; bool equal; };
    // Policies are equal when their kind and ages match. The default max age equals the explicit
    // 604800, and cacheFirst's second age defaults to that too. The same numbers under different
    // kinds differ. 0.0 and -0.0 compare equal and must hash alike, so hashing the doubles' raw
    // bits would fail these cases.
    const std::vector<Case> cases = {
        {P::networkOnly(), P::networkOnly(), true},
        {P::refresh(), P::refresh(), true},
        {P::networkOnly(), P::refresh(), false},
        {P::networkFirst(), P::networkFirst(P::defaultMaxAge), true},
        {P::networkFirst(60), P::networkFirst(61), false},
        {P::cacheFirst(10, 60), P::cacheFirst(10, 60), true},
        {P::cacheFirst(10, 60), P::cacheFirst(11, 60), false},
        {P::cacheFirst(10), P::cacheFirst(10, 604800), true},
        {P::networkFirst(60), P::cacheFirst(0, 60), false},
        {P::networkFirst(0.0), P::networkFirst(-0.0), true},
        {P::cacheFirst(-0.0, 0.0), P::cacheFirst(0.0, -0.0), true},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const auto &c = cases[i];
        EXPECT_EQ(c.a == c.b, c.equal);
        if (c.equal) {
            // Equal policies must hash alike. Unequal ones may still collide, so that is not
            // checked.
            EXPECT_EQ(std::hash<P>()(c.a), std::hash<P>()(c.b));
        }
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN is unequal to itself, so a policy holding it is unequal to its copy.
    EXPECT_FALSE(P::networkFirst(nan) == P::networkFirst(nan)); // plain floating-point equality
    EXPECT_EQ(P::defaultMaxAge, 604800.0);
    EXPECT_EQ(P::networkFirst().maxAge(), 604800.0);

    // The two networkFirst(5) collapse into one, leaving three.
    const std::unordered_set<P> set{P::networkOnly(), P::refresh(), P::networkFirst(5), P::networkFirst(5)};
    EXPECT_EQ(set.size(), 3u);
}

// ---- result ----

TEST(GraphQLResultSource, ReadsOnlyItsExactRawTexts) {
    struct Case { QString raw; std::optional<GraphQLResultSource> source; };
    // Raw texts match exactly: capitals or a leading space give nullopt.
    const std::vector<Case> cases = {
        {"network", GraphQLResultSource::Network},
        {"cache", GraphQLResultSource::Cache},
        {"Network", std::nullopt},
        {"CACHE", std::nullopt},
        {"", std::nullopt},
        {" cache", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.raw.toStdString());
        EXPECT_EQ(GraphQLResultSources::fromRawValue(c.raw), c.source);
    }
    EXPECT_EQ(GraphQLResultSources::rawValue(GraphQLResultSource::Network), "network");
    EXPECT_EQ(GraphQLResultSources::rawValue(GraphQLResultSource::Cache), "cache");
}

TEST(GraphQLResult, MapKeepsSourceDateAndErrorAndPassesAFailureOn) {
    // A failure travelling alongside a cached value, as when a refresh fails but old data is
    // served.
    const auto failure = CorvantaError::http(503);
    const GraphQLResult<int> cached{21, GraphQLResultSource::Cache, t0, failure};
    EXPECT_TRUE(cached.hasError());

    // map changes only the value. Source, fetchedAt and error are carried over unchanged.
    const auto doubled = cached.map([](int v) { return QString::number(v * 2); });
    // Checked at compile time: the result is GraphQLResult<QString>, const only because of the
    // declaration.
    static_assert(std::is_same_v<decltype(doubled), const GraphQLResult<QString>>);
    EXPECT_EQ(doubled.value, "42");
    EXPECT_EQ(doubled.source, GraphQLResultSource::Cache);
    EXPECT_EQ(doubled.fetchedAt, t0);
    ASSERT_TRUE(doubled.error);
    EXPECT_EQ(*doubled.error, failure);

    const GraphQLResult<int> fresh{1, GraphQLResultSource::Network, t0, std::nullopt};
    EXPECT_FALSE(fresh.hasError());
    EXPECT_FALSE(fresh.map([](int v) { return v + 1; }).hasError());

    // An exception from the mapping function propagates out of map rather than becoming the
    // result's error. On a temporary result, the function receives the value as an rvalue.
    EXPECT_THROW(fresh.map([](int) -> int { throw CorvantaError::decoding("bad"); }), CorvantaError);
    EXPECT_THROW(GraphQLResult<int>(fresh).map([](int &&) -> int { throw std::runtime_error("x"); }), std::runtime_error);
}

// ---- entry ----

TEST(GraphQLCacheEntry, WritesKeyBodyAndMillisecondsInThatOrder) {
    // The body ends in byte 0xff, which is not valid UTF-8, so the body must travel as base64
    // text. The date carries milliseconds.
    const GraphQLCacheEntry entry{"https://x.test|a|-|/v1/graphql|doc:q|vars:", QByteArray("{\"data\":1}\xff", 11),
                                  QDateTime::fromMSecsSinceEpoch(1760205600123, Qt::UTC)};
    // The fields come out in the order key, body, storedAt, and storedAt is integer milliseconds
    // since the epoch.
    EXPECT_EQ(entry.toJsonText(),
              QByteArray(R"({"key":"https://x.test|a|-|/v1/graphql|doc:q|vars:","body":"eyJkYXRhIjoxff8=","storedAt":1760205600123})"));
    EXPECT_EQ(json::decode<GraphQLCacheEntry>(entry.toJsonText()), entry);
    // An invalid date cannot be written, and encoding throws instead of emitting a placeholder.
    EXPECT_THROW(GraphQLCacheEntry({"k", "b", QDateTime()}).toJsonText(), json::EncodingError);
}

TEST(GraphQLCacheEntry, ReadsFractionalMillisecondsAndRefusesWhatIsNotAnEntry) {
    // Field order and unknown fields are ignored, and 1000.4 reads as 1000 ms.
    const auto read = json::decode<GraphQLCacheEntry>(R"({"storedAt":1000.4,"body":"","key":"k","extra":true})");
    EXPECT_EQ(read, GraphQLCacheEntry({"k", QByteArray(), QDateTime::fromMSecsSinceEpoch(1000, Qt::UTC)}));
    // -1.6 reads as -2, so the fractional part is not truncated toward zero, which would give -1.
    EXPECT_EQ(json::decode<GraphQLCacheEntry>(R"({"key":"k","body":"YQ==","storedAt":-1.6})").storedAt,
              QDateTime::fromMSecsSinceEpoch(-2, Qt::UTC));

    struct Case { QByteArray json; json::ErrorKind kind; };
    // A missing field gives KeyNotFound and null gives ValueNotFound. A wrong type gives
    // TypeMismatch, including an array in place of the object. Bad base64, a date out of range, or
    // broken JSON gives DataCorrupted.
    const std::vector<Case> cases = {
        {R"({"body":"","storedAt":0})", json::ErrorKind::KeyNotFound},
        {R"({"key":"k","storedAt":0})", json::ErrorKind::KeyNotFound},
        {R"({"key":"k","body":""})", json::ErrorKind::KeyNotFound},
        {R"({"key":null,"body":"","storedAt":0})", json::ErrorKind::ValueNotFound},
        {R"({"key":1,"body":"","storedAt":0})", json::ErrorKind::TypeMismatch},
        {R"({"key":"k","body":"","storedAt":"2025-10-11T18:00:00Z"})", json::ErrorKind::TypeMismatch},
        {R"({"key":"k","body":"not base64!","storedAt":0})", json::ErrorKind::DataCorrupted},
        {R"({"key":"k","body":"YQ==é","storedAt":0})", json::ErrorKind::DataCorrupted},
        {R"({"key":"k","body":"","storedAt":1e300})", json::ErrorKind::DataCorrupted},
        {R"(["k","",0])", json::ErrorKind::TypeMismatch},
        {R"({"key":"k")", json::ErrorKind::DataCorrupted},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json.constData());
        // Any exception other than DecodingError escapes and fails the test outright.
        try {
            json::decode<GraphQLCacheEntry>(c.json);
            ADD_FAILURE() << "decoded";
        } catch (const json::DecodingError &error) {
            EXPECT_EQ(error.kind(), c.kind) << error.description().toStdString();
        }
    }
}

TEST(GraphQLCacheEntry, EqualityAndHashingCoverAllThreeFields) {
    const auto base = entryAt("k", t0, "b");
    // Equality compares instants, so the same moment at UTC+1 is equal and hashes the same.
    EXPECT_EQ(base, entryAt("k", t0.toOffsetFromUtc(3600), "b")); // the same instant
    EXPECT_EQ(base.hash(), entryAt("k", t0.toOffsetFromUtc(3600), "b").hash());
    EXPECT_NE(base, entryAt("K", t0, "b"));
    EXPECT_NE(base, entryAt("k", t0.addMSecs(1), "b"));
    EXPECT_NE(base, entryAt("k", t0, "c"));
    // The identical entry collapses into base, leaving two.
    const std::unordered_set<GraphQLCacheEntry> set{base, entryAt("k", t0, "b"), entryAt("k", t0, "c")};
    EXPECT_EQ(set.size(), 2u);
}

// ---- key ----

TEST(GraphQLCacheKey, BuildsTheFiveParts) {
    const QUrl base("https://api.corvanta.app");
    const QString document = QStringLiteral("query Venue($id: ID!) {\n  venue(id: $id) {\n    name\n  }\n}\n");
    struct Case {
        const char *name;
        std::optional<QString> audienceId;
        std::optional<QString> userId;
        QString path;
        std::optional<GraphQLVariables> variables;
        std::optional<QString> customKey;
        QString expected;
    };
    // A key is base|audience|user|path|tail. A missing id is written "-", while an empty id stays
    // empty. With a custom key the tail is "key:" plus it, and document and variables are ignored.
    // Otherwise the tail is "doc:" plus the collapsed document, then "|vars:" plus the variables
    // as JSON with sorted keys at every depth. That JSON is empty when there are no variables and
    // "{}" when they are empty. "/" is written as "\/", while non-ASCII text is kept.
    const std::vector<Case> cases = {
        {"audience query", QStringLiteral("aud1"), QStringLiteral("u9"), "/v1/audience/aud1/graphql",
         GraphQLVariables{{"id", "v/1"}, {"n", 2}},
         std::nullopt,
         R"(https://api.corvanta.app|aud1|u9|/v1/audience/aud1/graphql|doc:query Venue($id: ID!) { venue(id: $id) { name } }|vars:{"id":"v\/1","n":2})"},
        {"no audience, no user, no variables", std::nullopt, std::nullopt, "/v1/graphql", std::nullopt, std::nullopt,
         R"(https://api.corvanta.app|-|-|/v1/graphql|doc:query Venue($id: ID!) { venue(id: $id) { name } }|vars:)"},
        {"empty variables", std::nullopt, std::nullopt, "/v1/staffql", GraphQLVariables{}, std::nullopt,
         R"(https://api.corvanta.app|-|-|/v1/staffql|doc:query Venue($id: ID!) { venue(id: $id) { name } }|vars:{})"},
        {"custom key", QStringLiteral("aud1"), std::nullopt, "/v1/audience/aud1/graphql",
         GraphQLVariables{{"id", "v1"}}, QStringLiteral("venue:v1"),
         R"(https://api.corvanta.app|aud1|-|/v1/audience/aud1/graphql|key:venue:v1)"},
        {"empty ids stay empty", QString(), QString(), "/v1/graphql", std::nullopt, std::nullopt,
         R"(https://api.corvanta.app|||/v1/graphql|doc:query Venue($id: ID!) { venue(id: $id) { name } }|vars:)"},
        {"nested values, sorted keys", QStringLiteral("a"), std::nullopt, "/p",
         GraphQLVariables{{"z", GraphQLValue::object({{"b", nullptr}, {"a", GraphQLValue::array({true, 1.5, "é"})}})}, {"a", -3}},
         std::nullopt,
         R"(https://api.corvanta.app|a|-|/p|doc:query Venue($id: ID!) { venue(id: $id) { name } }|vars:{"a":-3,"z":{"a":[true,1.5,"é"],"b":null}})"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GraphQLCacheKey::make(base, c.audienceId, c.userId, c.path, document, c.variables, c.customKey), c.expected);
    }
}

// Each run of Unicode white space, such as no-break, line and paragraph separators, NEL, vertical
// tab or form feed, becomes one space, and both ends are trimmed. Runs inside string literals
// collapse too.
TEST(GraphQLCacheKey, CollapsesEveryKindOfWhiteSpace) {
    struct Case { QString document; QString collapsed; };
    const std::vector<Case> cases = {
        {"query Q { a }", "query Q { a }"},
        {"  query\tQ\r\n{\n\n  a\n}\n", "query Q { a }"},
        {QStringLiteral("query\u00a0Q\u2028{\u2029a\u3000}\u202f\u205f\u1680\u2000\u200a\u0085\v\f"), "query Q { a }"},
        {R"(query { f(text: "two   spaces") })", R"(query { f(text: "two spaces") })"},
        {"", ""},
        {" \n\t ", ""},
        {QStringLiteral("a\u200bb"), QStringLiteral("a\u200bb")}, // a zero-width space is no white space
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.document.toStdString());
        EXPECT_EQ(GraphQLCacheKey::collapsedDocument(c.document), c.collapsed);
    }
}

TEST(GraphQLCacheKey, SameContentGivesTheSameKeyAndOnlyThat) {
    // A trailing slash on the base is kept as written, as the last check shows.
    const QUrl base("https://api.corvanta.app/");
    auto key = [&](const QString &document, std::optional<GraphQLVariables> variables, std::optional<QString> custom = {}) {
        return GraphQLCacheKey::make(base, QStringLiteral("a"), QStringLiteral("u"), "/v1/audience/a/graphql", document,
                                     std::move(variables), std::move(custom));
    };
    const GraphQLVariables forward{{"a", 1}, {"b", GraphQLValue::object({{"x", 1}, {"y", 2}})}};
    const GraphQLVariables backward{{"b", GraphQLValue::object({{"y", 2}, {"x", 1}})}, {"a", 1}};
    // Variable key order and document layout do not change the key.
    EXPECT_EQ(key("query { a }", forward), key("query {\n  a\n}\n", backward));
    // No variables ends "vars:" while empty variables end "vars:{}", and 1 and 1.5 are written
    // differently.
    EXPECT_NE(key("query { a }", std::nullopt), key("query { a }", GraphQLVariables{}));
    EXPECT_NE(key("query { a }", GraphQLVariables{{"a", 1}}), key("query { a }", GraphQLVariables{{"a", 1.5}}));
    EXPECT_NE(key("query { a }", std::nullopt), key("query { b }", std::nullopt));
    // With a custom key, the document and variables make no difference.
    EXPECT_EQ(key("query { a }", forward, QStringLiteral("c")), key("query { b }", std::nullopt, QStringLiteral("c")));
    EXPECT_TRUE(key("q", std::nullopt).startsWith("https://api.corvanta.app/|a|u|"));
}

TEST(GraphQLCacheKey, VariablesThatCannotBeWrittenGiveTheEmptyText) {
    // Infinity has no JSON form. The tail then reads the same as a query without variables.
    const GraphQLVariables bad{{"x", std::numeric_limits<double>::infinity()}};
    EXPECT_EQ(GraphQLCacheKey::variablesText(bad), QString());
    EXPECT_TRUE(GraphQLCacheKey::make(QUrl("https://x.test"), std::nullopt, std::nullopt, "/v1/graphql", "q", bad, std::nullopt)
                    .endsWith("|doc:q|vars:"));
}

// ---- both stores keep one contract ----

namespace {

// name labels the parameter. make builds a store on the given folder, which the in-memory store
// ignores.
struct StoreMaker {
    const char *name;
    std::function<std::shared_ptr<GraphQLCache>(const QString &directory)> make;
};

// gtest calls this to print the parameter by its name in failure output.
void PrintTo(const StoreMaker &maker, std::ostream *out) { *out << maker.name; }

class GraphQLCacheContract : public testing::TestWithParam<StoreMaker> {
protected:
    // Each test gets a fresh temporary folder, so the file store starts empty and its folder does
    // not exist yet.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        cache = GetParam().make(m_dir.path() + "/Corvanta/GraphQL");
    }
    QTemporaryDir m_dir;
    std::shared_ptr<GraphQLCache> cache;
};

} // namespace

TEST_P(GraphQLCacheContract, StoresReplacesAndReadsBackByKey) {
    EXPECT_FALSE(cache->entry("k"));
    cache->store(entryAt("k", t0, "one"));
    cache->store(entryAt("other", t0, "two"));
    cache->store(entryAt("k", t0.addSecs(5), "three"));
    EXPECT_EQ(cache->entry("k"), entryAt("k", t0.addSecs(5), "three"));
    EXPECT_EQ(cache->entry("other"), entryAt("other", t0, "two"));
    // Keys match by exact text, so "K" is another key.
    EXPECT_FALSE(cache->entry("K"));

    // Keys with document text in them: any character, any length.
    const QString longKey = QStringLiteral("https://x.test|-|-|/v1/graphql|doc:query { \"é\\n/\" } |vars:") + QString(5000, 'x');
    cache->store(entryAt(longKey, t0, QByteArray("\0\x01\xff", 3)));
    EXPECT_EQ(cache->entry(longKey), entryAt(longKey, t0, QByteArray("\0\x01\xff", 3)));
}

TEST_P(GraphQLCacheContract, PruneKeepsEntriesStoredAtOrAfterTheDate) {
    struct Case { const char *key; qint64 offsetMs; bool kept; };
    // The cutoff is inclusive. An entry stored exactly at t0 stays, and one stored a millisecond
    // earlier goes.
    const std::vector<Case> cases = {
        {"long ago", -86'400'000, false},
        {"a millisecond early", -1, false},
        {"exactly at the cutoff", 0, true},
        {"a millisecond late", 1, true},
        {"in the future", 86'400'000, true},
    };
    for (const auto &c : cases) {
        cache->store(entryAt(c.key, t0.addMSecs(c.offsetMs)));
    }
    cache->removeEntries(t0);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(cache->entry(c.key).has_value(), c.kept);
    }
}

TEST_P(GraphQLCacheContract, RemoveAllEmptiesAndTheStoreStaysUsable) {
    // Clearing an empty store, whose file folder does not exist yet, must not fail.
    cache->removeAll(); // nothing there yet: no failure
    cache->store(entryAt("a", t0));
    cache->store(entryAt("b", t0));
    cache->removeAll();
    EXPECT_FALSE(cache->entry("a"));
    EXPECT_FALSE(cache->entry("b"));
    cache->store(entryAt("a", t0));
    EXPECT_TRUE(cache->entry("a"));
}

INSTANTIATE_TEST_SUITE_P(
    Stores, GraphQLCacheContract,
    testing::Values(StoreMaker{"InMemory", [](const QString &) { return std::make_shared<InMemoryGraphQLCache>(); }},
                    StoreMaker{"File", [](const QString &dir) { return std::make_shared<FileGraphQLCache>(dir); }}),
    [](const testing::TestParamInfo<StoreMaker> &info) { return std::string(info.param.name); });

TEST(InMemoryGraphQLCache, CountsOneItemPerKey) {
    InMemoryGraphQLCache cache;
    EXPECT_EQ(cache.count(), 0u);
    cache.store(entryAt("a", t0));
    cache.store(entryAt("a", t0.addSecs(1)));
    cache.store(entryAt("b", t0));
    EXPECT_EQ(cache.count(), 2u);
    // "a" was replaced at t0+1s and so survives. "b", stored at t0, is before the cutoff and
    // removed.
    cache.removeEntries(t0.addSecs(1));
    EXPECT_EQ(cache.count(), 1u);
    cache.removeAll();
    EXPECT_EQ(cache.count(), 0u);
}
