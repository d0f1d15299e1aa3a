// The staff keychain stores over an in-memory secret store.
#include "StaffKitCore/AudienceManagementSession.h"
#include "StaffKitCore/ManagementPlatform.h"
#include "StaffKitCore/StaffKeychain.h"

#include "AudienceCore/Credential.h"

#include "platform/Logging.h"
#include "platform/SecretStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <thread>

using corvanta::CorvantaEnvironment;
using corvanta::Credential;
using staffcore::StaffCredentialStore;

namespace {

const QString appService = QStringLiteral("com.corvanta.quillet");
// The shared slots use the same group and item name and differ by a service for each environment.
// The app slot has the app's own service and no group.
const platform::SecretItemKey sharedProduction{QStringLiteral("com.corvanta.staff.production"),
                                               QStringLiteral("session-credential"), QStringLiteral("group.com.corvanta.shared")};
const platform::SecretItemKey sharedNext{QStringLiteral("com.corvanta.staff.next"), QStringLiteral("session-credential"),
                                         QStringLiteral("group.com.corvanta.shared")};
const platform::SecretItemKey appSlot{appService, QStringLiteral("session-credential"), std::nullopt};

// A staff credential: no audience and no venue device.
Credential staff(const QString &token) {
    return Credential{token, QStringLiteral("u"), std::nullopt, QStringLiteral("staff"), QUrl(QStringLiteral("https://api.test")),
                      std::nullopt, std::nullopt, QStringLiteral("2026-10-11")};
}

// Only the venue device id sets a device credential apart from a staff one, and the store decides
// which slot to use from it.
Credential deviceCredential(const QString &token) {
    Credential c = staff(token);
    c.venueDeviceId = QStringLiteral("device-1");
    return c;
}

// Encodes the credential the way the keychain store does, so items placed directly look like ones
// the store wrote itself.
QByteArray envelope(const Credential &credential) {
    return json::write(corvanta::CredentialEnvelope{1, credential}.toJson());
}

// Reads a slot straight from the secret store, going around the store under test, so each check
// sees exactly what the slot holds; an empty slot gives nullopt.
std::optional<QString> tokenIn(platform::InMemorySecretStore &secrets, const platform::SecretItemKey &key) {
    const auto data = secrets.data(key);
    if (!data) {
        return std::nullopt;
    }
    return corvanta::KeychainCredentialStore::decodeCredential(*data)->token;
}

class StaffKeychainTest : public ::testing::Test {
protected:
    // Each call builds a new store over the same secrets, so a test that calls store() again gets
    // fresh reads instead of a cache.
    std::shared_ptr<StaffCredentialStore> store(const CorvantaEnvironment &environment = CorvantaEnvironment::production()) {
        return StaffCredentialStore::forEnvironment(environment, appService, secrets);
    }
    std::shared_ptr<platform::InMemorySecretStore> secrets = std::make_shared<platform::InMemorySecretStore>();
};

} // namespace

// Staging has its own service, while production and any other name share production's. Only a
// staging store reports trusted(); its trusted environment is production, whose slot it falls back
// to below.
TEST_F(StaffKeychainTest, ServicesAndTrustedSlotsByEnvironment) {
    EXPECT_EQ(staffcore::StaffKeychain::service(CorvantaEnvironment::staging()), QStringLiteral("com.corvanta.staff.next"));
    EXPECT_EQ(staffcore::StaffKeychain::service(CorvantaEnvironment::production()), QStringLiteral("com.corvanta.staff.production"));
    EXPECT_EQ(staffcore::StaffKeychain::service(CorvantaEnvironment(QStringLiteral("qa"))),
              QStringLiteral("com.corvanta.staff.production"));
    EXPECT_FALSE(store(CorvantaEnvironment::production())->trusted());
    EXPECT_FALSE(store(CorvantaEnvironment(QStringLiteral("qa")))->trusted());
    EXPECT_TRUE(store(CorvantaEnvironment::staging())->trusted());
    EXPECT_EQ(staffcore::StaffKitAPI::trustedEnvironment(CorvantaEnvironment::staging()), CorvantaEnvironment::production());
}

