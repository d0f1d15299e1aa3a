/*
 * Checks the status codes the in-memory secret store returns for read, add, update and remove, how
 * a key with no group matches stored keys, and that an injected failure affects only the following
 * call of one operation while the call counter still counts that call.
 */
#include "platform/SecretStore.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(InMemorySecretStore, StatusesOfEachOperation) {
    InMemorySecretStore store;
    const SecretItemKey key{"com.corvanta.Test", "credential", std::nullopt};
    // On a key that was never added, read, update and remove all report ItemNotFound; only add
    // creates the item, and a second add on the same key reports DuplicateItem.
    EXPECT_EQ(store.read(key).status, SecretStatus::ItemNotFound);
    EXPECT_EQ(store.update(key, "a"), SecretStatus::ItemNotFound);
    EXPECT_EQ(store.remove(key), SecretStatus::ItemNotFound);
    EXPECT_EQ(store.add(key, "a"), SecretStatus::Success);
    EXPECT_EQ(store.add(key, "b"), SecretStatus::DuplicateItem);
    EXPECT_EQ(store.update(key, "c"), SecretStatus::Success);
    EXPECT_EQ(store.read(key).data, QByteArray("c"));
    EXPECT_EQ(store.remove(key), SecretStatus::Success);
    EXPECT_EQ(store.read(key).status, SecretStatus::ItemNotFound);
}

TEST(InMemorySecretStore, QueryWithoutGroupMatchesAnyGroupButAGroupMustMatch) {
    InMemorySecretStore store;
    const SecretItemKey grouped{"svc", "acct", QStringLiteral("team.group")};
    store.add(grouped, "x");
    // A query with a nullopt group finds the item stored under team.group, while a query naming a
    // different group, or a different account, finds nothing.
    EXPECT_EQ(store.read({"svc", "acct", std::nullopt}).data, QByteArray("x"));
    EXPECT_EQ(store.read({"svc", "acct", QStringLiteral("other")}).status, SecretStatus::ItemNotFound);
    EXPECT_EQ(store.read({"svc", "other", std::nullopt}).status, SecretStatus::ItemNotFound);
}

TEST(InMemorySecretStore, InjectedFailureHitsTheNextCallOnly) {
    InMemorySecretStore store;
    const SecretItemKey key{"svc", "acct", std::nullopt};
    store.failNext(InMemorySecretStore::Operation::Add, -34);
    // The injected code -34 comes back in place of the add result, and the failed call is still
    // counted, so two adds give a count of 2.
    EXPECT_EQ(store.add(key, "x"), -34);
    EXPECT_EQ(store.add(key, "x"), SecretStatus::Success);
    EXPECT_EQ(store.calls(InMemorySecretStore::Operation::Add), 2);
}
