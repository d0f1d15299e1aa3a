// The stand-in spoken to over real loopback sockets by a plain HTTP client and a plain websocket,
// the way the platform's clients speak to it.
#include "tools/standin/StandIn.h"

#include "platform/Json.h"
#include "platform/Network.h"
#include "platform/testsupport/Run.h"
#include "platform/testsupport/JsonText.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QWebSocket>

#include <gtest/gtest.h>

using namespace standin;
using namespace std::chrono_literals;

namespace {

// The client identification sent with every platform request; the cable test checks that the
// recorded upgrade carries it byte for byte.
const QByteArray client = "corvanta-tests/0.82.0";

// Two audiences let the tests check refusals across audiences. The one user belongs to the first
// audience and signs in with fb-good, and the one device code also belongs to the first. Pings are
// cleared so that the only cable frames are the ones a test triggers.
Fixtures smallWorld() {
    Fixtures fixtures = Fixtures::defaults();
    fixtures.audiences = {Audience{QStringLiteral("aud-1"), QStringLiteral("Demo Town"), QStringLiteral("demo-town"),
                                   QStringLiteral("demo-town.test"), {}},
                          Audience{QStringLiteral("aud-2"), QStringLiteral("Elsewhere"), QStringLiteral("elsewhere"), {}, {}}};
    fixtures.users = {User{QStringLiteral("user-1"), QStringLiteral("manager"), QStringLiteral("aud-1"),
                           {QStringLiteral("fb-good")}, {}, {}}};
    fixtures.devices = {DeviceCode{QStringLiteral("DEMO-1234"), QStringLiteral("device-1"), QStringLiteral("venue-1"),
                                   QStringLiteral("The Quillet"), {QStringLiteral("events"), QStringLiteral("music")},
                                   QStringLiteral("aud-1"), QStringLiteral("2027-01-01T00:00:00Z")}};
    fixtures.pingInterval.reset();
    return fixtures;
}

QNetworkRequest platformRequest(const QUrl &url, const QString &token = {}) {
    QNetworkRequest request(url);
    request.setRawHeader("X-Corvanta-Client", client);
    request.setRawHeader("X-Corvanta-API-Version", "2026-10-11");
    request.setRawHeader("Accept", "application/json");
    if (!token.isEmpty()) {
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    }
    return request;
}

using testsupport::object;

class StandInTest : public ::testing::Test {
protected:
    // Each test starts from fresh fixtures and a listener; url() builds on baseUrl, so no test
    // needs to know the port.
    void SetUp() override {
        standIn.setFixtures(smallWorld());
        ASSERT_TRUE(standIn.listen());
    }

    // Replaces only the path of the base URL, keeping its scheme, host and port.
    QUrl url(const QString &path) const {
        QUrl out = standIn.baseUrl();
        out.setPath(path);
        return out;
    }

    // Goes through the platform's own send function and runs the event loop until the response is
    // in; the JSON content type is set only when there is a body.
    platform::HttpResponse call(const QByteArray &method, const QString &path, const QString &token = {},
                                const QByteArray &body = {}) {
        QNetworkRequest request = platformRequest(url(path), token);
        if (!body.isEmpty()) {
            request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        }
        return testsupport::run(platform::send(network, request, method, body));
    }

    // The operation headers are set apart from the document, so a test can make them disagree with
    // it; the name header is left out when empty.
    platform::HttpResponse graphQL(const QString &path, const QString &token, const QString &document,
                                   const QJsonObject &variables, const QByteArray &type, const QByteArray &name) {
        QNetworkRequest request = platformRequest(url(path), token);
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        request.setRawHeader("X-APOLLO-OPERATION-TYPE", type);
        if (!name.isEmpty()) {
            request.setRawHeader("X-APOLLO-OPERATION-NAME", name);
        }
        // The body is the usual query plus variables object; the operation name travels only in
        // the header and the document.
        const QByteArray body = json::write(QJsonObject{{QStringLiteral("query"), document}, {QStringLiteral("variables"), variables}});
        return testsupport::run(platform::send(network, request, "POST", body));
    }

    std::shared_ptr<platform::FakeClock> clock = std::make_shared<platform::FakeClock>();
    StandIn standIn{clock};
    QNetworkAccessManager network;
};

// A cable client as the platform's clients open it: a websocket with the platform headers.
struct CableClient {
    // Frames are parsed as they arrive and kept in order; tests note frames.size() before acting,
    // so a wait only looks at frames that came later.
    QWebSocket socket;
    QList<QJsonObject> frames;
    bool closed = false;

    // The handlers are connected before open, so no early frame or close is missed.
    void open(const QUrl &url, const QString &token) {
        QObject::connect(&socket, &QWebSocket::textMessageReceived,
                         [this](const QString &text) { frames.append(QJsonDocument::fromJson(text.toUtf8()).object()); });
        QObject::connect(&socket, &QWebSocket::disconnected, [this]() { closed = true; });
        socket.open(platformRequest(url, token));
    }
    void send(const QJsonObject &frame) { socket.sendTextMessage(QString::fromUtf8(json::write(frame))); }
    // The first frame of this type at or after `from`.
    std::optional<QJsonObject> waitFor(const QString &type, qsizetype from = 0) {
        // Spins the event loop for up to five seconds and returns nullopt on timeout, which lets
        // callers ASSERT on the result.
        std::optional<QJsonObject> found;
        testsupport::spinUntil([&] {
            // Scans from the given index on each spin, so the first matching frame wins even if
            // several have arrived.
            for (qsizetype i = from; i < frames.size(); ++i) {
                if (frames[i].value(QStringLiteral("type")).toString() == type) {
                    found = frames[i];
                    return true;
                }
            }
            return false;
        }, 5s);
        return found;
    }
    std::optional<QJsonObject> waitForMessage(qsizetype from) {
        std::optional<QJsonObject> found;
        testsupport::spinUntil([&] {
            for (qsizetype i = from; i < frames.size(); ++i) {
                // Channel messages carry a message key and no type, while welcome, ping, confirm
                // and disconnect frames carry a type.
                if (frames[i].contains(QStringLiteral("message")) && !frames[i].contains(QStringLiteral("type"))) {
                    found = frames[i];
                    return true;
                }
            }
            return false;
        }, 5s);
        return found;
    }
};

QString identifier(const QString &audience, const QString &channelId) {
    return QString::fromUtf8(json::write(QJsonObject{{QStringLiteral("audience_id"), audience},
                                                     {QStringLiteral("channel"), QStringLiteral("GraphQLChannel")},
                                                     {QStringLiteral("channelId"), channelId},
                                                     {QStringLiteral("endpoint"), QStringLiteral("staffql")}}));
}

// A command carries its data as a JSON string inside the frame rather than a nested object, so the
// payload is written to text first; subscribe sends none.
QJsonObject command(const QString &name, const QString &id, const std::optional<QJsonObject> &data = std::nullopt) {
    QJsonObject frame{{QStringLiteral("command"), name}, {QStringLiteral("identifier"), id}};
    if (data) {
        frame.insert(QStringLiteral("data"), QString::fromUtf8(json::write(*data)));
    }
    return frame;
}

const QString chatDocument = QStringLiteral("subscription StaffVenueChat($id: ID!) {\n  venueChat(venueId: $id) { __typename }\n}");

// The payload of a message command that runs a GraphQL document over the channel.
QJsonObject execute(const QString &document, const QJsonObject &variables) {
    return QJsonObject{{QStringLiteral("action"), QStringLiteral("execute")},
                       {QStringLiteral("query"), document},
                       {QStringLiteral("variables"), variables}};
}

} // namespace

