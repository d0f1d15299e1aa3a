#include "FileGraphQLCache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvanta {

namespace {

constexpr quint64 fnvPrime = 0x100000001b3ULL;
constexpr quint64 fnvOffsetBasis = 0xcbf29ce484222325ULL;
constexpr quint64 fnvSwappedOffsetBasis = 0x84222325cbf29ce4ULL;

// Nothing this store writes nests; a deeper tree in the folder is not ours and is left where it
// stops, rather than holding a file descriptor per level without bound.
constexpr int maxRemovalDepth = 32;

quint64 fnv1a(const QByteArray &bytes, quint64 hash) {
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= fnvPrime;
    }
    return hash;
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    ~FileDescriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    int get() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }

private:
    int m_fd;
};

QByteArray nativePath(const QString &path) { return QFile::encodeName(path); }

// The folder itself, refusing a symbolic link in its last component.
int openDirectoryNoFollow(const QString &path) {
    if (path.isEmpty()) {
        return -1;
    }
    return ::open(nativePath(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Names directly inside an open folder, hidden ones included; none when it cannot be listed.
std::optional<std::vector<QByteArray>> listNames(int directoryFd) {
    const int listingFd = ::openat(directoryFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listingFd < 0) {
        return std::nullopt;
    }
    DIR *dir = ::fdopendir(listingFd);
    if (dir == nullptr) {
        ::close(listingFd);
        return std::nullopt;
    }
    std::vector<QByteArray> names;
    errno = 0;
    while (const dirent *item = ::readdir(dir)) {
        if (std::strcmp(item->d_name, ".") != 0 && std::strcmp(item->d_name, "..") != 0) {
            names.emplace_back(item->d_name);
        }
        errno = 0;
    }
    const bool failed = errno != 0;
    ::closedir(dir);
    if (failed) {
        return std::nullopt;
    }
    return names;
}

// The whole contents of a regular file in the folder. A symbolic link, a folder, a device or a
// pipe is no file of ours and reads as nothing (O_NONBLOCK keeps a planted pipe from hanging us).
std::optional<QByteArray> readRegularFile(int directoryFd, const char *name) {
    const FileDescriptor fd(::openat(directoryFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.isOpen()) {
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > FileGraphQLCache::maxFileSize) {
        return std::nullopt;
    }
    QByteArray contents;
    contents.reserve(static_cast<qsizetype>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::nullopt;
        }
        if (got == 0) {
            return contents;
        }
        contents.append(buffer, got);
        if (contents.size() > FileGraphQLCache::maxFileSize) {
            return std::nullopt;
        }
    }
}

std::optional<GraphQLCacheEntry> decodeEntry(const std::optional<QByteArray> &bytes) {
    if (!bytes) {
        return std::nullopt;
    }
    try {
        return json::decode<GraphQLCacheEntry>(*bytes);
    } catch (const json::DecodingError &) {
        return std::nullopt;
    }
}

// Removes one item of a folder without following any symbolic link: a link is unlinked itself, a
// folder is emptied the same way and then removed. Failures are ignored.
void removeItem(int directoryFd, const char *name, int depth = 0) {
    struct stat info {};
    if (::fstatat(directoryFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return;
    }
    if (!S_ISDIR(info.st_mode)) {
        ::unlinkat(directoryFd, name, 0);
        return;
    }
    if (depth >= maxRemovalDepth) {
        return;
    }
    {
        const FileDescriptor inner(::openat(directoryFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!inner.isOpen()) {
            return;
        }
        if (const auto names = listNames(inner.get())) {
            for (const auto &child : *names) {
                removeItem(inner.get(), child.constData(), depth + 1);
            }
        }
    }
    ::unlinkat(directoryFd, name, AT_REMOVEDIR);
}

// Creates the folder and any missing parent with mode 0700 and opens it. An existing folder of
// ours that others may read is made private. Fails (-1) when the folder is a symbolic link.
int openOrCreateDirectory(const QString &path) {
    if (path.isEmpty()) {
        return -1;
    }
    QString current;
    for (const auto &component : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        current += QLatin1Char('/') + component;
        const QByteArray native = nativePath(current);
        struct stat info {};
        if (::stat(native.constData(), &info) == 0) {
            continue;
        }
        if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
            return -1;
        }
    }
    const int fd = openDirectoryNoFollow(path);
    if (fd < 0) {
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_uid == ::geteuid() && (info.st_mode & 077) != 0) {
        ::fchmod(fd, 0700);
    }
    return fd;
}

} // namespace

FileGraphQLCache::FileGraphQLCache(const std::optional<QString> &directory) {
    const QString chosen = directory ? *directory : defaultDirectory();
    if (!chosen.isEmpty()) {
        m_directory = QDir::cleanPath(QFileInfo(chosen).absoluteFilePath());
    }
}

QString FileGraphQLCache::defaultDirectory() {
    const QString root = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (root.isEmpty()) {
        return {};
    }
    return root + QStringLiteral("/Corvanta/GraphQL");
}

QString FileGraphQLCache::fileName(const QString &key) {
    const QByteArray bytes = key.toUtf8();
    return QStringLiteral("%1%2.json")
        .arg(fnv1a(bytes, fnvOffsetBasis), 16, 16, QLatin1Char('0'))
        .arg(fnv1a(bytes, fnvSwappedOffsetBasis), 16, 16, QLatin1Char('0'));
}

QString FileGraphQLCache::filePath(const QString &key) const { return m_directory + QLatin1Char('/') + fileName(key); }

std::optional<GraphQLCacheEntry> FileGraphQLCache::entry(const QString &key) const {
    const std::lock_guard guard(m_lock);
    try {
        const FileDescriptor directory(openDirectoryNoFollow(m_directory));
        if (!directory.isOpen()) {
            return std::nullopt;
        }
        auto found = decodeEntry(readRegularFile(directory.get(), nativePath(fileName(key)).constData()));
        // Two keys whose file names collide: the file belongs to the other one.
        if (!found || found->key != key) {
            return std::nullopt;
        }
        return found;
    } catch (...) {
        return std::nullopt;
    }
}

void FileGraphQLCache::store(const GraphQLCacheEntry &entry) {
    const std::lock_guard guard(m_lock);
    try {
        const QByteArray contents = entry.toJsonText();
        if (contents.size() > maxFileSize) {
            return;
        }
        const FileDescriptor directory(openOrCreateDirectory(m_directory));
        if (!directory.isOpen()) {
            return;
        }
        const QString name = fileName(entry.key);
        // QSaveFile writes through a symbolic link to its target; whatever sits under the name and
        // is not a plain file is removed first, so the new file replaces it instead.
        struct stat info {};
        if (::fstatat(directory.get(), nativePath(name).constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            !S_ISREG(info.st_mode)) {
            removeItem(directory.get(), nativePath(name).constData());
        }
        QSaveFile file(m_directory + QLatin1Char('/') + name);
        if (!file.open(QIODevice::WriteOnly)) {
            return;
        }
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (file.write(contents) != contents.size()) {
            file.cancelWriting();
            return;
        }
        file.commit();
    } catch (...) {
    }
}

void FileGraphQLCache::removeEntries(const QDateTime &date) {
    const std::lock_guard guard(m_lock);
    try {
        const FileDescriptor directory(openDirectoryNoFollow(m_directory));
        if (!directory.isOpen()) {
            return;
        }
        const auto names = listNames(directory.get());
        if (!names) {
            return;
        }
        for (const auto &name : *names) {
            const auto stored = decodeEntry(readRegularFile(directory.get(), name.constData()));
            if (!stored || stored->storedAt < date) {
                removeItem(directory.get(), name.constData());
            }
        }
    } catch (...) {
    }
}

void FileGraphQLCache::removeAll() {
    const std::lock_guard guard(m_lock);
    try {
        if (m_directory.isEmpty()) {
            return;
        }
        const QFileInfo info(m_directory);
        const QString base = info.fileName();
        if (base.isEmpty()) {
            return; // the file-system root is never ours to remove
        }
        const FileDescriptor parent(
            ::open(nativePath(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!parent.isOpen()) {
            return;
        }
        removeItem(parent.get(), nativePath(base).constData());
    } catch (...) {
    }
}

} // namespace corvanta
