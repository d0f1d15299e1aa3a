#include "platform/SettingsStore.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform;

TEST(SettingsStore, TypedValuesSurviveANewStoreOnTheSameFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("app/settings.json"));
    {
        auto store = SettingsStore::forPath(path);
        EXPECT_TRUE(store.set(QStringLiteral("showing"), true));
        EXPECT_TRUE(store.set(QStringLiteral("name"), QStringLiteral("Main bar")));
        EXPECT_TRUE(store.set(QStringLiteral("count"), qint64(42)));
        EXPECT_TRUE(store.setStringList(QStringLiteral("screens"), {QStringLiteral("a"), QStringLiteral("b")}));
    }
    auto store = SettingsStore::forPath(path);
    EXPECT_EQ(store.boolean(QStringLiteral("showing")), true);
    EXPECT_EQ(store.string(QStringLiteral("name")), QStringLiteral("Main bar"));
    EXPECT_EQ(store.integer(QStringLiteral("count")), 42);
    EXPECT_EQ(store.stringList(QStringLiteral("screens")), (QStringList{"a", "b"}));
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
}

TEST(SettingsStore, WrongTypedValueReadsAsAbsent) {
    QTemporaryDir dir;
    auto store = SettingsStore::forPath(dir.filePath(QStringLiteral("s.json")));
    store.set(QStringLiteral("flag"), QStringLiteral("yes"));
    store.set(QStringLiteral("list"), QJsonArray{1, "a"});
    store.set(QStringLiteral("frac"), 1.5);
    EXPECT_EQ(store.boolean(QStringLiteral("flag")), std::nullopt);
    EXPECT_EQ(store.integer(QStringLiteral("flag")), std::nullopt);
    EXPECT_EQ(store.stringList(QStringLiteral("list")), std::nullopt);
    EXPECT_EQ(store.integer(QStringLiteral("frac")), std::nullopt);
    EXPECT_EQ(store.number(QStringLiteral("frac")), 1.5);
    EXPECT_EQ(store.string(QStringLiteral("missing")), std::nullopt);
}

TEST(SettingsStore, CorruptFileReadsEmptyAndIsReplacedOnWrite) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.json"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{not json");
    }
    auto store = SettingsStore::forPath(path);
    EXPECT_FALSE(store.contains(QStringLiteral("x")));
    EXPECT_TRUE(store.set(QStringLiteral("x"), 1));
    EXPECT_EQ(SettingsStore::forPath(path).integer(QStringLiteral("x")), 1);
}

TEST(SettingsStore, RemoveForgetsTheKey) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.json"));
    auto store = SettingsStore::forPath(path);
    store.set(QStringLiteral("x"), 1);
    EXPECT_TRUE(store.remove(QStringLiteral("x")));
    EXPECT_FALSE(SettingsStore::forPath(path).contains(QStringLiteral("x")));
}

TEST(SettingsStore, DefaultLocationIsUnderTheConfigFolderPerApplication) {
    SettingsStore store(QStringLiteral("corvanta-test-app"));
    EXPECT_TRUE(store.filePath().endsWith(QStringLiteral("/corvanta-test-app/settings.json")));
}