// Each case starts from a well-formed request with an issued token and changes one header. The
// expected error code shows which check refused it, and a 200 body is not inspected.
TEST_F(StandInTest, RefusesRequestsWithoutThePlatformHeadersOrWithATokenItDidNotIssue) {
    // signIn issues a token directly, bypassing the REST sign-in.
    const QString token = standIn.signIn(QStringLiteral("user-1"));
    struct Case {
        const char *name;
        std::function<void(QNetworkRequest &)> change;
        int status;
        const char *error;
    };
    const QList<Case> cases{
        {"well formed", [](QNetworkRequest &) {}, 200, ""},
        {"no API version", [](QNetworkRequest &r) { r.setRawHeader("X-Corvanta-API-Version", QByteArray()); }, 400,
         "unsupported_api_version"},
        {"another API version", [](QNetworkRequest &r) { r.setRawHeader("X-Corvanta-API-Version", "2025-01-01"); }, 400,
         "unsupported_api_version"},
        {"no client", [](QNetworkRequest &r) { r.setRawHeader("X-Corvanta-Client", QByteArray()); }, 400, "invalid_client"},
        {"production named", [](QNetworkRequest &r) { r.setRawHeader("X-Corvanta-Environment", "production"); }, 400,
         "invalid_environment"},
        {"token not issued", [](QNetworkRequest &r) { r.setRawHeader("Authorization", "Bearer made-up"); }, 401,
         "unauthenticated"},
        {"no bearer", [](QNetworkRequest &r) { r.setRawHeader("Authorization", QByteArray()); }, 401, "unauthenticated"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QNetworkRequest request = platformRequest(url(QStringLiteral("/v1/admin/choices")), token);
        // Applied after platformRequest, so a case can overwrite or blank a header that was
        // already set.
        c.change(request);
        const auto response = testsupport::run(platform::send(network, request, "GET"));
        EXPECT_EQ(response.status, c.status);
        if (c.status != 200) {
            EXPECT_EQ(object(response.body).value(QStringLiteral("error")).toString(), QString::fromLatin1(c.error));
        }
    }
    // The refusal of an API version names the versions served, as the clients expect.
    QNetworkRequest old = platformRequest(url(QStringLiteral("/v1/status")));
    old.setRawHeader("X-Corvanta-API-Version", "2025-01-01");
    const auto refused = testsupport::run(platform::send(network, old, "GET"));
    // The refusal lists only the one version served.
    EXPECT_EQ(object(refused.body).value(QStringLiteral("supported")).toArray(), QJsonArray{QStringLiteral("2026-10-11")});
    // A GraphQL operation without a token is refused too.
    const auto anonymous = graphQL(QStringLiteral("/v1/audience/aud-1/staffql"), {}, QStringLiteral("query Q { x }"), {},
                                   "query", "Q");
    // The GraphQL route checks the token too, before any operation lookup.
    EXPECT_EQ(anonymous.status, 401);
}

// Redeeming a device code returns a credential of the registry's form plus the device record, and
// the session endpoint then returns that same record for the token. The code is then bound to the
// first identifier, and revoking the device ends the token.
TEST_F(StandInTest, DeviceCodeRedeemsAndItsTokenIsThenAccepted) {
    const auto redeem = [&](const QString &code, const QString &identifier) {
        return call("POST", QStringLiteral("/v1/venue-devices/redeem"), {},
                    json::write(QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("identifier"), identifier}}));
    };
    // An unknown code is refused with an error code in the body.
    EXPECT_EQ(object(redeem(QStringLiteral("NOPE-0000"), QStringLiteral("mac-1")).body).value(QStringLiteral("error")).toString(),
              QStringLiteral("invalid_code"));

    const auto redeemed = redeem(QStringLiteral(" demo-1234 "), QStringLiteral("mac-1")); // typed loosely
    ASSERT_EQ(redeemed.status, 200);
    const QJsonObject answer = object(redeemed.body);
    const QString token = answer.value(QStringLiteral("token")).toString();
    // 256 random bits in unpadded URL-safe base64 are 43 characters, hence at least 40.
    EXPECT_GE(token.size(), 40);
    EXPECT_EQ(answer.value(QStringLiteral("venueDeviceId")).toString(), QStringLiteral("device-1"));
    EXPECT_EQ(answer.value(QStringLiteral("audienceId")).toString(), QStringLiteral("aud-1"));
    EXPECT_EQ(answer.value(QStringLiteral("endpoint")).toString(), standIn.baseUrl().toString());
    EXPECT_EQ(answer.value(QStringLiteral("apiVersion")).toString(), QStringLiteral("2026-10-11"));
    const QJsonObject device = answer.value(QStringLiteral("venue_device")).toObject();
    EXPECT_EQ(device.value(QStringLiteral("venue_id")).toString(), QStringLiteral("venue-1"));
    EXPECT_EQ(device.value(QStringLiteral("audience")).toObject().value(QStringLiteral("subdomain")).toString(),
              QStringLiteral("demo-town"));

    const auto session = call("GET", QStringLiteral("/v1/venue-devices/session"), token);
    ASSERT_EQ(session.status, 200);
    // Compared as whole objects, so the session and the redeem answer must agree on every field.
    EXPECT_EQ(object(session.body), device);

    // The code is this Mac's now; another Mac can't take it.
    EXPECT_EQ(redeem(QStringLiteral("DEMO-1234"), QStringLiteral("mac-2")).status, 409);

    // A code revoked on the platform ends the device's token.
    standIn.revokeDevice(QStringLiteral("device-1"));
    // After revokeDevice the same token gets 401 on the same call.
    EXPECT_EQ(call("GET", QStringLiteral("/v1/venue-devices/session"), token).status, 401);
}

