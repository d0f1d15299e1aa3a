/*
 * Tests the stored credential's JSON form, equality, expiry and origin, and three stores that hold
 * it. The in-memory store, the store over a platform secret store, and a cache in front of the
 * latter are driven through an in-memory secret store. That secret store counts each operation and
 * can fail the next one with a chosen status. The cache tests fix its order: each save and remove
 * goes to the secret store first and only then updates the cached value, while a cache reads the
 * secret store only until a read succeeds.
 */
#include "AudienceCore/CredentialStore.h"

#include <gtest/gtest.h>

using namespace corvanta;
using platform::InMemorySecretStore;
using platform::SecretItemKey;

namespace {

// A credential with every member set, used as the reference value for round trips and equality.
Credential sample() {
    return Credential{"tok", "u1", QStringLiteral("aud"), "staff", QUrl("https://api.example.test/v1"),
                      QStringLiteral("dev-1"), QDateTime(QDate(2026, 10, 11), QTime(18, 30), Qt::UTC), "2026-10-11"};
}

// The one secret item the stores under test address, so tests can plant, read or inspect it
// directly.
const SecretItemKey itemKey{"com.corvanta.Test", "credential", std::nullopt};

} // namespace

TEST(Credential, ReadsOptionalKeysAndDefaultsTheApiVersion) {
    // Optional members may be missing or null, and a missing apiVersion takes the SDK's API
    // version. Writing still emits all eight members, with the absent audienceId as null.
    const auto c = json::decode<Credential>(
        R"({"token":"t","userId":"u","role":"r","endpoint":"https://x.test","audienceId":null})");
    EXPECT_FALSE(c.audienceId);
    EXPECT_FALSE(c.venueDeviceId);
    EXPECT_FALSE(c.expiresAt);
    EXPECT_EQ(c.apiVersion, QStringLiteral("2026-10-11"));
    const auto written = c.toJson();
    EXPECT_EQ(written.size(), 8);
    EXPECT_TRUE(written.value("audienceId").isNull());
    EXPECT_EQ(written.value("apiVersion").toString(), QStringLiteral("2026-10-11"));
}

TEST(Credential, ReadingFailsWithTheReadersErrors) {
    struct Case { QByteArray json; json::ErrorKind kind; QString detail; };
    // Each malformed input gives its reader error kind: a missing key, a null required value, a
    // wrong type, an empty endpoint, and an expiry without a time part. The last two also carry
    // their detail text.
    const std::vector<Case> cases = {
        {R"({"userId":"u","role":"r","endpoint":"https://x"})", json::ErrorKind::KeyNotFound, {}},
        {R"({"token":null,"userId":"u","role":"r","endpoint":"https://x"})", json::ErrorKind::ValueNotFound, {}},
        {R"({"token":1,"userId":"u","role":"r","endpoint":"https://x"})", json::ErrorKind::TypeMismatch, {}},
        {R"({"token":"t","userId":"u","role":"r","endpoint":""})", json::ErrorKind::DataCorrupted, " isn't a URL"},
        {R"({"token":"t","userId":"u","role":"r","endpoint":"https://x","expiresAt":"2026-10-11"})",
         json::ErrorKind::DataCorrupted, "2026-10-11 isn't an ISO 8601 date"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json.constData());
        try {
            json::decode<Credential>(c.json);
            FAIL();
        } catch (const json::DecodingError &e) {
            EXPECT_EQ(e.kind(), c.kind);
            if (!c.detail.isEmpty()) {
                EXPECT_EQ(e.detail(), c.detail);
            }
        }
    }
    // Fractional seconds in the expiry are kept, read here as 250 ms.
    EXPECT_EQ(json::decode<Credential>(R"({"token":"t","userId":"u","role":"r","endpoint":"https://x",
        "expiresAt":"2026-10-11T18:30:00.250Z"})").expiresAt->time().msec(), 250);
}

// Equality includes expiresAt, so an absent expiry or one a second off differs. A credential is
// expired at its exact expiry instant but not a millisecond before, and one without expiresAt is
// not expired even at a far later time.
TEST(Credential, EqualityExpiryAndOrigin) {
    auto a = sample();
    auto b = sample();
    b.expiresAt = std::nullopt;
    EXPECT_NE(a, b);
    b.expiresAt = a.expiresAt->addSecs(1);
    EXPECT_NE(a, b);
    EXPECT_TRUE(a.isExpired(*a.expiresAt));
    EXPECT_FALSE(a.isExpired(a.expiresAt->addMSecs(-1)));
    b.expiresAt = std::nullopt;
    EXPECT_FALSE(b.isExpired(QDateTime::fromSecsSinceEpoch(4102444800LL, Qt::UTC)));

    a.endpoint = QUrl("https://user:pw@api.example.test:8443/v1/x?q=1#f");
    // The origin drops user info, path, query and fragment but keeps the explicit port.
    EXPECT_EQ(a.endpointOrigin(), QUrl("https://api.example.test:8443"));
}

TEST(Credential, EnvelopeRoundTrip) {
    const auto bytes = json::write(CredentialEnvelope{1, sample()}.toJson());
    // An envelope written with version 1 decodes back to the same credential.
    EXPECT_EQ(KeychainCredentialStore::decodeCredential(bytes), sample());
}

TEST(InMemoryCredentialStore, LoadSaveRemove) {
    InMemoryCredentialStore store;
    EXPECT_FALSE(store.load());
    store.save(sample());
    EXPECT_EQ(store.load(), sample());
    store.remove();
    // A second remove on an empty store does not throw.
    store.remove();
    EXPECT_FALSE(store.load());
}

// Unparseable bytes and envelopes of another version, with an empty or full credential, all load
// as nothing. The stored bytes are left as they were instead of being deleted.
TEST(KeychainCredentialStore, UnreadableOrOtherVersionItemsReadAsNothingAndStay) {
    auto secrets = std::make_shared<InMemorySecretStore>();
    KeychainCredentialStore store(itemKey.service, itemKey.account, std::nullopt, false, secrets);
    for (const QByteArray &bytes : {QByteArray("not json"), QByteArray(R"({"v":2,"credential":{}})"),
                                   json::write(QJsonObject{{"v", 2}, {"credential", sample().toJson()}})}) {
        secrets->put(itemKey, bytes);
        EXPECT_FALSE(store.load());
        EXPECT_EQ(secrets->data(itemKey), bytes);
    }
}

TEST(KeychainCredentialStore, SaveUpdatesOrAddsAndReportsTheFailingStatus) {
    using Op = InMemorySecretStore::Operation;
    auto secrets = std::make_shared<InMemorySecretStore>();
    KeychainCredentialStore store(itemKey.service, itemKey.account, std::nullopt, false, secrets);
    EXPECT_FALSE(store.load());
    store.remove(); // nothing stored: fine
    // The first save tries an update, which finds no item, and then adds; the counts show one of
    // each.
    store.save(sample());
    EXPECT_EQ(secrets->calls(Op::Update), 1);
    EXPECT_EQ(secrets->calls(Op::Add), 1);
    EXPECT_EQ(store.load(), sample());
    auto changed = sample();
    changed.token = "tok2";
    store.save(changed);
    EXPECT_EQ(secrets->calls(Op::Add), 1); // updated in place
    EXPECT_EQ(store.load(), changed);

    store.remove();
    // The item was just removed, so this save reaches the add, which fails with the injected
    // status and reports it in the error.
    secrets->failNext(Op::Add, -61);
    try {
        store.save(sample());
        FAIL();
    } catch (const KeychainError &e) {
        EXPECT_EQ(e.status(), -61);
        EXPECT_EQ(e.text(), QStringLiteral("KeychainError(status: -61)"));
    }
    // The update tried first fails, so the save throws without reaching the add.
    secrets->failNext(Op::Update, -34);
    EXPECT_THROW(store.save(sample()), KeychainError);
    secrets->failNext(Op::Read, -25291);
    EXPECT_THROW(store.load(), KeychainError);
    secrets->failNext(Op::Remove, -25291);
    EXPECT_THROW(store.remove(), KeychainError);
}

// ---- the cache in front of the keychain

class CachedKeychainTest : public ::testing::Test {
protected:
    using Op = InMemorySecretStore::Operation;
    // The exact bytes the store writes for a credential, so tests can plant or compare
    // secret-store contents.
    QByteArray stored(const Credential &credential) const {
        return json::write(CredentialEnvelope{CredentialEnvelope::currentVersion, credential}.toJson());
    }
    std::shared_ptr<InMemorySecretStore> secrets = std::make_shared<InMemorySecretStore>();
    // The cache wraps a store over the shared in-memory secrets, so tests can change and count
    // secret-store calls behind the cache.
    CachedCredentialStore store{
        std::make_shared<KeychainCredentialStore>(itemKey.service, itemKey.account, std::nullopt, false, secrets)};
};

// After the first load finds nothing, that absence is cached: a credential put straight into the
// secrets stays unseen, and no second read happens. A new cache over the same store reads once and
// then answers from memory.
TEST_F(CachedKeychainTest, TheKeychainIsReadOnceAndAbsenceIsRemembered) {
    EXPECT_FALSE(store.load());
    secrets->put(itemKey, stored(sample())); // behind the cache's back: seen at the next launch only
    EXPECT_FALSE(store.load());
    EXPECT_EQ(secrets->calls(Op::Read), 1);

    CachedCredentialStore relaunched(store.store());
    EXPECT_EQ(relaunched.load(), sample());
    EXPECT_EQ(relaunched.load(), sample());
    EXPECT_EQ(secrets->calls(Op::Read), 2);
}

// Each save and remove writes through, so the secrets hold the exact envelope and the cache
// already knows the stored value.
TEST_F(CachedKeychainTest, SavesAndDeletesGoToTheKeychainFirst) {
    store.save(sample());
    EXPECT_EQ(secrets->data(itemKey), stored(sample()));
    EXPECT_EQ(store.load(), sample());
    store.remove();
    EXPECT_FALSE(secrets->data(itemKey));
    EXPECT_FALSE(store.load());
    EXPECT_EQ(secrets->calls(Op::Read), 0); // each write told the cache what is stored
}

// A failed update or remove throws and the cache keeps the previous credential, which matches the
// secrets that were also left unchanged.
TEST_F(CachedKeychainTest, AFailedKeychainCallLeavesTheCacheAsItWas) {
    store.save(sample());
    auto rotated = sample();
    rotated.token = "rotated";

    secrets->failNext(Op::Update, platform::SecretStatus::NotAvailable);
    EXPECT_THROW(store.save(rotated), KeychainError);
    EXPECT_EQ(store.load(), sample());

    secrets->failNext(Op::Remove, platform::SecretStatus::NotAvailable);
    EXPECT_THROW(store.remove(), KeychainError);
    EXPECT_EQ(store.load(), sample());
    EXPECT_EQ(secrets->data(itemKey), stored(sample()));

    // A load that failed is asked again rather than remembered as nothing stored.
    CachedCredentialStore relaunched(store.store());
    secrets->failNext(Op::Read, platform::SecretStatus::NotAvailable);
    EXPECT_THROW(relaunched.load(), KeychainError);
    EXPECT_EQ(relaunched.load(), sample());
}
