// Runs under scripts/with-keyring.sh: a private session bus with a real, unlocked
// gnome-keyring-daemon.
#include "platform/SecretStore.h"

#include <QUuid>

#include <gtest/gtest.h>

using namespace platform;

namespace {
// Each call makes a new UUID account under a fixed service, so an item left in the keyring by an
// earlier run cannot match.
SecretItemKey freshKey(std::optional<QString> group = std::nullopt) {
    return {QStringLiteral("com.corvanta.KeyringTest"), QUuid::createUuid().toString(QUuid::WithoutBraces),
            std::move(group)};
}
} // namespace

// update and remove on a missing item return ItemNotFound. A second add returns DuplicateItem. A
// read returns the latest data written.
TEST(LibsecretSecretStore, FullLifecycleAgainstTheDaemon) {
    LibsecretSecretStore store;
    const auto key = freshKey();
    EXPECT_EQ(store.read(key).status, SecretStatus::ItemNotFound);
    EXPECT_EQ(store.update(key, "one"), SecretStatus::ItemNotFound);
    EXPECT_EQ(store.add(key, "one"), SecretStatus::Success);
    EXPECT_EQ(store.add(key, "again"), SecretStatus::DuplicateItem);
    EXPECT_EQ(store.read(key).data, QByteArray("one"));
    EXPECT_EQ(store.update(key, "two"), SecretStatus::Success);
    EXPECT_EQ(store.read(key).data, QByteArray("two"));
    EXPECT_EQ(store.remove(key), SecretStatus::Success);
    EXPECT_EQ(store.remove(key), SecretStatus::ItemNotFound);
    EXPECT_EQ(store.read(key).status, SecretStatus::ItemNotFound);
}

TEST(LibsecretSecretStore, BinaryDataAndSeparateAccountsAndGroups) {
    LibsecretSecretStore store;
    const auto a = freshKey();
    const auto b = freshKey(QStringLiteral("team.shared"));
    // The explicit length of 10 keeps the bytes after the embedded NUL, along with the 0xff byte.
    const QByteArray binary("{\"v\":1}\0\xff\x01", 10);
    ASSERT_EQ(store.add(a, binary), SecretStatus::Success);
    ASSERT_EQ(store.add(b, "b"), SecretStatus::Success);
    EXPECT_EQ(store.read(a).data, binary);
    EXPECT_EQ(store.read(b).data, QByteArray("b"));
    // The same service and account under a different group is not found, so the group is part of
    // the item's key.
    EXPECT_EQ(store.read({b.service, b.account, QStringLiteral("team.other")}).status, SecretStatus::ItemNotFound);
    store.remove(a);
    store.remove(b);
}