// A known facebook_token signs in for ninety days on the fake clock, and refresh hands out a
// different token. Signing out deletes only the token presented, and a second sign-out with it
// fails.
TEST_F(StandInTest, SignInRefreshAndSignOutGoThroughIssuedTokensOnly) {
    const QJsonObject device{{QStringLiteral("identifier"), QStringLiteral("mac-1")}, {QStringLiteral("type"), QStringLiteral("apple")}};
    const auto rejected = call("POST", QStringLiteral("/v1/token"), {},
                               json::write(QJsonObject{{QStringLiteral("facebook_token"), QStringLiteral("fb-bad")}, {QStringLiteral("device"), device}}));
    // An unknown facebook_token gets 401 rather than a new account.
    EXPECT_EQ(rejected.status, 401);
    const auto signedIn = call("POST", QStringLiteral("/v1/token"), {},
                               json::write(QJsonObject{{QStringLiteral("facebook_token"), QStringLiteral("fb-good")}, {QStringLiteral("device"), device}}));
    ASSERT_EQ(signedIn.status, 200);
    const QString first = object(signedIn.body).value(QStringLiteral("token")).toString();
    EXPECT_EQ(object(signedIn.body).value(QStringLiteral("expiresAt")).toString(), QStringLiteral("2027-01-09T18:00:00Z")); // 90 days

    const auto refreshed = call("POST", QStringLiteral("/v1/token/refresh"), first);
    ASSERT_EQ(refreshed.status, 200);
    const QString second = object(refreshed.body).value(QStringLiteral("token")).toString();
    // Refresh issues new text instead of returning the same token.
    EXPECT_NE(second, first);

    EXPECT_EQ(call("DELETE", QStringLiteral("/v1/token"), second).status, 204);
    EXPECT_EQ(call("DELETE", QStringLiteral("/v1/token"), second).status, 401);

    // Tokens expire on the stand-in's clock.
    clock->advance(std::chrono::hours(24 * 91));
    EXPECT_EQ(call("POST", QStringLiteral("/v1/token/refresh"), first).status, 401);
}

// A scripted handler receives the parsed call and builds its answer from the variables. The
// request log keeps the endpoint, audience, type, variables, document and headers as they were
// sent.
TEST_F(StandInTest, GraphQLOperationIsAnsweredByNameAndRecorded) {
    const QString token = standIn.signIn(QStringLiteral("user-1"));
    const QString night = QStringLiteral("query QuilletNight($id: ID!, $night: ISO8601Date) {\n  venues { venue(id: $id) { people { onNow { nodes { id } } } } }\n}");
    standIn.answer(QStringLiteral("QuilletNight"), [](const GraphQLCall &call) {
        return GraphQLReply::data(QJsonObject{{QStringLiteral("venues"), QJsonObject{{QStringLiteral("venue"), QJsonObject{{QStringLiteral("asked"), call.variables.value(QStringLiteral("id"))}}}}}});
    });
    const QJsonObject variables{{QStringLiteral("id"), QStringLiteral("venue-1")}, {QStringLiteral("night"), QJsonValue::Null}};
    const auto response = graphQL(QStringLiteral("/v1/audience/aud-1/staffql"), token, night, variables, "query", "QuilletNight");
    ASSERT_EQ(response.status, 200);
    // The body is exactly the handler's data, with no errors key added.
    EXPECT_EQ(object(response.body), object(R"({"data":{"venues":{"venue":{"asked":"venue-1"}}}})"));

    const auto recorded = standIn.graphQLRequests(QStringLiteral("QuilletNight"));
    ASSERT_EQ(recorded.size(), 1);
    EXPECT_EQ(recorded[0].endpoint, QStringLiteral("staffql"));
    EXPECT_EQ(recorded[0].audienceId, QStringLiteral("aud-1"));
    EXPECT_EQ(recorded[0].operationType, QStringLiteral("query"));
    EXPECT_EQ(recorded[0].variables, variables);
    // A variable sent as null stays null in the record rather than being dropped.
    EXPECT_TRUE(recorded[0].variables.value(QStringLiteral("night")).isNull());
    EXPECT_EQ(recorded[0].document, night);
    EXPECT_EQ(recorded[0].header("X-APOLLO-OPERATION-NAME"), QByteArray("QuilletNight"));

    // The schema-mismatch answer the clients fall back on.
    standIn.answer(QStringLiteral("QuilletVenues"), GraphQLReply::undefinedField(QStringLiteral("Venue"), QStringLiteral("activity")));
    // undefinedField builds the error answer a server gives for a field missing from a type, with
    // its code under extensions.
    const auto mismatch = graphQL(QStringLiteral("/v1/audience/aud-1/staffql"), token, QStringLiteral("query QuilletVenues { me { id } }"), {},
                                  "query", "QuilletVenues");
    EXPECT_EQ(object(mismatch.body).value(QStringLiteral("errors")).toArray().at(0).toObject()
                  .value(QStringLiteral("extensions")).toObject().value(QStringLiteral("code")).toString(),
              QStringLiteral("undefinedField"));

    // The schema probe answers from the fixtures' schema.
    standIn.fixtures().schema.insert(QStringLiteral("Venue"), {QStringLiteral("id"), QStringLiteral("name")});
    const QString probe = QStringLiteral("query SchemaFields { t0: __type(name: \"Event\") { fields(includeDeprecated: true) { name } } "
                                         "t1: __type(name: \"Venue\") { fields(includeDeprecated: true) { name } } }");
    // The probe goes to the endpoint without an audience segment.
    const auto probed = graphQL(QStringLiteral("/v1/staffql"), token, probe, {}, "query", "SchemaFields");
    EXPECT_EQ(object(probed.body), object(R"({"data":{"t0":null,"t1":{"fields":[{"name":"id"},{"name":"name"}]}}})"));

    // Refusals a client bug would meet: headers that don't match the document, another audience,
    // an operation nobody scripted.
    EXPECT_EQ(graphQL(QStringLiteral("/v1/audience/aud-1/staffql"), token, night, variables, "mutation", "QuilletNight").status, 400);
    EXPECT_EQ(graphQL(QStringLiteral("/v1/audience/aud-1/staffql"), token, night, variables, "query", {}).status, 400);
    EXPECT_EQ(graphQL(QStringLiteral("/v1/audience/aud-2/staffql"), token, night, variables, "query", "QuilletNight").status, 403);
    // An operation nobody scripted still gets an answer, whose error code marks it unscripted, so
    // a test sees which operation it forgot.
    const auto unscripted = graphQL(QStringLiteral("/v1/audience/aud-1/staffql"), token, QStringLiteral("query Nobody { x }"), {}, "query", "Nobody");
    EXPECT_EQ(object(unscripted.body).value(QStringLiteral("errors")).toArray().at(0).toObject()
                  .value(QStringLiteral("extensions")).toObject().value(QStringLiteral("code")).toString(),
              QStringLiteral("STANDIN_UNSCRIPTED"));
}

