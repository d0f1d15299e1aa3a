// The platform session's own sign-ins against the local stand-in of the platform: Sign in with
// Apple, and connecting Discord through the authorize page and its callback, as an app does it.
#include "AudienceCore/AudienceSession.h"
#include "AudienceCore/testsupport/ExpectError.h"

#include "standin/StandIn.h"

#include "platform/Clock.h"
#include "platform/testsupport/Run.h"

#include <QNetworkAccessManager>

#include <gtest/gtest.h>

using corvanta::AudienceSession;
using corvanta::CorvantaError;
using testsupport::failureOf;
using testsupport::run;

namespace {

// The identity token the demo fixtures accept; per the tests it signs in user-manager in
// aud-demo-town.
const QString appleToken = QStringLiteral("demo-apple-identity-token");

class AudienceSessionPeerTest : public ::testing::Test {
protected:
    // Fixtures load before listening so the server answers from the first request. The configured
    // host is what Apple sign-in bodies are expected to carry.
    void SetUp() override {
        standIn.loadFixtures(QStringLiteral(CORVANTA_STANDIN_FIXTURES "/demo-venue"));
        ASSERT_TRUE(standIn.listen());
        corvanta::CorvantaConfiguration configuration = corvanta::CorvantaConfiguration::withBaseURL(standIn.baseUrl());
        configuration.host = QStringLiteral("demo-town.corvanta.test");
        session = std::make_unique<AudienceSession>(configuration, store, network, nullptr, nullptr,
                                                    corvanta::GraphQLCachePolicy::networkOnly(), clock);
    }

    // Follows the authorize URL on the test's own network manager, as a browser would, and returns
    // the callback URL the approval redirects to.
    QUrl approveInBrowser(const QUrl &authorize) { return run(standin::StandIn::callbackFrom(*network, authorize)); }

    // Reads the body of the newest recorded request to the path; callers use it only after such a
    // request was made.
    QJsonObject lastBody(const QString &path) const { return standIn.requests(path).last().bodyObject(); }

    std::shared_ptr<platform::FakeClock> clock = std::make_shared<platform::FakeClock>();
    std::shared_ptr<QNetworkAccessManager> network = std::make_shared<QNetworkAccessManager>();
    std::shared_ptr<corvanta::InMemoryCredentialStore> store = std::make_shared<corvanta::InMemoryCredentialStore>();
    // Declared after clock, so the fake clock it receives is already built, since members are
    // initialised in declaration order.
    standin::StandIn standIn{clock};
    std::unique_ptr<AudienceSession> session;
    const corvanta::DeviceDescription device{QStringLiteral("mac-studio-1"), QStringLiteral("desktop"),
                                             QStringLiteral("Mac14,13"), QStringLiteral("0.82.0"), std::nullopt};
};

} // namespace

TEST_F(AudienceSessionPeerTest, SignInWithAppleStoresThePersonsCredential) {
    const auto result = run(session->signInWithApple(appleToken, QStringLiteral("Ana"), std::nullopt, device));
    EXPECT_EQ(result.credential.userId, QStringLiteral("user-manager"));
    EXPECT_EQ(result.credential.audienceId, QStringLiteral("aud-demo-town"));
    EXPECT_TRUE(session->isSignedIn());
    EXPECT_EQ(session->accessToken(), result.credential.token);
    ASSERT_TRUE(standIn.grant(result.credential.token));

    const auto sent = standIn.requests(QStringLiteral("/v1/token/apple"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].status, 200);
    // The token exchange is unauthenticated, so no bearer header may be sent even though the
    // session starts empty.
    EXPECT_FALSE(sent[0].hasHeader("Authorization"));
    const QJsonObject body = lastBody(QStringLiteral("/v1/token/apple"));
    EXPECT_EQ(body.value(QStringLiteral("first_name")).toString(), QStringLiteral("Ana"));
    // The last name was passed as nullopt, so the body must omit the key rather than send an empty
    // value.
    EXPECT_FALSE(body.contains(QStringLiteral("last_name")));
    EXPECT_EQ(body.value(QStringLiteral("host")).toString(), QStringLiteral("demo-town.corvanta.test"));
    EXPECT_EQ(body.value(QStringLiteral("device")).toObject().value(QStringLiteral("identifier")).toString(),
              QStringLiteral("mac-studio-1"));
}

