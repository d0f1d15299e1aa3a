/*
 * Checks what a cable made by the session does when the server sends an unauthorized disconnect.
 * Each test saves a credential and subscribes, so the cable dials the scripted server. It waits
 * for the connection, scripts the refusal, then spins the event loop until the effect shows. The
 * refusal should end the session only while the refused token is still the stored one and the
 * session still exists.
 */
#include "ScriptedCableServer.h"
#include "SessionFixture.h"

using namespace corvanta;
using namespace testsupport;
using namespace std::chrono_literals;

namespace {
// The refusal every test sends; its reconnect flag is false, so the cable is expected to stay down
// instead of dialling again.
const QJsonObject unauthorized{{"type", "disconnect"}, {"reason", "unauthorized"}, {"reconnect", false}};
}

class SessionCableTest : public SessionTest {
protected:
    ScriptedCableServer server;
};

TEST_F(SessionCableTest, CableOpensWithTheStoredTokenAndARefusalEndsTheSession) {
    store->save(credentialFor(server.baseUrl(), "cable-token"));
    auto listener = listen();
    auto cable = session->makeCable(GraphQLEndpoint::graphql(), std::nullopt, 12s);
    auto stream = cable->subscribe("subscription S { s }", {}, std::nullopt, "aud-1");
    ASSERT_TRUE(server.waitForConnections(1));
    // The first connection's upgrade request shows what the cable sent: the path, the stored token
    // as a bearer header, and the API version header.
    const auto &upgrade = server.connections[0]->upgrade;
    EXPECT_EQ(upgrade.path, QStringLiteral("/connection"));
    EXPECT_EQ(upgrade.header("Authorization"), QByteArray("Bearer cable-token"));
    EXPECT_EQ(upgrade.header("X-Corvanta-API-Version"), QByteArray("2026-10-11"));
    server.send(unauthorized);
    // The refusal arrives asynchronously over the socket, so the credential's removal is polled;
    // settle then lets queued session events reach the listener before the check.
    ASSERT_TRUE(spinUntil([&] { return !store->load().has_value(); }));
    settle();
    EXPECT_EQ(*listener.seen, std::vector<SessionEvent>{SessionEvent::SessionEnded});
}

TEST_F(SessionCableTest, RefusalOfAnOldTokenLeavesANewSignInAlone) {
    store->save(credentialFor(server.baseUrl(), "old"));
    auto listener = listen();
    auto cable = session->makeCable(GraphQLEndpoint::graphql(), std::nullopt, 12s);
    auto stream = cable->subscribe("subscription S { s }", {}, std::nullopt, "aud-1");
    ASSERT_TRUE(server.waitForConnections(1));
    // Saved after the cable connected with the old token, so the refusal names a token that is no
    // longer stored and must leave the new one and emit no event.
    store->save(credentialFor(server.baseUrl(), "new"));
    server.send(unauthorized);
    ASSERT_TRUE(spinUntil([&] { return !cable->isConnected(); }));
    settle();
    EXPECT_EQ(store->load()->token, QStringLiteral("new"));
    EXPECT_TRUE(listener.seen->empty());
}

TEST_F(SessionCableTest, ACableOutlivingItsSessionDoesNotCallBackIntoIt) {
    store->save(credentialFor(server.baseUrl(), "t"));
    auto cable = session->makeCable(GraphQLEndpoint::graphql(), std::nullopt, 12s);
    auto stream = cable->subscribe("subscription S { s }", {}, std::nullopt, "aud-1");
    ASSERT_TRUE(server.waitForConnections(1));
    // Destroying the session while the cable lives on means the refusal has no session to end; the
    // stored credential must survive.
    session.reset();
    server.send(unauthorized);
    ASSERT_TRUE(spinUntil([&] { return !cable->isConnected(); }));
    settle();
    EXPECT_TRUE(store->load()); // nobody was there to end it
}