// A device credential in the app slot is returned as it is, even with a staff credential in the
// shared slot, and neither slot changes.
TEST_F(StaffKeychainTest, ADeviceInTheAppSlotWinsAndNothingMoves) {
    secrets->put(appSlot, envelope(deviceCredential(QStringLiteral("dev"))));
    secrets->put(sharedProduction, envelope(staff(QStringLiteral("staff"))));
    EXPECT_EQ(store()->load()->token, QStringLiteral("dev"));
    EXPECT_EQ(tokenIn(*secrets, appSlot), QStringLiteral("dev"));
    EXPECT_EQ(tokenIn(*secrets, sharedProduction), QStringLiteral("staff"));
}

// Loading moves an older staff credential: it is copied into the shared slot and the app slot is
// emptied.
TEST_F(StaffKeychainTest, AStaffCredentialInTheAppSlotMovesToTheSharedSlot) {
    secrets->put(appSlot, envelope(staff(QStringLiteral("old"))));
    EXPECT_EQ(store()->load()->token, QStringLiteral("old"));
    EXPECT_EQ(tokenIn(*secrets, sharedProduction), QStringLiteral("old"));
    EXPECT_FALSE(secrets->data(appSlot));
}

// When both slots hold staff credentials, the shared one wins and the app copy is deleted instead
// of being moved over it.
TEST_F(StaffKeychainTest, TheSharedCredentialWinsOverAnOlderAppCredential) {
    secrets->put(appSlot, envelope(staff(QStringLiteral("old"))));
    secrets->put(sharedProduction, envelope(staff(QStringLiteral("shared"))));
    EXPECT_EQ(store()->load()->token, QStringLiteral("shared"));
    EXPECT_FALSE(secrets->data(appSlot));
}

// With nothing of its own, a staging store reads production's shared slot but writes nothing into
// its own slot or the app slot.
TEST_F(StaffKeychainTest, AStagingBuildFallsBackToProductionWithoutCopying) {
    secrets->put(sharedProduction, envelope(staff(QStringLiteral("prod"))));
    EXPECT_EQ(store(CorvantaEnvironment::staging())->load()->token, QStringLiteral("prod"));
    EXPECT_FALSE(secrets->data(sharedNext));
    EXPECT_FALSE(secrets->data(appSlot));
}

// Saving picks the slot by credential type. Saving a staff credential also clears the app slot,
// because a device credential left there would win the next load.
TEST_F(StaffKeychainTest, SavingPutsDevicesInTheAppSlotAndStaffInTheSharedSlot) {
    auto credentials = store();
    secrets->put(sharedProduction, envelope(staff(QStringLiteral("staff"))));
    credentials->save(deviceCredential(QStringLiteral("dev")));
    EXPECT_EQ(tokenIn(*secrets, appSlot), QStringLiteral("dev"));
    EXPECT_EQ(tokenIn(*secrets, sharedProduction), QStringLiteral("staff"));
    credentials->save(staff(QStringLiteral("new")));
    EXPECT_EQ(tokenIn(*secrets, sharedProduction), QStringLiteral("new"));
    EXPECT_FALSE(secrets->data(appSlot)); // the device credential went too
}

// remove() deletes the device credential in the app slot and leaves the shared staff credential
// alone.
TEST_F(StaffKeychainTest, DeletingADeviceTouchesOnlyTheAppSlot) {
    secrets->put(appSlot, envelope(deviceCredential(QStringLiteral("dev"))));
    secrets->put(sharedProduction, envelope(staff(QStringLiteral("staff"))));
    store()->remove();
    EXPECT_FALSE(secrets->data(appSlot));
    EXPECT_EQ(tokenIn(*secrets, sharedProduction), QStringLiteral("staff"));
}

// A staging store deletes what it would load. With no item of its own that is production's item;
// otherwise only its own item goes and production's stays.
TEST_F(StaffKeychainTest, DeletingInAStagingBuildSignedInThroughProductionDeletesProductions) {
    secrets->put(sharedProduction, envelope(staff(QStringLiteral("prod"))));
    store(CorvantaEnvironment::staging())->remove();
    EXPECT_FALSE(secrets->data(sharedProduction));

    secrets->put(sharedProduction, envelope(staff(QStringLiteral("prod"))));
    secrets->put(sharedNext, envelope(staff(QStringLiteral("next"))));
    store(CorvantaEnvironment::staging())->remove();
    EXPECT_FALSE(secrets->data(sharedNext));
    EXPECT_EQ(tokenIn(*secrets, sharedProduction), QStringLiteral("prod"));
}