// A reply made with after(5s) is held back until the fake clock has moved five seconds.
TEST_F(StandInTest, DelayedAnswerWaitsForTheClock) {
    const QString token = standIn.signIn(QStringLiteral("user-1"));
    standIn.answer(QStringLiteral("Slow"), GraphQLReply::data(QJsonObject{{QStringLiteral("ok"), true}}).after(5s));
    QNetworkRequest request = platformRequest(url(QStringLiteral("/v1/staffql")), token);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    request.setRawHeader("X-APOLLO-OPERATION-TYPE", "query");
    request.setRawHeader("X-APOLLO-OPERATION-NAME", "Slow");
    // start begins the request without waiting, unlike run.
    auto pending = testsupport::start(platform::send(network, request, "POST", R"({"query":"query Slow { ok }"})"));
    // Recorded as it arrives; its answer then waits on the clock (the connection's own timeouts
    // sleep on the same clock, so the sleepers alone don't tell).
    ASSERT_TRUE(testsupport::spinUntil([&] { return standIn.requests().size() == 1; }));
    // settle lets queued events run, so an answer sent too early would already have arrived before
    // the check.
    testsupport::settle();
    EXPECT_FALSE(pending.isFinished());
    // Moving the clock by exactly the delay releases the answer.
    clock->advance(5s);
    EXPECT_TRUE(testsupport::spinUntil([&] { return pending.isFinished(); }));
}

// Subscribe is confirmed with the identifier echoed back. The execute message then gets the
// fixture's first result with more true. push sends further results to matching subscriptions and
// returns how many it reached, and end sends more false and drops the subscription.
TEST_F(StandInTest, CableSubscriptionIsConfirmedFedAndEnded) {
    const QString token = standIn.signIn(QStringLiteral("user-1"));
    standIn.fixtures().subscriptions.insert(QStringLiteral("StaffVenueChat"),
                                            object(R"({"data":{"venueChat":{"__typename":"ChatJoined","history":[]}}})"));
    CableClient cable;
    cable.open(standIn.cableUrl(), token);
    ASSERT_TRUE(cable.waitFor(QStringLiteral("welcome")));
    // The websocket upgrade is recorded as a request with status 101, along with its headers.
    const auto connection = standIn.requests(QStringLiteral("/connection"));
    ASSERT_EQ(connection.size(), 1);
    EXPECT_EQ(connection[0].status, 101);
    EXPECT_EQ(connection[0].header("X-Corvanta-Client"), client);

    const QString id = identifier(QStringLiteral("aud-1"), QStringLiteral("c-1"));
    cable.send(command(QStringLiteral("subscribe"), id));
    const auto confirmed = cable.waitFor(QStringLiteral("confirm_subscription"));
    ASSERT_TRUE(confirmed);
    EXPECT_EQ(confirmed->value(QStringLiteral("identifier")).toString(), id); // echoed byte for byte

    qsizetype seen = cable.frames.size();
    cable.send(command(QStringLiteral("message"), id, execute(chatDocument, {{QStringLiteral("id"), QStringLiteral("venue-1")}})));
    auto first = cable.waitForMessage(seen);
    ASSERT_TRUE(first);
    // The reply wraps the fixture's result with more true, so the client keeps the subscription
    // open.
    EXPECT_EQ(first->value(QStringLiteral("message")).toObject(),
              object(R"({"more":true,"result":{"data":{"venueChat":{"__typename":"ChatJoined","history":[]}}}})"));
    // A subscription appears in the list only once its execute message names an operation.
    ASSERT_EQ(standIn.subscriptions().size(), 1);
    EXPECT_EQ(standIn.subscriptions()[0].operationName, QStringLiteral("StaffVenueChat"));
    EXPECT_EQ(standIn.subscriptions()[0].endpoint, QStringLiteral("staffql"));

    seen = cable.frames.size();
    const QJsonObject posted = object(R"({"data":{"venueChat":{"__typename":"ChatMessagePosted"}}})");
    // push returns the number of subscriptions it reached, one here.
    EXPECT_EQ(standIn.push(QStringLiteral("StaffVenueChat"), posted), 1);
    auto pushed = cable.waitForMessage(seen);
    ASSERT_TRUE(pushed);
    EXPECT_EQ(pushed->value(QStringLiteral("message")).toObject().value(QStringLiteral("result")).toObject(), posted);

    seen = cable.frames.size();
    // end also returns the count it reached and leaves the subscription list empty.
    EXPECT_EQ(standIn.end(QStringLiteral("StaffVenueChat")), 1);
    auto ended = cable.waitForMessage(seen);
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->value(QStringLiteral("message")).toObject(), object(R"({"more":false})"));
    EXPECT_TRUE(standIn.subscriptions().isEmpty());

    // What the client sent is on record, the execute payload parsed.
    const auto messages = standIn.cableMessages();
    // The log holds only what the client sent: the subscribe command and then the message, whose
    // data text is parsed back into an object.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0].command, QStringLiteral("subscribe"));
    EXPECT_EQ(messages[1].data.value(QStringLiteral("query")).toString(), chatDocument);
}

