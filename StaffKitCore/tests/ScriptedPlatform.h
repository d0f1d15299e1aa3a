/*
 * Sets up a test bed for the staff session. A scripted server stands in for the platform,
 * credentials and audiences live in in-memory stores, and a fake clock gives virtual time. Helpers
 * build a credential, or its JSON, for a given endpoint. SetUp builds the session over these
 * shared stores, and signInAs saves a credential into the same store the session reads.
 */
#pragma once
// The staff session's test fixture: a scripted loopback platform, in-memory stores, virtual time.

#include "StaffKitCore/AudienceManagementSession.h"

#include "AudienceCore/Credential.h"
#include "AudienceCore/CredentialStore.h"
#include "AudienceCore/testsupport/ExpectError.h"
#include "SessionEnds.h"

#include "platform/Clock.h"
#include "platform/testsupport/ScriptedServer.h"
#include "platform/testsupport/Run.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <optional>

namespace stafftest {

using ScriptedPlatform = testsupport::ScriptedServer;
using testsupport::jsonBody;

// Every other field is fixed, so tests differ only in endpoint, token, audience and venue device.
inline corvanta::Credential credential(const QUrl &endpoint, const QString &token, std::optional<QString> audience,
                                       std::optional<QString> venueDeviceId = std::nullopt) {
    return corvanta::Credential{token, QStringLiteral("user-1"), std::move(audience), QStringLiteral("staff"), endpoint,
                                std::move(venueDeviceId), std::nullopt, QStringLiteral("2026-10-11")};
}

inline QByteArray credentialJson(const QUrl &endpoint, const QString &token, std::optional<QString> audience,
                                 std::optional<QString> venueDeviceId = std::nullopt) {
    return json::write(credential(endpoint, token, std::move(audience), std::move(venueDeviceId)).toJson());
}

// A staff session on a scripted loopback platform, in-memory stores and virtual time.
class StaffSessionTest : public ::testing::Test {
protected:
    void SetUp() override { makeSession(); }

    // The old session is destroyed before the next one is built, so two sessions never overlap.
    // The stores and the clock are kept, so a rebuilt session sees what the previous one saved.
    void makeSession() {
        session.reset();
        session = std::make_unique<staffcore::AudienceManagementSession>(platform.baseUrl(),
                                                                          corvanta::CorvantaEnvironment::production(),
                                                                          credentials, audiences, nullptr, clock);
    }

    // The count is shared with a consumer coroutine that keeps reading the session's end signals.
    std::shared_ptr<int> countEnds() { return testsupport::countSessionEnds(*session); }

    void signInAs(const QString &token, std::optional<QString> audience = QStringLiteral("aud-1"),
                  std::optional<QString> device = std::nullopt) {
        // The credential's endpoint is the scripted server's base URL, the same one makeSession
        // gives the session.
        credentials->save(credential(platform.baseUrl(), token, std::move(audience), std::move(device)));
    }

    ScriptedPlatform platform;
    std::shared_ptr<corvanta::InMemoryCredentialStore> credentials = std::make_shared<corvanta::InMemoryCredentialStore>();
    std::shared_ptr<staffcore::InMemoryAudienceStore> audiences = std::make_shared<staffcore::InMemoryAudienceStore>();
    std::shared_ptr<platform::FakeClock> clock = std::make_shared<platform::FakeClock>();
    std::unique_ptr<staffcore::AudienceManagementSession> session;
};

using testsupport::expectCorvantaError;

} // namespace stafftest