TEST_F(StaffKeychainTest, AFailingStepStopsTheOperation) {
    secrets->put(appSlot, envelope(staff(QStringLiteral("old"))));
    // The next read fails with this status. The load throws KeychainError, and the app slot keeps
    // its credential, so a failed move loses nothing.
    secrets->failNext(platform::InMemorySecretStore::Operation::Read, -25291);
    EXPECT_THROW(store()->load(), corvanta::KeychainError);
    EXPECT_EQ(tokenIn(*secrets, appSlot), QStringLiteral("old"));
}

TEST_F(StaffKeychainTest, EachSlotIsReadOnceInTheStoresLife) {
    // A staging build signed in through production's credential: every load walks all three slots.
    secrets->put(sharedProduction, envelope(staff(QStringLiteral("prod"))));
    auto credentials = store(CorvantaEnvironment::staging());
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(credentials->load()->token, QStringLiteral("prod"));
    }
    // Five loads cost three reads: the app slot, staging's shared slot and production's shared
    // slot, each read once.
    EXPECT_EQ(secrets->calls(platform::InMemorySecretStore::Operation::Read), 3);

    credentials->save(staff(QStringLiteral("next")));
    EXPECT_EQ(credentials->load()->token, QStringLiteral("next"));
    credentials->remove(); // its own credential: production's stays
    // After removing its own credential the store falls back to production's again, still without
    // reading, so save and remove keep the cache current.
    EXPECT_EQ(credentials->load()->token, QStringLiteral("prod"));
    EXPECT_FALSE(secrets->data(sharedNext));
    EXPECT_EQ(secrets->calls(platform::InMemorySecretStore::Operation::Read), 3);
}

// A secret store whose first read of one item waits until the test lets it go.
class GatedSecretStore final : public platform::SecretStore {
public:
    GatedSecretStore(std::shared_ptr<platform::InMemorySecretStore> inner, platform::SecretItemKey gate)
        : m_inner(std::move(inner)), m_gate(std::move(gate)) {}

    // Only the first read of the gate key blocks. It sets m_reached so the test knows the caller
    // is inside, then waits for release(). Later reads and other keys pass straight through.
    platform::SecretReadResult read(const platform::SecretItemKey &key) override {
        if (key == m_gate) {
            std::unique_lock lock(m_mutex);
            if (!m_used) {
                m_used = true;
                m_reached = true;
                m_changed.notify_all();
                // The wait gives up m_mutex while blocked, so waitUntilReached and release can
                // take the lock meanwhile.
                m_changed.wait(lock, [this] { return m_released; });
            }
        }
        return m_inner->read(key);
    }
    // Writes and deletes are never gated, so whatever a concurrent caller blocks on is the
    // credential store itself, not this wrapper.
    std::int32_t update(const platform::SecretItemKey &key, const QByteArray &data) override { return m_inner->update(key, data); }
    std::int32_t add(const platform::SecretItemKey &key, const QByteArray &data) override { return m_inner->add(key, data); }
    std::int32_t remove(const platform::SecretItemKey &key) override { return m_inner->remove(key); }

    void waitUntilReached() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_reached; });
    }
    void release() {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

private:
    std::shared_ptr<platform::InMemorySecretStore> m_inner;
    platform::SecretItemKey m_gate;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // m_used makes the gate fire only once; m_reached and m_released are the two hand-off flags.
    // All three are guarded by m_mutex.
    bool m_used = false;
    bool m_reached = false;
    bool m_released = false;
};