// A subscribe naming another audience is rejected. A query sent over the channel is answered once
// with more false, unlike a subscription's first result.
TEST_F(StandInTest, CableRejectsChannelsOfOtherAudiencesAndAnswersQueriesOnce) {
    const QString token = standIn.signIn(QStringLiteral("user-1"));
    CableClient cable;
    cable.open(standIn.cableUrl(), token);
    ASSERT_TRUE(cable.waitFor(QStringLiteral("welcome")));
    cable.send(command(QStringLiteral("subscribe"), identifier(QStringLiteral("aud-2"), QStringLiteral("c-1"))));
    EXPECT_TRUE(cable.waitFor(QStringLiteral("reject_subscription")));

    standIn.answer(QStringLiteral("QuilletVenues"), GraphQLReply::data(QJsonObject{{QStringLiteral("me"), QJsonValue::Null}}));
    const QString id = identifier(QStringLiteral("aud-1"), QStringLiteral("c-2"));
    cable.send(command(QStringLiteral("subscribe"), id));
    ASSERT_TRUE(cable.waitFor(QStringLiteral("confirm_subscription")));
    const qsizetype seen = cable.frames.size();
    cable.send(command(QStringLiteral("message"), id, execute(QStringLiteral("query QuilletVenues { me { id } }"), {})));
    const auto answer = cable.waitForMessage(seen);
    ASSERT_TRUE(answer);
    // The query's result and the end mark come in one frame.
    EXPECT_EQ(answer->value(QStringLiteral("message")).toObject(), object(R"({"more":false,"result":{"data":{"me":null}}})"));
}

// A refused socket gets a disconnect frame saying unauthorized and reconnect false and is then
// closed, while the good socket opened alongside it still gets its welcome.
TEST_F(StandInTest, CableRefusesAConnectionWithATokenItDidNotIssue) {
    // Opened together with a good connection: each socket is judged by its own headers.
    CableClient good;
    CableClient cable;
    good.open(standIn.cableUrl(), standIn.signIn(QStringLiteral("user-1")));
    cable.open(standIn.cableUrl(), QStringLiteral("made-up"));
    const auto refused = cable.waitFor(QStringLiteral("disconnect"));
    ASSERT_TRUE(refused);
    EXPECT_EQ(*refused, object(R"({"type":"disconnect","reason":"unauthorized","reconnect":false})"));
    EXPECT_TRUE(testsupport::spinUntil([&] { return cable.closed; }));
    ASSERT_TRUE(good.waitFor(QStringLiteral("welcome")));
    EXPECT_FALSE(good.closed);
    QList<int> statuses;
    for (const auto &request : standIn.requests(QStringLiteral("/connection"))) {
        statuses.append(request.status);
    }
    // Sorted because the two upgrades may be recorded in either order.
    std::sort(statuses.begin(), statuses.end());
    EXPECT_EQ(statuses, (QList<int>{101, 401}));
}

// disconnectCable returns how many connections it told and then closes them; the reconnect flag
// goes into the frame as given.
TEST_F(StandInTest, DisconnectIsSentWithOrWithoutReconnect) {
    const QString token = standIn.signIn(QStringLiteral("user-1"));
    CableClient first;
    first.open(standIn.cableUrl(), token);
    ASSERT_TRUE(first.waitFor(QStringLiteral("welcome")));
    EXPECT_EQ(standIn.disconnectCable(QStringLiteral("server_restart"), true), 1);
    const auto restart = first.waitFor(QStringLiteral("disconnect"));
    ASSERT_TRUE(restart);
    EXPECT_EQ(*restart, object(R"({"type":"disconnect","reason":"server_restart","reconnect":true})"));
    EXPECT_TRUE(testsupport::spinUntil([&] { return first.closed; }));

    // Revoking the token tells its connection it is unauthorized, for good.
    CableClient second;
    second.open(standIn.cableUrl(), token);
    ASSERT_TRUE(second.waitFor(QStringLiteral("welcome")));
    // Revoking a token reaches the cable connection opened with it as well as REST calls.
    standIn.revokeToken(token);
    const auto revoked = second.waitFor(QStringLiteral("disconnect"));
    ASSERT_TRUE(revoked);
    EXPECT_EQ(*revoked, object(R"({"type":"disconnect","reason":"unauthorized","reconnect":false})"));
}

// Pings and scenario steps wait on the fake clock. Each step's wait counts from the previous step,
// so the push comes at 10 s and the answer change at 15 s, and a scenario without repeat stops
// after its last step.
TEST_F(StandInTest, PingsAndScenarioRunOnTheStandInsClock) {
    const QString token = standIn.signIn(QStringLiteral("user-1"));
    standIn.setPingInterval(3s);
    Scenario scenario;
    scenario.steps = {
        ScenarioStep{ScenarioStep::Kind::Push, 10s, QStringLiteral("StaffVenueChat"),
                     object(R"({"data":{"id":"chat-{{seq}}","sentAt":"{{now}}"}})")},
        ScenarioStep{ScenarioStep::Kind::Answer, 5s, QStringLiteral("QuilletNight"), object(R"({"data":{"step":2}})")},
    };
    standIn.fixtures().scenario = scenario;

    CableClient cable;
    cable.open(standIn.cableUrl(), token);
    ASSERT_TRUE(cable.waitFor(QStringLiteral("welcome")));
    const QString id = identifier(QStringLiteral("aud-1"), QStringLiteral("c-1"));
    cable.send(command(QStringLiteral("subscribe"), id));
    ASSERT_TRUE(cable.waitFor(QStringLiteral("confirm_subscription")));
    cable.send(command(QStringLiteral("message"), id, execute(chatDocument, {{QStringLiteral("id"), QStringLiteral("venue-1")}})));
    // Waits until the execute message has been handled, so the later push finds an executed
    // subscription to reach.
    ASSERT_TRUE(testsupport::spinUntil([&] { return !standIn.subscriptions().isEmpty() && standIn.subscriptions()[0].executed; }));

    standIn.startScenario();
    qsizetype seen = cable.frames.size();
    // Three seconds is one ping interval, so exactly one ping is due.
    clock->advance(3s);
    ASSERT_TRUE(cable.waitFor(QStringLiteral("ping"), seen));
    seen = cable.frames.size();
    clock->advance(7s); // ten seconds in: the chat message arrives
    const auto pushed = cable.waitForMessage(seen);
    // seq starts at 1 for the first expansion, and now is the fake clock's time ten seconds after
    // it started.
    ASSERT_TRUE(pushed);
    EXPECT_EQ(pushed->value(QStringLiteral("message")).toObject().value(QStringLiteral("result")).toObject(),
              object(R"({"data":{"id":"chat-1","sentAt":"2026-10-11T18:00:10Z"}})"));
    clock->advance(5s); // and then the lineup advances
    // After the answer step the scripted reply for this operation is the step's object, whatever
    // document is sent.
    EXPECT_EQ(object(graphQL(QStringLiteral("/v1/audience/aud-1/staffql"), token, QStringLiteral("query QuilletNight { x }"), {}, "query",
                             "QuilletNight").body),
              object(R"({"data":{"step":2}})"));
    // The scenario has no repeat, so it has stopped once its last step ran.
    EXPECT_FALSE(standIn.isScenarioRunning());
}

