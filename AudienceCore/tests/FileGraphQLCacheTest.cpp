/*
 * Tests the file-backed GraphQL cache on a POSIX system. It checks how keys map to file names,
 * where the default folder lies, and how store, entry, removeEntries and removeAll treat the
 * folder and what they find in it. Each fixture test gets a temporary root with a cache folder
 * path that does not yet exist. Beside it is an "outside" folder for the user's other files, which
 * links planted in the cache folder point at. The checks cover private modes regardless of umask,
 * replacement without leftover temporaries, unreadable or foreign files, pipes, links, and a
 * folder that cannot be made.
 */
#include "AudienceCore/FileGraphQLCache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

using namespace corvanta;

namespace {

// A fixed UTC instant, so stored dates and prune cutoffs compare by exact milliseconds.
const QDateTime fileT0 = QDateTime::fromMSecsSinceEpoch(1760205600000, Qt::UTC);

// Whole entries are compared on read-back, so key, body and date must all round trip through the
// file.
GraphQLCacheEntry fileEntryAt(const QString &key, const QDateTime &storedAt, const QByteArray &body = R"({"data":{}})") {
    return GraphQLCacheEntry{key, body, storedAt};
}

// Returns the permission and special bits of the item itself, since lstat does not follow a link.
// It returns -1 when the item is missing, which keeps "missing" apart from mode 0.
int modeOf(const QString &path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        return -1;
    }
    return static_cast<int>(info.st_mode & 07777);
}

// True only when the file opened and every byte was written. An existing file is truncated first.
bool writeFile(const QString &path, const QByteArray &contents) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

// The marker text on failure makes a comparison with the expected contents fail visibly instead of
// matching an empty read.
QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Lists everything except "." and "..", hidden and system items included, sorted by name so it
// compares with sorted lists.
QStringList itemsIn(const QString &directory) {
    return QDir(directory).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A cache folder inside a temporary root, with a second folder beside it standing for the rest of
// the user's files.
class FileGraphQLCacheTest : public testing::Test {
protected:
    // Only the outside folder is made here. Several tests rely on the cache folder not existing
    // yet.
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        directory = root.path() + "/cache/Corvanta/GraphQL";
        outside = root.path() + "/outside";
        ASSERT_TRUE(QDir().mkpath(outside));
    }

    QTemporaryDir root;
    QString directory;
    QString outside;
};

} // namespace

// Each key, the empty one too, maps to 32 lowercase hex digits plus ".json". Because the names are
// fixed, changing the rule would leave entries already on disk unfound under their keys.
TEST(FileGraphQLCacheNames, AreTwoFnv1aHashesOfTheUtf8Key) {
    struct Case { QString key; QString fileName; };
    const std::vector<Case> cases = {
        {"abc", "e71fa2190541574b7bab84f7414251ac.json"},
        {"", "cbf29ce48422232584222325cbf29ce4.json"},
        {QStringLiteral("é"), "0ac21707b7181e01339aedcb02a0b304.json"},
        {"https://api.corvanta.app|-|-|/v1/graphql|doc:query { a }|vars:", "2c9886a35a1a6064093eec59d3114b2d.json"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        EXPECT_EQ(FileGraphQLCache::fileName(c.key), c.fileName);
    }
    // filePath joins the folder and the file name with a single slash.
    EXPECT_EQ(FileGraphQLCache("/var/cache/x").filePath("abc"), "/var/cache/x/e71fa2190541574b7bab84f7414251ac.json");
}

TEST(FileGraphQLCacheNames, DefaultFolderIsUnderTheUsersCacheFolder) {
    // The test main points every standard location at a test folder; this test alone looks at
    // the real rule, with $XDG_CACHE_HOME moved into a temporary folder, and touches no file.
    QTemporaryDir home;
    // Both the set flag and the value are saved, so an unset variable is restored as unset rather
    // than as empty.
    const bool wasSet = qEnvironmentVariableIsSet("XDG_CACHE_HOME");
    const QByteArray saved = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.path()));
    // Test mode redirects standard locations. It is off only while the real rule is read, then
    // turned back on before any assertion can return early.
    QStandardPaths::setTestModeEnabled(false);
    const QString expected = home.path() + "/Corvanta/GraphQL";
    // The static default, the default constructor and a nullopt folder all resolve to
    // $XDG_CACHE_HOME/Corvanta/GraphQL.
    EXPECT_EQ(FileGraphQLCache::defaultDirectory(), expected);
    EXPECT_EQ(FileGraphQLCache().directory(), expected);
    EXPECT_EQ(FileGraphQLCache(std::nullopt).directory(), expected);
    QStandardPaths::setTestModeEnabled(true);
    if (wasSet) {
        qputenv("XDG_CACHE_HOME", saved);
    } else {
        qunsetenv("XDG_CACHE_HOME");
    }
    // Working out the folder must create nothing in it.
    EXPECT_TRUE(itemsIn(home.path()).isEmpty());
}

