/*
 * Provides a gtest fixture that builds an AudienceSession against a scripted loopback server, with
 * an in-memory credential store and a fake clock. It also provides helpers that build credentials
 * pointing at a chosen endpoint. SetUp creates the session, and makeSession lets a test rebuild it
 * with another configuration while keeping the same store and clock. listen() starts a coroutine
 * that copies every session event into a shared vector until the stream ends. TearDown destroys
 * the session first and then settles, so those coroutines can finish.
 */
#pragma once

#include "platform/testsupport/ScriptedServer.h"

#include "AudienceCore/AudienceSession.h"
#include "AudienceCore/testsupport/ExpectError.h"

#include "platform/Clock.h"
#include "platform/testsupport/Run.h"

#include <gtest/gtest.h>

namespace testsupport {

// Every identity field except the token is fixed, so tests that differ only by token or endpoint
// compare cleanly.
inline corvanta::Credential credentialFor(const QUrl &endpoint, const QString &token = QStringLiteral("token-1"),
                                          std::optional<QDateTime> expiresAt = std::nullopt,
                                          std::optional<QString> venueDeviceId = std::nullopt) {
    return corvanta::Credential{token, QStringLiteral("user-1"), QStringLiteral("aud-1"), QStringLiteral("staff"),
                                endpoint, std::move(venueDeviceId), std::move(expiresAt), QStringLiteral("2026-10-11")};
}

// Passing std::nullopt as the audience gives a credential with no audienceId in its JSON.
inline QByteArray credentialJson(const QUrl &endpoint, const QString &token, std::optional<QString> audience = QStringLiteral("aud-1")) {
    auto c = credentialFor(endpoint, token);
    c.audienceId = std::move(audience);
    return json::write(c.toJson());
}

// A session on a scripted loopback platform, an in-memory store and virtual time.
class SessionTest : public ::testing::Test {
protected:
    void SetUp() override { makeSession(corvanta::CorvantaConfiguration::withBaseURL(platform.baseUrl())); }
    // Ends the session's streams and lets their listeners finish, so no coroutine is left waiting.
    void TearDown() override {
        // The session must go first: that ends its event streams, and settle() then lets each
        // listener's loop see the end and set its flag.
        session.reset();
        settle();
    }

    void makeSession(corvanta::CorvantaConfiguration configuration) {
        // The old session is destroyed before the new one is built, so two sessions never share
        // the store at once.
        session.reset();
        session = std::make_unique<corvanta::AudienceSession>(std::move(configuration), store, nullptr, nullptr, nullptr,
                                                              corvanta::GraphQLCachePolicy::networkOnly(), clock);
    }

    // Collects the session's events as they arrive.
    struct Listener {
        // Shared pointers let the coroutine's copy and the test's copy of a Listener watch the
        // same vector and flag.
        std::shared_ptr<std::vector<corvanta::SessionEvent>> seen = std::make_shared<std::vector<corvanta::SessionEvent>>();
        std::shared_ptr<bool> ended = std::make_shared<bool>(false);
    };
    Listener listen() {
        Listener listener;
        // The lambda captures nothing, and the stream and listener are passed by value. The
        // coroutine frame therefore owns everything it uses after the temporary lambda dies.
        start([](platform::AsyncStream<corvanta::SessionEvent> stream, Listener l) -> QCoro::Task<void> {
            while (auto event = co_await stream.next()) {
                l.seen->push_back(*event);
            }
            *l.ended = true;
        }(session->events(), listener));
        return listener;
    }

    ScriptedServer platform;
    // The store and clock are fixture members, so they survive makeSession and a rebuilt session
    // sees the same credentials and time.
    std::shared_ptr<corvanta::InMemoryCredentialStore> store = std::make_shared<corvanta::InMemoryCredentialStore>();
    std::shared_ptr<platform::FakeClock> clock = std::make_shared<platform::FakeClock>();
    std::unique_ptr<corvanta::AudienceSession> session;
};

} // namespace testsupport