TEST_F(AudienceSessionPeerTest, AppleSignInsThePlatformRefuses) {
    struct Case {
        const char *name;
        QString identityToken;
        QString code;
    };
    const Case cases[] = {
        {"unknown identity token", QStringLiteral("someone-elses-token"), CorvantaError::Code::signInRejected},
        {"empty identity token", QString(), CorvantaError::Code::signInFailed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CorvantaError error = failureOf(session->signInWithApple(c.identityToken, std::nullopt, std::nullopt, device));
        EXPECT_EQ(error.code(), c.code);
        EXPECT_FALSE(session->isSignedIn());
    }
}

TEST_F(AudienceSessionPeerTest, DiscordConnectsThroughTheAuthorizePageToTheSignedInAccount) {
    const auto signedIn = run(session->signInWithApple(appleToken, std::nullopt, std::nullopt, device));
    const corvanta::DiscordConnection connection = session->discordConnection(QStringLiteral("com.corvanta.quillet"),
                                                                              QStringLiteral("linux"));
    const QUrl callback = approveInBrowser(connection.authorizeURL);
    EXPECT_EQ(callback.scheme(), corvanta::DiscordConnection::callbackScheme());

    // The exchange carries the current account's bearer and the connection's verifier. It yields a
    // new token for the same user, which becomes the session's access token.
    const auto connected = run(session->connectDiscord(callback, connection, device));
    ASSERT_TRUE(connected);
    EXPECT_EQ(connected->credential.userId, signedIn.credential.userId);
    EXPECT_EQ(connected->credential.audienceId, QStringLiteral("aud-demo-town"));
    EXPECT_NE(connected->credential.token, signedIn.credential.token);
    EXPECT_EQ(session->accessToken(), connected->credential.token);
    EXPECT_EQ(standIn.linkedLogin(QStringLiteral("user-manager"), QStringLiteral("discord")), QStringLiteral("quillet_manager"));

    const auto exchange = standIn.requests(QStringLiteral("/v1/token/discord"));
    ASSERT_EQ(exchange.size(), 1);
    EXPECT_EQ(exchange[0].header("Authorization"), "Bearer " + signedIn.credential.token.toUtf8());
    EXPECT_EQ(lastBody(QStringLiteral("/v1/token/discord")).value(QStringLiteral("verifier")).toString(), connection.verifier);

    // A ticket is good for one exchange.
    const CorvantaError replay = failureOf(session->connectDiscord(callback, connection, device));
    EXPECT_EQ(replay.code(), CorvantaError::Code::signInFailed);
    EXPECT_TRUE(session->isSignedIn());
}

TEST_F(AudienceSessionPeerTest, DiscordTicketsThePlatformRefuses) {
    run(session->signInWithApple(appleToken, std::nullopt, std::nullopt, device));
    const auto connection = session->discordConnection(QStringLiteral("com.corvanta.quillet"), QStringLiteral("linux"));
    const QUrl callback = approveInBrowser(connection.authorizeURL);

    // Another connection's verifier does not answer this ticket's challenge.
    const auto other = session->discordConnection(QStringLiteral("com.corvanta.quillet"), QStringLiteral("linux"));
    // The callback was approved for the first connection, so the second connection's verifier does
    // not match its challenge.
    const CorvantaError wrongVerifier = failureOf(session->connectDiscord(callback, other, device));
    EXPECT_EQ(wrongVerifier.code(), CorvantaError::Code::signInFailed);
    EXPECT_EQ(wrongVerifier.message(), QStringLiteral("That Discord sign-in didn't finish. Try again."));
    EXPECT_TRUE(session->isSignedIn()); // a refused ticket leaves the account signed in

    // Connecting needs a signed-in account.
    run(session->signOut());
    const CorvantaError signedOut = failureOf(session->connectDiscord(callback, connection, device));
    // After sign-out there is no bearer to link against, so the platform refuses and records no
    // Discord login.
    EXPECT_EQ(signedOut.code(), CorvantaError::Code::signInRejected);
    EXPECT_TRUE(standIn.linkedLogin(QStringLiteral("user-manager"), QStringLiteral("discord")).isEmpty());
}