TEST_F(FileGraphQLCacheTest, ConstructionTouchesNothingAndTheFirstStoreMakesPrivateFolders) {
    // With umask 0, new items would get open modes unless the store sets the modes itself.
    const mode_t savedMask = ::umask(0); // the store must not rely on the process's umask
    FileGraphQLCache cache(directory);
    EXPECT_EQ(cache.directory(), directory);
    EXPECT_FALSE(QFileInfo::exists(root.path() + "/cache"));
    // Reading and pruning a folder that does not exist must create nothing. Only store makes
    // folders.
    cache.entry("k");
    cache.removeEntries(fileT0);
    EXPECT_FALSE(QFileInfo::exists(root.path() + "/cache"));

    cache.store(fileEntryAt("k", fileT0));
    ::umask(savedMask);
    // Every folder store makes along the path is 0700, not just the last one.
    EXPECT_EQ(modeOf(root.path() + "/cache"), 0700);
    EXPECT_EQ(modeOf(root.path() + "/cache/Corvanta"), 0700);
    EXPECT_EQ(modeOf(directory), 0700);
    EXPECT_EQ(modeOf(cache.filePath("k")), 0600);
    EXPECT_EQ(readFile(cache.filePath("k")), fileEntryAt("k", fileT0).toJsonText());
}

// A folder left at 0755 and a file at 0644 by someone else are tightened to 0700 and 0600 when
// store writes.
TEST_F(FileGraphQLCacheTest, MakesAnExistingOpenFolderAndFilePrivate) {
    ASSERT_TRUE(QDir().mkpath(directory));
    ASSERT_EQ(::chmod(QFile::encodeName(directory).constData(), 0755), 0);
    FileGraphQLCache cache(directory);
    ASSERT_TRUE(writeFile(cache.filePath("k"), "old"));
    ASSERT_EQ(::chmod(QFile::encodeName(cache.filePath("k")).constData(), 0644), 0);

    cache.store(fileEntryAt("k", fileT0));
    EXPECT_EQ(modeOf(directory), 0700);
    EXPECT_EQ(modeOf(cache.filePath("k")), 0600);
    EXPECT_EQ(cache.entry("k"), fileEntryAt("k", fileT0));
}

// Two stores under one key leave exactly one file, named for the key, and no temporary file beside
// it.
TEST_F(FileGraphQLCacheTest, ReplacingAnEntryLeavesOneFileAndNoTemporaries) {
    FileGraphQLCache cache(directory);
    cache.store(fileEntryAt("k", fileT0, "first"));
    cache.store(fileEntryAt("k", fileT0.addSecs(1), "second"));
    EXPECT_EQ(itemsIn(directory), QStringList{FileGraphQLCache::fileName("k")});
    EXPECT_EQ(cache.entry("k"), fileEntryAt("k", fileT0.addSecs(1), "second"));
}

// Neither instance keeps entries of its own. Both read and write through the shared folder.
TEST_F(FileGraphQLCacheTest, TwoStoresOnOneFolderSeeEachOthersEntries) {
    FileGraphQLCache a(directory);
    FileGraphQLCache b(directory);
    a.store(fileEntryAt("k", fileT0, "from a"));
    EXPECT_EQ(b.entry("k"), fileEntryAt("k", fileT0, "from a"));
    b.removeAll();
    EXPECT_FALSE(a.entry("k"));
}

