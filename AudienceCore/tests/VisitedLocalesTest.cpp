/*
 * Tests VisitedLocales, a per-key list of recently visited locales kept as JSON text in a
 * SettingsStore. The tests cover the stored format and its dates, ordering by visit time, the
 * count limit, the age window, and what happens with damaged stored values. They also check
 * clearing, sharing between instances on one key, and decoding and hashing of a single
 * VisitedLocale. Each test gets a fresh settings file in a temporary directory. All times are
 * offsets from one fixed UTC instant.
 */
#include "AudienceCore/VisitedLocales.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <unordered_set>

using namespace corvanta;

namespace {

// A single fixed UTC instant; every time in these tests is an offset from it.
const QDateTime visitStart = QDateTime(QDate(2026, 10, 11), QTime(18, 0), Qt::UTC);

class VisitedLocalesTest : public testing::Test {
protected:
    // The settings file sits in a fresh temporary directory, so tests never see each other's
    // stored lists.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        defaults = std::make_shared<platform::SettingsStore>(platform::SettingsStore::forPath(dir.filePath("settings.json")));
    }

    // "consumer" is the key suffix, giving the key "Corvanta.visitedLocales.consumer". The window
    // is in seconds: with 600, an entry exactly 600 s old stays and one 601 s old goes.
    VisitedLocales make(int limit = 5, double window = 3600) { return VisitedLocales("consumer", defaults, limit, window); }

    std::vector<QString> ids(const std::vector<VisitedLocale> &list) {
        std::vector<QString> out;
        for (const auto &locale : list) {
            out.push_back(locale.id);
        }
        return out;
    }

    QTemporaryDir dir;
    std::shared_ptr<platform::SettingsStore> defaults;
};

} // namespace

TEST_F(VisitedLocalesTest, StoresTheListAsJsonTextUnderItsKeyWithDatesSince2001) {
    auto locales = make();
    EXPECT_EQ(locales.key(), "Corvanta.visitedLocales.consumer");
    EXPECT_FALSE(defaults->contains(locales.key())); // creation reads and writes nothing

    // The instant is half a second after the 2001 reference date that the test name refers to, so
    // it is stored as lastVisitedAt 0.5.
    locales.record("austin", "Austin/Round Rock", QDateTime::fromMSecsSinceEpoch(978307200500, Qt::UTC));
    // Keys are written in sorted order, and the slash in the name is escaped as \/.
    EXPECT_EQ(defaults->string(locales.key()),
              QString(R"([{"id":"austin","lastVisitedAt":0.5,"name":"Austin\/Round Rock"}])"));

    // What is on disk reads back in a fresh store object.
    auto reopened = std::make_shared<platform::SettingsStore>(platform::SettingsStore::forPath(dir.filePath("settings.json")));
    // A huge window keeps the 2001 visit from being trimmed by age.
    VisitedLocales again("consumer", reopened, 5, 1e12);
    const auto list = again.recent(visitStart);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], (VisitedLocale{"austin", "Austin/Round Rock", QDateTime::fromMSecsSinceEpoch(978307200500, Qt::UTC)}));
}

TEST_F(VisitedLocalesTest, ARevisitMovesTheLocaleToTheFrontWithItsNewNameAndTime) {
    auto locales = make();
    locales.record("a", "A", visitStart);
    locales.record("b", "B", visitStart.addSecs(1));
    locales.record("a", "A renamed", visitStart.addSecs(2));
    locales.record("A", "other case", visitStart.addSecs(3)); // ids compare case-sensitively
    const auto list = locales.recent(visitStart.addSecs(3));
    // The list is newest first: the revisit of "a" at +2 moves it ahead of "b" at +1, and "A" at
    // +3 is a separate entry at the front.
    EXPECT_EQ(ids(list), (std::vector<QString>{"A", "a", "b"}));
    EXPECT_EQ(list[1], (VisitedLocale{"a", "A renamed", visitStart.addSecs(2)}));
}

TEST_F(VisitedLocalesTest, KeepsTheNewestUpToTheLimit) {
    struct Case { int limit; std::vector<QString> expected; };
    const std::vector<Case> cases = {
        {3, {"d", "c", "b"}},
        {10, {"d", "c", "b", "a"}},
        {1, {"d"}},
        {0, {}},
        {-2, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.limit);
        // The key is removed on each pass, so one case's entries do not carry into the next.
        defaults->remove("Corvanta.visitedLocales.consumer");
        auto locales = make(c.limit);
        for (int i = 0; i < 4; ++i) {
            locales.record(QString(QChar('a' + i)), "n", visitStart.addSecs(i));
        }
        // Four entries a to d are recorded at +0 to +3. Limit 3 keeps d, c, b; a limit of 0 or
        // below keeps none.
        EXPECT_EQ(ids(locales.recent(visitStart.addSecs(4))), c.expected);
        // Even an empty list is stored by record.
        EXPECT_TRUE(defaults->string(locales.key()));
    }
}

