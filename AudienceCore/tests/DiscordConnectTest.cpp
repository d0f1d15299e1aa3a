/*
 * Tests the Discord sign-in connection flow. It checks the SHA-256 helpers against known digests,
 * the verifier and authorize address a connection is made with, how callback addresses are read
 * into an Answer, and how the session exchanges a callback ticket for a credential. The authorize
 * address carries only the hex SHA-256 of the verifier as its challenge, and the exchange later
 * sends the verifier itself. The session test uses a fake platform that records every request and
 * answers one route. A stored credential supplies the bearer token for the exchange.
 */
#include "SessionFixture.h"

#include <QRegularExpression>
#include <QUrlQuery>

using namespace corvanta;
using namespace testsupport;

TEST(Sha256, MatchesTheStandardVectors) {
    EXPECT_EQ(sha256Hex(""), QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
    EXPECT_EQ(sha256Hex("abc"), QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    EXPECT_EQ(sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              QStringLiteral("248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"));
    // sha256Digest returns the raw bytes, so 256 bits come to 32 bytes. sha256Hex spells the same
    // digest as 64 hex characters.
    EXPECT_EQ(sha256Digest("abc").size(), 32);
}

TEST(DiscordConnection, VerifierAndAuthorizeAddress) {
    const QString a = DiscordConnection::makeVerifier();
    // The verifier is 64 lowercase hex characters. Two calls giving different values shows it is
    // not a fixed text.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(a).hasMatch());
    EXPECT_NE(a, DiscordConnection::makeVerifier());
    // The base address has a path, and the authorize path is appended after "/prefix" rather than
    // replacing it. The app name holds "&" and spaces, so it must be encoded to stay one query
    // item.
    const auto connection = DiscordConnection::make(QUrl("https://api.test/prefix"), "Quill & Co", "linux", a);
    EXPECT_EQ(connection.authorizeURL.path(), QStringLiteral("/prefix/v1/token/discord/authorize"));
    const QUrlQuery query(connection.authorizeURL);
    // Fully decoding turns the encoded characters back, so "Quill & Co" compares as plain text.
    // The item order is checked as well as the values.
    const auto items = query.queryItems(QUrl::FullyDecoded);
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0], (std::pair<QString, QString>{"platform", "linux"}));
    EXPECT_EQ(items[1], (std::pair<QString, QString>{"app", "Quill & Co"}));
    // The challenge is the hash of the verifier, never the verifier itself.
    EXPECT_EQ(items[2], (std::pair<QString, QString>{"challenge", sha256Hex(a)}));
}

TEST(DiscordConnection, ReadsCallbacks) {
    using Kind = DiscordConnection::Answer::Kind;
    // An answer of nullopt means the address is not read as a callback at all.
    struct Case { const char *url; std::optional<DiscordConnection::Answer> answer; };
    // The cases trace these rules. The scheme matches in any case, and host and path are ignored.
    // A non-empty ticket wins over an error. An empty ticket with "access_denied" is Cancelled,
    // while "ACCESS_DENIED" without a ticket is Failed. A non-empty error_description becomes the
    // message. With repeated tickets the first one wins. No ticket and no error, or another
    // scheme, gives nullopt.
    const std::vector<Case> cases = {
        {"corvanta-discord://cb?ticket=T1", DiscordConnection::Answer{Kind::Ticket, "T1", std::nullopt}},
        {"CORVANTA-DISCORD://x/y?ticket=T2", DiscordConnection::Answer{Kind::Ticket, "T2", std::nullopt}},
        {"corvanta-discord://cb?ticket=T3&error=boom", DiscordConnection::Answer{Kind::Ticket, "T3", std::nullopt}},
        {"corvanta-discord://cb?ticket=&error=access_denied", DiscordConnection::Answer{Kind::Cancelled, {}, std::nullopt}},
        {"corvanta-discord://cb?error=ACCESS_DENIED", DiscordConnection::Answer{Kind::Failed, {}, std::nullopt}},
        {"corvanta-discord://cb?error=x&error_description=Server%20busy",
         DiscordConnection::Answer{Kind::Failed, {}, QStringLiteral("Server busy")}},
        {"corvanta-discord://cb?error=x&error_description=", DiscordConnection::Answer{Kind::Failed, {}, std::nullopt}},
        {"corvanta-discord://cb?ticket=A&ticket=B", DiscordConnection::Answer{Kind::Ticket, "A", std::nullopt}},
        {"corvanta-discord://cb", std::nullopt},
        {"corvanta-discord://cb?other=1", std::nullopt},
        {"https://cb?ticket=T", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(DiscordConnection::Answer::parse(QUrl(QString::fromLatin1(c.url))), c.answer);
    }
}

TEST_F(SessionTest, ConnectDiscordExchangesTheTicket) {
    const DeviceDescription device{"install-1", "linux", {}, {}, {}};
    // The stored token "signed-in" is what the exchange must present as its bearer token.
    store->save(credentialFor(platform.baseUrl(), "signed-in"));
    platform.on("POST", "/v1/token/discord", [&](const platform::HttpRequest &) {
        return platform::HttpReply::json(200, credentialJson(platform.baseUrl(), "connected"));
    });
    const auto connection = session->discordConnection("app", "linux");

    // Refused: nothing sent.
    EXPECT_EQ(run(session->connectDiscord(QUrl("corvanta-discord://cb?error=access_denied"), connection, device)), std::nullopt);
    EXPECT_TRUE(platform.requests.empty());

    // An address that is not a callback and a plain error both end as SIGN_IN_FAILED with status
    // 400 and the generic message.
    for (const char *bad : {"https://cb?ticket=x", "corvanta-discord://cb?error=oops"}) {
        const auto error = expectCorvantaError([&] { run(session->connectDiscord(QUrl(bad), connection, device)); });
        EXPECT_EQ(error.code(), QStringLiteral("SIGN_IN_FAILED"));
        EXPECT_EQ(error.message(), QStringLiteral("Discord didn't connect. Try again."));
        EXPECT_EQ(error.status(), 400);
    }
    // When Discord gives an error_description, its text replaces the generic message.
    EXPECT_EQ(expectCorvantaError([&] {
                  run(session->connectDiscord(QUrl("corvanta-discord://cb?error=e&error_description=Nope"), connection, device));
              }).message(),
              QStringLiteral("Nope"));

    const auto result = run(session->connectDiscord(QUrl("corvanta-discord://cb?ticket=TKT"), connection, device));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->credential.token, QStringLiteral("connected"));
    const auto *exchange = platform.last("POST", "/v1/token/discord");
    EXPECT_EQ(exchange->header("Authorization"), QByteArray("Bearer signed-in"));
    // The body carries the ticket, the verifier rather than its hash, the device JSON, and connect
    // set to true.
    EXPECT_EQ(jsonBody(*exchange), (QJsonObject{{"ticket", "TKT"}, {"verifier", connection.verifier},
                                                {"device", device.toJson()}, {"connect", true}}));
}