// Loads a real folder whose public folder holds a symlink to a file outside it; only files truly
// inside public are served.
TEST_F(StandInTest, ServesStaticFilesFromThePublicFolderOnly) {
    QTemporaryDir outside;
    QTemporaryDir fixtures;
    ASSERT_TRUE(outside.isValid() && fixtures.isValid());
    QDir(fixtures.path()).mkpath(QStringLiteral("public/marquee"));
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write(fixtures.filePath(QStringLiteral("public/marquee/slogans.json")), R"({"slides":[]})");
    write(fixtures.filePath(QStringLiteral("standin.json")), R"({"pingIntervalSeconds": 0})");
    write(outside.filePath(QStringLiteral("secret.txt")), "not for you");
    ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("secret.txt")), fixtures.filePath(QStringLiteral("public/leak.txt"))));
    // loadFixtures replaces the fixtures set up for the test with those read from disk.
    standIn.loadFixtures(fixtures.path());

    // A bare request without the platform headers: static files don't need them.
    const auto manifest = testsupport::run(platform::send(network, QNetworkRequest(url(QStringLiteral("/marquee/slogans.json"))), "GET"));
    EXPECT_EQ(manifest.status, 200);
    EXPECT_EQ(manifest.body, QByteArray(R"({"slides":[]})"));
    // The content type is chosen from the .json suffix.
    EXPECT_TRUE(manifest.header("Content-Type").startsWith("application/json"));

    // Request targets exactly as sent, on a raw socket: no client library tidies them first.
    const auto statusOf = [&](const QByteArray &target) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, standIn.baseUrl().port());
        EXPECT_TRUE(socket.waitForConnected(5000));
        socket.write("GET " + target + " HTTP/1.1\r\nHost: local\r\nConnection: close\r\n\r\n");
        QByteArray answer;
        testsupport::spinUntil([&] {
            answer += socket.readAll();
            return answer.contains("\r\n");
        }, 5s);
        // The status is the second space-separated word of the status line; a missing or malformed
        // answer gives 0 and fails the check.
        return answer.split(' ').value(1).toInt();
    };
    EXPECT_EQ(statusOf("/marquee/slogans.json"), 200);
    // A link leading out, raw or percent-encoded dot segments, doubled or encoded slashes, a
    // folder and a missing file all answer 404.
    for (const QByteArray &target : {QByteArray("/leak.txt"), QByteArray("/marquee/../../standin.json"),
                                     QByteArray("/marquee/%2e%2e/%2e%2e/standin.json"), QByteArray("//etc/passwd"),
                                     QByteArray("/%2Fetc%2Fpasswd"), QByteArray("/marquee"), QByteArray("/missing.png")}) {
        SCOPED_TRACE(target.constData());
        EXPECT_EQ(statusOf(target), 404);
    }
}

// A scripted REST reply applies only after the platform header checks pass, so a bare request
// still gets 400 while a well-formed one gets the scripted 503.
TEST_F(StandInTest, ScriptedRestAnswersComeAfterThePlatformsChecks) {
    standIn.answerRest("GET", QStringLiteral("/v1/status"), RestReply::error(503, QStringLiteral("maintenance"), QStringLiteral("Back soon.")));
    QNetworkRequest bare(url(QStringLiteral("/v1/status")));
    EXPECT_EQ(testsupport::run(platform::send(network, bare, "GET")).status, 400); // no platform headers
    const auto scripted = call("GET", QStringLiteral("/v1/status"));
    EXPECT_EQ(scripted.status, 503);
    EXPECT_EQ(object(scripted.body).value(QStringLiteral("message")).toString(), QStringLiteral("Back soon."));

    // A handler that answers nothing leaves the request to the stand-in's own endpoint.
    int seen = 0;
    // A handler that returns nullopt hands the request on to the built-in endpoint, and it is
    // still called once per request.
    standIn.answerRest("GET", QStringLiteral("/v1/status"), [&seen](const RestCall &) -> std::optional<RestReply> {
        ++seen;
        return std::nullopt;
    });
    EXPECT_EQ(call("GET", QStringLiteral("/v1/status")).status, 200);
    EXPECT_EQ(seen, 1);

    // A client older than the platform's minimum is told to update, with the version it needs.
    standIn.fixtures().minimumSdkVersion = QStringLiteral("0.90.0");
    const auto outdated = call("GET", QStringLiteral("/v1/status"));
    EXPECT_EQ(outdated.status, 426);
    EXPECT_EQ(object(outdated.body).value(QStringLiteral("minimum_sdk_version")).toString(), QStringLiteral("0.90.0"));
}