// Each case is written at the file name of "k" and must read as absent while staying on disk.
TEST_F(FileGraphQLCacheTest, UnreadableOrForeignFilesReadAsAbsentAndStayUntilThePrune) {
    FileGraphQLCache cache(directory);
    cache.store(fileEntryAt("seed", fileT0)); // makes the folder
    struct Case { const char *name; QByteArray contents; };
    const std::vector<Case> cases = {
        {"empty", ""},
        {"not json", "\x89PNG\r\n"},
        {"truncated", R"({"key":"k","body":"e30=","stor)"},
        {"an array", R"(["k","e30=",1760205600000])"},
        {"no date", R"({"key":"k","body":"e30="})"},
        {"bad base64", R"({"key":"k","body":"%%%","storedAt":1760205600000})"},
        {"date as text", R"({"key":"k","body":"e30=","storedAt":"2025-10-11T18:00:00Z"})"},
        {"another key's entry", R"({"key":"not k","body":"e30=","storedAt":1760205600000})"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeFile(cache.filePath("k"), c.contents));
        EXPECT_FALSE(cache.entry("k"));
        EXPECT_TRUE(QFileInfo::exists(cache.filePath("k"))); // reading deletes nothing
    }
    // The last one is a whole entry, only under another key: the prune judges it by its date.
    cache.removeEntries(fileT0);
    // That entry's storedAt equals the cutoff, and entries at or after the cutoff are kept.
    EXPECT_TRUE(QFileInfo::exists(cache.filePath("k")));
    ASSERT_TRUE(writeFile(cache.filePath("k"), "not json"));
    // A file that does not parse has no date, so even a cutoff years back removes it.
    cache.removeEntries(fileT0.addYears(-10));
    EXPECT_FALSE(QFileInfo::exists(cache.filePath("k")));
    EXPECT_TRUE(cache.entry("seed"));
}

// The prune removes plain files, hidden files and nested folders. It keeps only whole entries
// whose stored date is not before the cutoff.
TEST_F(FileGraphQLCacheTest, PruneRemovesStrayItemsWhateverTheirNameAndKeepsFreshEntriesByContent) {
    FileGraphQLCache cache(directory);
    cache.store(fileEntryAt("fresh", fileT0));
    cache.store(fileEntryAt("stale", fileT0.addSecs(-1)));
    ASSERT_TRUE(writeFile(directory + "/notes.txt", "hello"));
    ASSERT_TRUE(writeFile(directory + "/.hidden", "{}"));
    ASSERT_TRUE(QDir().mkpath(directory + "/sub/deeper"));
    ASSERT_TRUE(writeFile(directory + "/sub/deeper/file", "x"));
    // A whole, fresh entry under a name that is not its key's file stays: names are not compared.
    ASSERT_TRUE(writeFile(directory + "/renamed.json", fileEntryAt("elsewhere", fileT0.addSecs(60)).toJsonText()));
    // Dates come from the contents, never from the files' times.
    ASSERT_TRUE(writeFile(directory + "/old.json", fileEntryAt("old", fileT0.addYears(-1)).toJsonText()));

    cache.removeEntries(fileT0);
    // Sorted to match the name order itemsIn returns.
    QStringList expected{FileGraphQLCache::fileName("fresh"), "renamed.json"};
    expected.sort();
    EXPECT_EQ(itemsIn(directory), expected);
}

// A FIFO sits at the key's path. The read must return absent without waiting for a writer, and the
// prune removes the pipe as something that is not an entry.
TEST_F(FileGraphQLCacheTest, APlantedPipeNeitherHangsAReadNorSurvivesAPrune) {
    FileGraphQLCache cache(directory);
    cache.store(fileEntryAt("seed", fileT0));
    ASSERT_EQ(::mkfifo(QFile::encodeName(cache.filePath("k")).constData(), 0600), 0);
    EXPECT_FALSE(cache.entry("k"));
    cache.removeEntries(fileT0);
    EXPECT_FALSE(QFileInfo::exists(cache.filePath("k")));
    EXPECT_TRUE(cache.entry("seed"));
}