TEST_F(VisitedLocalesTest, AnEntryExactlyWindowOldStaysAndOneSecondOlderGoes) {
    auto locales = make(10, 600);
    // Recorded latest first, so that each record's own trim keeps the others.
    locales.record("future", "F", visitStart.addSecs(60));
    locales.record("edge", "E", visitStart.addSecs(-600));
    locales.record("older", "O", visitStart.addSecs(-601));
    // "older" is 601 s before visitStart and is left out, while the future entry counts as within
    // the window.
    EXPECT_EQ(ids(locales.recent(visitStart)), (std::vector<QString>{"future", "edge"}));
    // Record trims for its own time: "older" is a second out of the window at visitStart and goes.
    locales.record("now", "N", visitStart);
    // Querying from 10,000 s earlier shows what is stored: "older" was trimmed by the record at
    // visitStart. The order follows visit time (+60, 0, -600), not the order of recording.
    EXPECT_EQ(ids(locales.recent(visitStart.addSecs(-10'000))), (std::vector<QString>{"future", "now", "edge"}));
}

TEST_F(VisitedLocalesTest, AnOlderVisitLandsBehindNewerOnes) {
    auto locales = make();
    locales.record("new", "N", visitStart);
    locales.record("late entry", "L", visitStart.addSecs(-30));
    // The entry recorded second still sorts after the first, because its visit time is 30 s
    // earlier.
    EXPECT_EQ(ids(locales.recent(visitStart)), (std::vector<QString>{"new", "late entry"}));
}

TEST_F(VisitedLocalesTest, RecentWritesNothingBack) {
    auto locales = make(10, 60);
    locales.record("a", "A", visitStart);
    const auto stored = defaults->string(locales.key());
    // Read an hour later with a 60 s window, the entry is out of date, yet the stored text must
    // stay byte for byte the same.
    EXPECT_TRUE(locales.recent(visitStart.addSecs(3600)).empty());
    EXPECT_EQ(defaults->string(locales.key()), stored);
}

TEST_F(VisitedLocalesTest, ADamagedOrForeignValueReadsAsEmptyAndTheNextRecordReplacesIt) {
    const QString key = "Corvanta.visitedLocales.consumer";
    struct Case { const char *name; QJsonValue stored; };
    const std::vector<Case> cases = {
        {"not json", QString("nonsense")},
        {"an object", QString(R"({"id":"a"})")},
        {"a missing name", QString(R"([{"id":"a","lastVisitedAt":1}])")},
        {"a date as text", QString(R"([{"id":"a","name":"A","lastVisitedAt":"2026-10-11T18:00:00Z"}])")},
        {"one bad item among good ones",
         QString(R"([{"id":"a","name":"A","lastVisitedAt":1},{"id":"b","name":null,"lastVisitedAt":1}])")},
        {"a number instead of text", 42},
        {"an array instead of text", QJsonArray{QJsonObject{{"id", "a"}, {"name", "A"}, {"lastVisitedAt", 1}}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        defaults->set(key, c.stored);
        // A huge window means that only the damage, not age, can make a case read as empty.
        auto locales = make(10, 1e12);
        EXPECT_TRUE(locales.recent(visitStart).empty());
        EXPECT_EQ(defaults->value(key), c.stored); // left as it was
        // Recording over a damaged value keeps nothing from it, so the result is just "z".
        locales.record("z", "Z", visitStart);
        EXPECT_EQ(ids(locales.recent(visitStart)), std::vector<QString>{"z"});
    }
}

TEST_F(VisitedLocalesTest, ClearRemovesTheListAndInstancesOnOneKeyShareIt) {
    auto first = make();
    auto second = make();
    // A different suffix gives a different key, so this list is independent of the other two.
    VisitedLocales otherSuffix("staff", defaults, 5, 3600);
    first.record("a", "A", visitStart);
    otherSuffix.record("s", "S", visitStart);
    // "second" sees what "first" wrote, because both read the same key rather than keeping their
    // own copy.
    EXPECT_EQ(ids(second.recent(visitStart)), std::vector<QString>{"a"});
    second.clear();
    EXPECT_FALSE(defaults->contains(first.key()));
    EXPECT_TRUE(first.recent(visitStart).empty());
    EXPECT_EQ(ids(otherSuffix.recent(visitStart)), std::vector<QString>{"s"});
    second.clear(); // nothing stored: still fine
}

TEST_F(VisitedLocalesTest, AVisitWithoutAValidTimeStoresNothing) {
    auto locales = make();
    locales.record("a", "A", visitStart);
    const auto stored = defaults->value(locales.key());
    // A null QDateTime is not a valid time, so the stored value must come out identical.
    locales.record("b", "B", QDateTime());
    EXPECT_EQ(defaults->value(locales.key()), stored);
}

TEST(VisitedLocale, ReadsAllThreeKeysAndHashesWithEquality) {
    const auto locale = json::decode<VisitedLocale>(R"({"id":"x","name":"X","lastVisitedAt":-0.25})");
    // -0.25 means 250 ms before the 2001 reference instant.
    EXPECT_EQ(locale.lastVisitedAt, QDateTime::fromMSecsSinceEpoch(978307200000 - 250, Qt::UTC));
    for (const char *text : {R"({"name":"X","lastVisitedAt":1})", R"({"id":"x","lastVisitedAt":1})", R"({"id":"x","name":"X"})"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(json::decode<VisitedLocale>(text), json::DecodingError);
    }
    const VisitedLocale a{"x", "X", visitStart};
    // Equality compares the instant, not the UTC offset, so the same moment shown at +2 h is
    // equal.
    EXPECT_EQ(a, (VisitedLocale{"x", "X", visitStart.toOffsetFromUtc(7200)}));
    EXPECT_NE(a, (VisitedLocale{"x", "Y", visitStart}));
    // Two of the three are equal, so the hash agrees with equality and the set keeps 2.
    const std::unordered_set<VisitedLocale> set{a, VisitedLocale{"x", "X", visitStart}, VisitedLocale{"x", "X", visitStart.addSecs(1)}};
    EXPECT_EQ(set.size(), 2u);
}
