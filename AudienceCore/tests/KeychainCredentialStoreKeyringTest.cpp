// Runs under scripts/with-keyring.sh: the credential store against a real Secret Service.
#include "AudienceCore/CredentialStore.h"

#include <QUuid>

#include <gtest/gtest.h>

using namespace corvanta;

TEST(KeychainCredentialStore, KeepsTheCredentialInTheKeyring) {
    const QString account = QUuid::createUuid().toString(QUuid::WithoutBraces);
    KeychainCredentialStore store(QStringLiteral("com.corvanta.Display"), account);
    EXPECT_FALSE(store.load());
    Credential credential{"secret-token", "u1", QStringLiteral("aud"), "venue_device", QUrl("https://api.example.test"),
                          QStringLiteral("dev-9"), std::nullopt, "2026-10-11"};
    store.save(credential);
    // A second store object on the same item sees it: nothing is cached.
    KeychainCredentialStore again(QStringLiteral("com.corvanta.Display"), account);
    EXPECT_EQ(again.load(), credential);
    credential.token = "rotated";
    again.save(credential);
    EXPECT_EQ(store.load(), credential);
    store.remove();
    EXPECT_FALSE(again.load());
    again.remove();
}