TEST_F(StaffKeychainTest, ASignOutDuringAMigrationIsNeverUndone) {
    // A load is moving an older staff credential out of the app slot when a sign-out deletes it.
    secrets->put(appSlot, envelope(staff(QStringLiteral("old"))));
    // The gate sits on production's shared slot, which the load reads after the app slot.
    auto gated = std::make_shared<GatedSecretStore>(secrets, sharedProduction);
    auto credentials = StaffCredentialStore::forEnvironment(CorvantaEnvironment::production(), appService, gated);

    std::thread migration([&] { credentials->load(); });
    gated->waitUntilReached(); // the load has read the app slot and waits on the shared one
    // Atomic because the sign-out thread writes it while this thread polls it.
    std::atomic<bool> signedOut = false;
    std::thread signOut([&] {
        credentials->remove();
        signedOut = true;
    });
    // The sign-out waits for the load; without that it would finish now and the load would then
    // write the credential back.
    for (int i = 0; i < 20 && !signedOut; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(signedOut);
    // Releasing lets the load finish its move; only then does the sign-out run and delete what the
    // move wrote, so both slots end empty.
    gated->release();
    migration.join();
    signOut.join();
    EXPECT_FALSE(secrets->data(appSlot));
    EXPECT_FALSE(secrets->data(sharedProduction));
    EXPECT_FALSE(credentials->load());
}

// ---- audience stores

TEST_F(StaffKeychainTest, TheAudienceIsKeptAsJsonInTheSharedGroup) {
    auto audiences = staffcore::KeychainAudienceStore::forEnvironment(CorvantaEnvironment::production(), secrets);
    // Removing an item that was never stored doesn't throw.
    EXPECT_NO_THROW(audiences->remove()); // never stored
    const staffcore::ManagedAudience audience{QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("a-sub")};
    audiences->save(audience);
    const platform::SecretItemKey key{QStringLiteral("com.corvanta.staff.production"), QStringLiteral("audience"),
                                      QStringLiteral("group.com.corvanta.shared")};
    EXPECT_EQ(json::decode<staffcore::ManagedAudience>(*secrets->data(key)), audience);
    EXPECT_EQ(audiences->load(), audience);
    secrets->put(key, "not json");
    // Data that can't be decoded reads as no audience instead of raising an error.
    EXPECT_FALSE(audiences->load());
    EXPECT_TRUE(secrets->data(key)); // it stays until cleared or overwritten
}

// Loads fall back to the trusted store while its own store is empty; save and remove touch only
// its own store.
TEST_F(StaffKeychainTest, TheStaffAudienceStoreReadsItsOwnThenTheTrustedOne) {
    auto own = std::make_shared<staffcore::InMemoryAudienceStore>();
    auto trusted = std::make_shared<staffcore::InMemoryAudienceStore>(
        staffcore::ManagedAudience{QStringLiteral("t"), QStringLiteral("T"), QStringLiteral("t")});
    staffcore::StaffAudienceStore store(own, trusted);
    EXPECT_EQ(store.load()->id, QStringLiteral("t"));
    store.save(staffcore::ManagedAudience{QStringLiteral("o"), QStringLiteral("O"), QStringLiteral("o")});
    EXPECT_EQ(store.load()->id, QStringLiteral("o"));
    store.remove();
    EXPECT_FALSE(own->load());
    EXPECT_TRUE(trusted->load());
}

// ---- the session factory

struct FactoryCase {
    const char *name;
    std::map<QString, QString> environment;
    bool testRun; // the signed-out test run: items of its own, starting without any
    // The base URL the session must end up with, or nullopt for the production platform's default.
    std::optional<QString> baseURL;
};

class StaffFactoryTest : public StaffKeychainTest, public ::testing::WithParamInterface<FactoryCase> {};

TEST_P(StaffFactoryTest, HonoursTheUiTestVariablesOnlyInTheSignedOutTestRun) {
    const FactoryCase &c = GetParam();
    // Test-run items use the same keys with this suffix added to the service.
    const QString testSuffix = staffcore::StaffKeychain::uiTestSuffix();
    const auto inTestRun = [&](platform::SecretItemKey key) {
        key.service += testSuffix;
        return key;
    };
    const platform::SecretItemKey audienceKey{QStringLiteral("com.corvanta.staff.production"), QStringLiteral("audience"),
                                              QStringLiteral("group.com.corvanta.shared")};
    const QByteArray audience = R"({"id":"a","name":"A","subdomain":"a"})";
    // The real slots and slots left by an earlier test run are both filled, so the checks below
    // show which set the session reads and which it clears.
    secrets->put(appSlot, envelope(deviceCredential(QStringLiteral("dev"))));
    secrets->put(sharedProduction, envelope(staff(QStringLiteral("staff"))));
    secrets->put(audienceKey, audience);
    secrets->put(inTestRun(appSlot), envelope(deviceCredential(QStringLiteral("earlier-test-dev"))));
    secrets->put(inTestRun(sharedProduction), envelope(staff(QStringLiteral("earlier-test-staff"))));
    secrets->put(inTestRun(audienceKey), audience);

    platform::LogCapture capture;
    const auto session =
        staffcore::AudienceManagementSession::staff(CorvantaEnvironment::production(), appService, c.environment, secrets);
    // A test run starts signed out although credentials are stored; outside a test run the stored
    // credential signs the session in.
    EXPECT_EQ(session->isSignedIn(), !c.testRun);
    EXPECT_EQ(session->baseURL(), c.baseURL ? QUrl(*c.baseURL) : staffcore::ManagementPlatform::production().baseURL);
    // Both stores keep their staff types in every case; a test run only changes where they keep
    // their items.
    EXPECT_TRUE(dynamic_cast<StaffCredentialStore *>(session->credentialStore().get()));
    EXPECT_TRUE(dynamic_cast<staffcore::StaffAudienceStore *>(session->audienceStore().get()));
    // What a real sign-in stored is never touched by a test run; a test run starts on empty items.
    EXPECT_EQ(tokenIn(*secrets, appSlot), QStringLiteral("dev"));
    EXPECT_EQ(tokenIn(*secrets, sharedProduction), QStringLiteral("staff"));
    EXPECT_TRUE(secrets->data(audienceKey));
    EXPECT_EQ(secrets->data(inTestRun(appSlot)).has_value(), !c.testRun);
    EXPECT_EQ(secrets->data(inTestRun(sharedProduction)).has_value(), !c.testRun);
    EXPECT_EQ(secrets->data(inTestRun(audienceKey)).has_value(), !c.testRun);

    // A sign-in lands in the run's own items.
    session->credentialStore()->save(deviceCredential(QStringLiteral("signed-in")));
    EXPECT_EQ(tokenIn(*secrets, c.testRun ? inTestRun(appSlot) : appSlot), QStringLiteral("signed-in"));
    if (c.testRun) {
        EXPECT_EQ(tokenIn(*secrets, appSlot), QStringLiteral("dev"));
    }
    // An address that was turned down is not written to the log either (it may hold a password).
    for (const auto &record : capture.records()) {
        EXPECT_FALSE(record.message.contains(QStringLiteral("127.0.0.1"))) << record.message.toStdString();
    }
}

// Variable names the factory looks up in the map passed to it.
const QString signedOut = QStringLiteral("CV_UI_TEST_SIGNED_OUT");
const QString apiURL = QStringLiteral("CV_UI_TEST_API_URL");
const QString loopback = QStringLiteral("http://127.0.0.1:4780");

// Only the exact value 1 starts a test run; true and 01 do not. The API override counts only
// inside a test run, and only as an absolute http or https address with a host and no user info.
// In every other case production's base URL stays.
INSTANTIATE_TEST_SUITE_P(
    Variables, StaffFactoryTest,
    ::testing::Values(
        FactoryCase{"none", {}, false, std::nullopt},
        FactoryCase{"signedOut", {{signedOut, QStringLiteral("1")}}, true, std::nullopt},
        FactoryCase{"signedOutTrue", {{signedOut, QStringLiteral("true")}}, false, std::nullopt},
        FactoryCase{"signedOut01", {{signedOut, QStringLiteral("01")}}, false, std::nullopt},
        // The stored credential would follow the override to any server: alone it is ignored.
        FactoryCase{"apiURLAlone", {{apiURL, loopback}}, false, std::nullopt},
        FactoryCase{"apiURLWithSignedOutTrue", {{signedOut, QStringLiteral("true")}, {apiURL, loopback}}, false, std::nullopt},
        FactoryCase{"apiURLInTestRun", {{signedOut, QStringLiteral("1")}, {apiURL, loopback}}, true, loopback},
        FactoryCase{"httpsInTestRun", {{signedOut, QStringLiteral("1")}, {apiURL, QStringLiteral("https://api.test.example/v1")}},
                    true, QStringLiteral("https://api.test.example/v1")},
        FactoryCase{"notAURL", {{signedOut, QStringLiteral("1")}, {apiURL, QStringLiteral("not a url")}}, true, std::nullopt},
        FactoryCase{"relative", {{signedOut, QStringLiteral("1")}, {apiURL, QStringLiteral("/v1")}}, true, std::nullopt},
        FactoryCase{"websocket", {{signedOut, QStringLiteral("1")}, {apiURL, QStringLiteral("ws://127.0.0.1:4780")}}, true,
                    std::nullopt},
        FactoryCase{"withPassword",
                    {{signedOut, QStringLiteral("1")}, {apiURL, QStringLiteral("http://user:pw@127.0.0.1:4780")}}, true,
                    std::nullopt},
        FactoryCase{"noHost", {{signedOut, QStringLiteral("1")}, {apiURL, QStringLiteral("http://")}}, true, std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });
