#pragma once

#include "GraphQLCache.h"

#include <QString>

#include <mutex>
#include <optional>

namespace corvanta {

// The store on disk: one JSON file per entry in one folder, kept across runs.
//
// The folder is private (0700, created on the first store) and every file in it 0600: the answers
// hold personal data. The store never follows a symbolic link in its folder: such a link reads as
// no entry and a prune or a store replaces the link itself, never what it points at. A folder that
// is itself a symbolic link is not used (nothing read or stored; removeAll unlinks the link alone).
// Every file operation holds the store's lock; two stores on one folder share no lock, and the
// atomic replacement of each file keeps every file whole in that case too.
class FileGraphQLCache final : public GraphQLCache {
public:
    // Files larger than this are no entries of this store: they are not read (a prune removes them),
    // and an entry whose file would be larger is not stored.
    static constexpr qint64 maxFileSize = qint64(256) * 1024 * 1024;

    // Uses exactly `directory` when given, else defaultDirectory(). Touches no file.
    explicit FileGraphQLCache(const std::optional<QString> &directory = std::nullopt);

    // "Corvanta/GraphQL" in the user's cache folder ($XDG_CACHE_HOME, by default ~/.cache). Empty
    // when the user has no cache folder: the store then keeps nothing.
    static QString defaultDirectory();
    // The file name of a key: the two 64-bit FNV-1a hashes of its UTF-8 bytes (offset bases
    // 0xcbf29ce484222325 and 0x84222325cbf29ce4) as 32 lowercase hex digits, then ".json".
    static QString fileName(const QString &key);

    const QString &directory() const { return m_directory; }
    // The file of a key inside directory().
    QString filePath(const QString &key) const;

    std::optional<GraphQLCacheEntry> entry(const QString &key) const override;
    void store(const GraphQLCacheEntry &entry) override;
    void removeEntries(const QDateTime &date) override;
    void removeAll() override;

private:
    QString m_directory;
    mutable std::mutex m_lock;
};

} // namespace corvanta
