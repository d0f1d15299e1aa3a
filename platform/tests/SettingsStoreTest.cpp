/*
 * Exercises the JSON-file settings store: values written through one store come back typed from a
 * new store on the same file, a value of the wrong type reads as nullopt, an unparsable file reads
 * as empty and is replaced on the next write, and a removal persists. It also checks that the file
 * and any folders the store creates get owner-only modes, while folders that already existed keep
 * theirs.
 */
#include "platform/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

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
    // The written file must not be readable by its group or by others.
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
}

TEST(SettingsStore, WrongTypedValueReadsAsAbsent) {
    QTemporaryDir dir;
    auto store = SettingsStore::forPath(dir.filePath(QStringLiteral("s.json")));
    store.set(QStringLiteral("flag"), QStringLiteral("yes"));
    store.set(QStringLiteral("list"), QJsonArray{1, "a"});
    // 1.5 is a number but not a whole one, so integer() rejects it while number() returns it; the
    // mixed array likewise makes stringList() return nullopt.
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
        // With invalid JSON on disk, the store must start empty rather than fail, and set() must
        // still succeed by writing a fresh file.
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
    // The default path ends in the application name followed by settings.json; the test main
    // enables test mode, so the base folder is a test location.
    EXPECT_TRUE(store.filePath().endsWith(QStringLiteral("/corvanta-test-app/settings.json")));
}

namespace {
// Sets the process umask for the scope of a test.
class UmaskScope {
public:
    // umask returns the previous mask, and the destructor puts it back so that later tests run
    // with the usual mask.
    explicit UmaskScope(mode_t mask) : m_previous(::umask(mask)) {}
    ~UmaskScope() { ::umask(m_previous); }

private:
    mode_t m_previous;
};

mode_t modeOf(const QString &path) {
    struct stat info {};
    // Masking with 07777 keeps the permission and setuid, setgid and sticky bits and drops the
    // file type; a failed stat gives 0, which matches no expected mode.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 07777) : 0;
}
} // namespace

TEST(SettingsStore, FoldersItMakesArePrivateAndFoldersThatExistKeepTheirMode) {
    // With umask 0 nothing masks permissions away, so 0700 and 0600 can only come from modes the
    // store sets itself.
    const UmaskScope openUmask(0);
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("shared")));
    ASSERT_EQ(::chmod(QFile::encodeName(dir.filePath(QStringLiteral("shared"))).constData(), 0755), 0);
    struct Case { QString file; QStringList made; QStringList existing; };
    // Each case lists the folders the store must create (expected 0700) and the folders that
    // already existed (expected to stay 0755); the last case creates no folder at all.
    const std::vector<Case> cases = {
        {QStringLiteral("new/deeper/settings.json"), {QStringLiteral("new"), QStringLiteral("new/deeper")}, {}},
        {QStringLiteral("shared/app/settings.json"), {QStringLiteral("shared/app")}, {QStringLiteral("shared")}},
        {QStringLiteral("shared/settings.json"), {}, {QStringLiteral("shared")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        auto store = SettingsStore::forPath(dir.filePath(c.file));
        ASSERT_TRUE(store.set(QStringLiteral("x"), 1));
        for (const auto &folder : c.made) {
            EXPECT_EQ(modeOf(dir.filePath(folder)), mode_t(0700)) << folder.toStdString();
        }
        for (const auto &folder : c.existing) {
            EXPECT_EQ(modeOf(dir.filePath(folder)), mode_t(0755)) << folder.toStdString();
        }
        EXPECT_EQ(modeOf(dir.filePath(c.file)), mode_t(0600));
    }
}