TEST_F(FileGraphQLCacheTest, NeverFollowsALinkPlantedInTheFolder) {
    FileGraphQLCache cache(directory);
    cache.store(fileEntryAt("seed", fileT0));
    // What the links point at: a file that even holds a fresh entry for the key, and a folder.
    const QString targetFile = outside + "/precious.json";
    const QByteArray precious = fileEntryAt("k", fileT0.addSecs(60)).toJsonText();
    ASSERT_TRUE(writeFile(targetFile, precious));
    const QString targetFolder = outside + "/folder";
    ASSERT_TRUE(QDir().mkpath(targetFolder));
    ASSERT_TRUE(writeFile(targetFolder + "/inside", "keep me"));

    // Removes whatever an earlier step left, then points the key's file at the outside file and a
    // folder entry at the outside folder.
    auto plant = [&] {
        QFile::remove(cache.filePath("k"));
        QFile::remove(directory + "/to-folder");
        ASSERT_TRUE(QFile::link(targetFile, cache.filePath("k")));
        ASSERT_TRUE(QFile::link(targetFolder, directory + "/to-folder"));
    };
    auto targetsIntact = [&] {
        EXPECT_EQ(readFile(targetFile), precious);
        EXPECT_EQ(readFile(targetFolder + "/inside"), "keep me");
    };

    plant();
    // The outside file holds a fresh, valid entry for "k", so reading it as absent shows the link
    // was not followed.
    EXPECT_FALSE(cache.entry("k")); // not read through the link
    targetsIntact();

    cache.removeEntries(fileT0);
    // The prune deletes the links themselves and leaves their targets alone.
    EXPECT_FALSE(QFileInfo(cache.filePath("k")).isSymLink());
    EXPECT_FALSE(QFileInfo(directory + "/to-folder").isSymLink());
    EXPECT_TRUE(cache.entry("seed"));
    targetsIntact();

    plant();
    // store replaces the link with a real 0600 file rather than writing through it.
    cache.store(fileEntryAt("k", fileT0, "new"));
    EXPECT_FALSE(QFileInfo(cache.filePath("k")).isSymLink());
    EXPECT_EQ(modeOf(cache.filePath("k")), 0600);
    EXPECT_EQ(cache.entry("k"), fileEntryAt("k", fileT0, "new"));
    targetsIntact();

    plant();
    // removeAll deletes the folder and the links in it without going into the linked folder.
    cache.removeAll();
    EXPECT_FALSE(QFileInfo::exists(directory));
    targetsIntact();
    // Both outside items survive, and nothing new appears there.
    EXPECT_EQ(itemsIn(outside), (QStringList{"folder", "precious.json"}));
}

// When the cache folder itself is a link, reads, stores and prunes leave its target untouched.
TEST_F(FileGraphQLCacheTest, AFolderThatIsALinkIsNotUsedAndRemoveAllUnlinksOnlyTheLink) {
    ASSERT_TRUE(QDir().mkpath(root.path() + "/cache/Corvanta"));
    ASSERT_TRUE(QFile::link(outside, directory));
    const QByteArray stale = fileEntryAt("k", fileT0.addYears(-1)).toJsonText();
    ASSERT_TRUE(writeFile(outside + "/" + FileGraphQLCache::fileName("k"), stale));
    ASSERT_TRUE(writeFile(outside + "/mine.txt", "mine"));

    FileGraphQLCache cache(directory);
    EXPECT_FALSE(cache.entry("k"));
    cache.store(fileEntryAt("new", fileT0));
    cache.removeEntries(fileT0);
    // That stale entry would have been pruned had the linked folder been used.
    EXPECT_EQ(readFile(outside + "/" + FileGraphQLCache::fileName("k")), stale);
    EXPECT_EQ(readFile(outside + "/mine.txt"), "mine");
    EXPECT_FALSE(QFileInfo::exists(outside + "/" + FileGraphQLCache::fileName("new")));

    // Only the link goes, so the two files outside remain.
    cache.removeAll();
    EXPECT_FALSE(QFileInfo(directory).isSymLink());
    EXPECT_EQ(itemsIn(outside).size(), 2);

    // Once the link is gone, store makes a real folder at the path.
    cache.store(fileEntryAt("new", fileT0)); // a real folder of its own now
    EXPECT_EQ(cache.entry("new"), fileEntryAt("new", fileT0));
    EXPECT_FALSE(QFileInfo(directory).isSymLink());
}

// A file occupies the place of the first folder, so the folders cannot be made. Every call must
// then do nothing and leave the file as it was.
TEST_F(FileGraphQLCacheTest, AFolderThatCannotBeMadeMeansNothingIsStored) {
    ASSERT_TRUE(writeFile(root.path() + "/cache", "a file where a folder should be"));
    FileGraphQLCache cache(directory);
    cache.store(fileEntryAt("k", fileT0));
    EXPECT_FALSE(cache.entry("k"));
    cache.removeEntries(fileT0);
    cache.removeAll();
    EXPECT_EQ(readFile(root.path() + "/cache"), "a file where a folder should be");
}

// An entry's JSON text cannot be written with an invalid date, so store leaves no file at all, not
// even an empty one.
TEST_F(FileGraphQLCacheTest, EntriesWithoutAValidDateAreNotStored) {
    FileGraphQLCache cache(directory);
    cache.store(fileEntryAt("k", QDateTime()));
    EXPECT_FALSE(cache.entry("k"));
    EXPECT_FALSE(QFileInfo::exists(cache.filePath("k")));
}