TEST_F(StandInTest, DemoVenueRedeemsAndItsChatKeepsMoving) {
    standIn.loadFixtures(QStringLiteral(CORVANTA_STANDIN_FIXTURES "/demo-venue"));
    // Pings are turned off after loading, so the fixtures' interval can't add frames.
    standIn.setPingInterval(std::nullopt);
    const auto redeemed = call("POST", QStringLiteral("/v1/venue-devices/redeem"), {},
                               json::write(QJsonObject{{QStringLiteral("code"), standIn.fixtures().devices.first().code},
                                                       {QStringLiteral("identifier"), QStringLiteral("mac-1")}}));
    ASSERT_EQ(redeemed.status, 200);
    const QString token = object(redeemed.body).value(QStringLiteral("token")).toString();
    const QString audience = object(redeemed.body).value(QStringLiteral("audienceId")).toString();

    CableClient cable;
    cable.open(standIn.cableUrl(), token);
    ASSERT_TRUE(cable.waitFor(QStringLiteral("welcome")));
    const QString id = identifier(audience, QStringLiteral("c-1"));
    cable.send(command(QStringLiteral("subscribe"), id));
    ASSERT_TRUE(cable.waitFor(QStringLiteral("confirm_subscription")));
    qsizetype seen = cable.frames.size();
    cable.send(command(QStringLiteral("message"), id, execute(chatDocument, {{QStringLiteral("id"), QStringLiteral("venue-quillet")}})));
    const auto joined = cable.waitForMessage(seen);
    ASSERT_TRUE(joined);
    const QJsonObject room = joined->value(QStringLiteral("message")).toObject().value(QStringLiteral("result")).toObject()
                                 .value(QStringLiteral("data")).toObject().value(QStringLiteral("venueChat")).toObject();
    EXPECT_EQ(room.value(QStringLiteral("__typename")).toString(), QStringLiteral("ChatJoined"));
    const QString avatar = room.value(QStringLiteral("pinnedPost")).toObject().value(QStringLiteral("message")).toObject()
                               .value(QStringLiteral("avatarUrl")).toString();
    // Avatar links are expanded against the live base URL, so they follow whatever port was
    // chosen.
    EXPECT_TRUE(avatar.startsWith(standIn.baseUrl().toString() + QStringLiteral("/avatars/"))) << avatar.toStdString();

    standIn.startScenario();
    seen = cable.frames.size();
    clock->advance(std::chrono::seconds(10));
    const auto posted = cable.waitForMessage(seen);
    ASSERT_TRUE(posted);
    const QJsonObject message = posted->value(QStringLiteral("message")).toObject().value(QStringLiteral("result")).toObject()
                                    .value(QStringLiteral("data")).toObject().value(QStringLiteral("venueChat")).toObject();
    EXPECT_EQ(message.value(QStringLiteral("__typename")).toString(), QStringLiteral("ChatMessagePosted"));
    EXPECT_EQ(message.value(QStringLiteral("message")).toObject().value(QStringLiteral("id")).toString(), QStringLiteral("live-1"));
    EXPECT_TRUE(standIn.isScenarioRunning());
}

// Each case varies the method, body, token or headers of one route. Missing API headers give 400
// even when the body is fine, unknown paths give 404 and wrong methods 405, and every refusal body
// carries an error code.
TEST_F(StandInTest, NewRoutesApplyThePlatformChecksAndAnswerWithTheRestErrorBody) {
    const QString token = standIn.signIn(QStringLiteral("user-1"));
    const QByteArray device = R"("device":{"identifier":"mac-1","type":"desktop"})";
    struct Case {
        const char *name;
        QByteArray method;
        QString path;
        QByteArray body;
        bool withToken;
        bool withHeaders;
        int status;
        const char *error;
    };
    const QList<Case> cases{
        {"apple without API headers", "POST", QStringLiteral("/v1/token/apple"), "{\"identity_token\":\"x\"," + device + "}",
         false, false, 400, "unsupported_api_version"},
        {"apple without a device", "POST", QStringLiteral("/v1/token/apple"), R"({"identity_token":"x"})", false, true, 400,
         "invalid_request"},
        {"apple with a token nobody has", "POST", QStringLiteral("/v1/token/apple"),
         "{\"identity_token\":\"x\"," + device + "}", false, true, 401, "invalid_login"},
        {"discord without a sign-in", "POST", QStringLiteral("/v1/token/discord"),
         "{\"ticket\":\"t\",\"verifier\":\"v\",\"connect\":true," + device + "}", false, true, 401, "unauthenticated"},
        {"discord with a ticket never issued", "POST", QStringLiteral("/v1/token/discord"),
         "{\"ticket\":\"t\",\"verifier\":\"v\",\"connect\":true," + device + "}", true, true, 400, "invalid_ticket"},
        {"instagram without connect", "POST", QStringLiteral("/v1/token/instagram"),
         "{\"ticket\":\"t\",\"verifier\":\"v\"," + device + "}", false, true, 400, "invalid_request"},
        {"demo venue without a sign-in", "GET", QStringLiteral("/v1/admin/demo"), {}, false, true, 401, "unauthenticated"},
        {"demo venue without a fixture", "GET", QStringLiteral("/v1/admin/demo"), {}, true, true, 404, "not_found"},
        {"demo venue patched", "PATCH", QStringLiteral("/v1/admin/demo"), {}, true, true, 405, "method_not_allowed"},
        {"invite without API headers", "GET", QStringLiteral("/v1/onboarding/ANY"), {}, false, false, 400,
         "unsupported_api_version"},
        {"invite unknown", "GET", QStringLiteral("/v1/onboarding/ANY"), {}, false, true, 404, "not_found"},
        {"invite claimed with GET", "GET", QStringLiteral("/v1/onboarding/ANY/claim"), {}, true, true, 405, "method_not_allowed"},
        {"invite below a made-up path", "POST", QStringLiteral("/v1/onboarding/ANY/other"), {}, true, true, 404, "not_found"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // withHeaders false sends a bare request, with neither the platform headers nor a token.
        QNetworkRequest request = c.withHeaders ? platformRequest(url(c.path), c.withToken ? token : QString())
                                                : QNetworkRequest(url(c.path));
        if (!c.body.isEmpty()) {
            request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        }
        const auto response = testsupport::run(platform::send(network, request, c.method, c.body));
        EXPECT_EQ(response.status, c.status);
        EXPECT_EQ(object(response.body).value(QStringLiteral("error")).toString(), QString::fromLatin1(c.error));
    }
}

// The authorize pages need no platform headers and answer 302 to a callback carrying a ticket, or
// an error when the user has no login for that provider. A challenge that isn't a SHA-256 hex
// digest gets 400, and a ticket lasts less than ten minutes.
TEST_F(StandInTest, TheAuthorizePagesAreBrowserPagesThatHandOutTickets) {
    Fixtures fixtures = smallWorld();
    fixtures.users[0].discord = QStringLiteral("quills");
    standIn.setFixtures(fixtures);
    // The challenge is the hex SHA-256 of the verifier that the later ticket exchange presents.
    const QString challenge = QString::fromLatin1(QCryptographicHash::hash("verifier", QCryptographicHash::Sha256).toHex());
    const auto open = [&](const QString &provider, const QString &challengeText) {
        QUrl page = url(QStringLiteral("/v1/token/%1/authorize").arg(provider));
        page.setQuery(QStringLiteral("platform=linux&app=com.corvanta.quillet&challenge=") + challengeText);
        QNetworkRequest request(page); // a browser: no platform headers
        // Manual redirects keep the 302 and its Location header visible instead of following the
        // callback's scheme.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        return testsupport::run(platform::send(network, request, "GET"));
    };
    const auto discord = open(QStringLiteral("discord"), challenge);
    ASSERT_EQ(discord.status, 302);
    const QUrl callback = QUrl::fromEncoded(discord.header("Location"));
    EXPECT_EQ(callback.scheme(), QStringLiteral("corvanta-discord"));
    EXPECT_FALSE(QUrlQuery(callback).queryItemValue(QStringLiteral("ticket")).isEmpty());
    // Nobody here has an Instagram login: the person is told it was declined.
    const auto instagram = open(QStringLiteral("instagram"), challenge);
    ASSERT_EQ(instagram.status, 302);
    EXPECT_EQ(QUrlQuery(QUrl::fromEncoded(instagram.header("Location"))).queryItemValue(QStringLiteral("error")),
              QStringLiteral("access_denied"));
    EXPECT_EQ(open(QStringLiteral("discord"), QStringLiteral("not-a-sha256")).status, 400);

    // The ticket runs out after ten minutes.
    const QString token = standIn.signIn(QStringLiteral("user-1"));
    // After exactly ten minutes the ticket has already run out, so even the right verifier gets
    // 400.
    clock->advance(std::chrono::minutes(10));
    const QByteArray body = R"({"ticket":")" + QUrlQuery(callback).queryItemValue(QStringLiteral("ticket")).toUtf8() +
                            R"(","verifier":"verifier","connect":true,"device":{"identifier":"mac-1","type":"desktop"}})";
    EXPECT_EQ(call("POST", QStringLiteral("/v1/token/discord"), token, body).status, 400);
}

// With 1 KiB kept per body and 8 KiB in all, each of twelve 4 KiB posts keeps only its first 1
// KiB, fewer than twelve records fit, and the oldest are dropped first.
TEST_F(StandInTest, TheRequestLogKeepsTheNewestBodiesWithinItsLimits) {
    standIn.setRecordSizeLimits(1024, 8 * 1024);
    const QByteArray big(4096, 'x');
    for (int i = 0; i < 12; ++i) {
        QNetworkRequest request = platformRequest(url(QStringLiteral("/v1/status")));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/octet-stream");
        request.setRawHeader("X-Sequence", QByteArray::number(i));
        testsupport::run(platform::send(network, request, "POST", big));
    }
    const auto kept = standIn.requests();
    ASSERT_FALSE(kept.isEmpty());
    EXPECT_LT(kept.size(), 12);
    // Eviction works from the oldest end, so the last request sent is still there.
    EXPECT_EQ(kept.last().header("X-Sequence"), QByteArray("11")); // the newest stay
    for (const RecordedRequest &request : kept) {
        EXPECT_EQ(request.body, big.left(1024));
        // bodySize keeps the full length even though the body was cut.
        EXPECT_EQ(request.bodySize, 4096);
        EXPECT_TRUE(request.bodyTruncated);
    }
    EXPECT_LE(standIn.recordedBytes(), 8 * 1024);

    // Cable frames are held to the same limits.
    const QString token = standIn.signIn(QStringLiteral("user-1"));
    CableClient cable;
    cable.open(standIn.cableUrl(), token);
    ASSERT_TRUE(cable.waitFor(QStringLiteral("welcome")));
    int frames = 0;
    // Counts recorded frames so the wait knows all twelve were handled before the log is read.
    QObject::connect(&standIn, &StandIn::cableMessageRecorded, [&frames]() { ++frames; });
    for (int i = 0; i < 12; ++i) {
        cable.socket.sendTextMessage(QString(4096, QLatin1Char('y')));
    }
    ASSERT_TRUE(testsupport::spinUntil([&] { return frames == 12; }));
    const auto messages = standIn.cableMessages();
    EXPECT_LT(messages.size(), 12);
    // Each frame's text is cut to 1024 characters and marked as truncated.
    EXPECT_TRUE(messages.last().truncated);
    EXPECT_EQ(messages.last().text.size(), 1024);
    EXPECT_LE(standIn.recordedBytes(), 16 * 1024);
}

// Twenty connections send headers and part of a body, then stall. Each one waits on the fake clock
// for the server's request timeout, and advancing by that timeout closes them all without
// recording any request.
TEST_F(StandInTest, PartialRequestsAreDroppedOnTheStandInsClock) {
    ASSERT_TRUE(standIn.server().requestTimeout());
    std::vector<std::unique_ptr<QTcpSocket>> held;
    for (int i = 0; i < 20; ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QHostAddress::LocalHost, standIn.baseUrl().port());
        // Content-Length promises 1000 bytes but only nine follow, so the request never completes.
        socket->write("POST /v1/token HTTP/1.1\r\nHost: x\r\nContent-Length: 1000\r\n\r\n{\"half\":");
        held.push_back(std::move(socket));
    }
    // Waits until all twenty timers are sleeping and the next wake is a full timeout away, so one
    // advance fires every one of them.
    ASSERT_TRUE(testsupport::spinUntil([&] { return clock->pendingSleepers() == 20 && clock->nextWakeIn() == standIn.server().requestTimeout(); }));
    clock->advance(*standIn.server().requestTimeout());
    EXPECT_TRUE(testsupport::spinUntil([&] {
        return std::all_of(held.begin(), held.end(), [](const auto &s) { return s->state() == QAbstractSocket::UnconnectedState; });
    }));
    // Requests cut off before their body was complete never reach the log.
    EXPECT_TRUE(standIn.requests().isEmpty());
}
