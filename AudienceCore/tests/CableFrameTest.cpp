/*
 * Checks the text protocol spoken over the cable socket. It covers how the socket URL is built
 * from an API base URL, and how channel identifiers, execute payloads and command frames are
 * written as exact JSON text. It also covers how incoming bytes are parsed into CableFrame
 * members, how the first GraphQL error message is picked, and the reconnect backoff and watchdog
 * interval of AudienceCable. Most tests are tables of cases run in a loop, with SCOPED_TRACE
 * naming the failing case; results compared as JSON values go through jsonOf, so slash escaping
 * and key order do not affect them.
 */
#include "AudienceCore/AudienceCable.h"
#include "AudienceCore/CableFrame.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace corvanta;
using namespace std::chrono_literals;

namespace {

// The JSON value of a result written as text; null for text that is no object or array.
QJsonValue jsonOf(const QByteArray &text) {
    // fromJson gives a null document on a parse error, which is neither array nor object, so
    // unreadable text and bare scalars fall through to the null value.
    const QJsonDocument document = QJsonDocument::fromJson(text);
    if (document.isArray()) {
        return document.array();
    }
    return document.isObject() ? QJsonValue(document.object()) : QJsonValue();
}

} // namespace

// The expected URLs show the rule: an http base becomes ws and every other scheme, even ftp, wss
// or none, becomes wss. User info, host and port are kept, while path, query and fragment are
// replaced by /connection. The empty base has no host, so only "wss:/connection" remains.
TEST(CableProtocol, SocketURLs) {
    struct Case { QString base; QString expected; };
    const std::vector<Case> cases = {
        {"http://localhost:3000/api/v2?x=1#top", "ws://localhost:3000/connection"},
        {"https://api.corvanta.app", "wss://api.corvanta.app/connection"},
        {"https://user:pw@api.corvanta.app:8443/v1/", "wss://user:pw@api.corvanta.app:8443/connection"},
        {"ftp://files.example.test/x", "wss://files.example.test/connection"},
        {"wss://cable.example.test/elsewhere", "wss://cable.example.test/connection"},
        {"", "wss:/connection"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.base.toStdString());
        EXPECT_EQ(CableProtocol::socketURL(QUrl(c.base)).toString(), c.expected);
    }
    // The cable class exposes the same mapping as the protocol helper; the URL is only computed
    // here.
    EXPECT_EQ(AudienceCable::socketURL(QUrl("http://127.0.0.1:9/")), QUrl("ws://127.0.0.1:9/connection"));
}

// The identifier is compact JSON with keys in sorted order, and the endpoint key appears only for
// a non-default endpoint. The slash in "a/b" is written escaped as \/, so these comparisons are on
// exact text rather than on parsed JSON.
TEST(CableProtocol, ChannelIdentifiersNameTheEndpointOnlyWhenItIsNotTheDefault) {
    const QString id = "0f8fad5b-d9cb-469f-a165-70867728950e";
    EXPECT_EQ(CableProtocol::channelIdentifier("42", id, GraphQLEndpoint::graphql()),
              R"({"audience_id":"42","channel":"GraphQLChannel","channelId":"0f8fad5b-d9cb-469f-a165-70867728950e"})");
    EXPECT_EQ(CableProtocol::channelIdentifier("a/b", id, GraphQLEndpoint("staffql", true)),
              R"({"audience_id":"a\/b","channel":"GraphQLChannel","channelId":"0f8fad5b-d9cb-469f-a165-70867728950e","endpoint":"staffql"})");

    // Without an explicit channel id, this overload makes a fresh one on each call, so two
    // identifiers for the same audience and endpoint differ.
    const QString first = CableProtocol::channelIdentifier("42", GraphQLEndpoint::graphql());
    const QString second = CableProtocol::channelIdentifier("42", GraphQLEndpoint::graphql());
    EXPECT_NE(first, second);
    const QJsonObject object = QJsonDocument::fromJson(first.toUtf8()).object();
    // keys() comes back sorted, so this also confirms that no endpoint key is written for the
    // default endpoint.
    EXPECT_EQ(object.keys(), (QStringList{"audience_id", "channel", "channelId"}));
    static const QRegularExpression uuid("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$");
    EXPECT_TRUE(uuid.match(object.value("channelId").toString()).hasMatch()) << first.toStdString();
}

// operationName is written only when one is given, and variables are written with sorted keys (n
// before u). Unlike in identifiers, slashes in the query and in values stay unescaped. A variable
// that JSON cannot hold, such as infinity, turns the whole payload into "{}" instead of dropping
// just that variable.
TEST(CableProtocol, ExecutePayloads) {
    struct Case { const char *name; QString document; GraphQLVariables variables; std::optional<QString> operationName; QString expected; };
    const std::vector<Case> cases = {
        {"without a name", "subscription { a }", {}, std::nullopt,
         R"({"action":"execute","query":"subscription { a }","variables":{}})"},
        {"with a name, slashes unescaped", "# feed\nsubscription Feed($u: String) { f(u: $u) }",
         {{"u", "https://x.test/a"}, {"n", 2}}, QStringLiteral("Feed"),
         R"({"action":"execute","operationName":"Feed","query":"# feed\nsubscription Feed($u: String) { f(u: $u) }","variables":{"n":2,"u":"https://x.test/a"}})"},
        {"a variable that cannot be written", "subscription { a }", {{"x", std::numeric_limits<double>::infinity()}},
         std::nullopt, "{}"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CableProtocol::executePayload(c.document, c.variables, c.operationName), c.expected);
    }
}

// The identifier and the data are embedded as JSON strings, not nested objects, so their inner
// quotes appear escaped and the slash inside data becomes \/. Subscribe and unsubscribe carry no
// data member.
TEST(CableProtocol, CommandFramesCarryIdentifierAndDataAsStrings) {
    const QString identifier = R"({"audience_id":"1","channel":"GraphQLChannel","channelId":"c"})";
    EXPECT_EQ(CableProtocol::command(CableCommand::Subscribe, identifier),
              QByteArray(R"({"command":"subscribe","identifier":"{\"audience_id\":\"1\",\"channel\":\"GraphQLChannel\",\"channelId\":\"c\"}"})"));
    EXPECT_EQ(CableProtocol::command(CableCommand::Unsubscribe, identifier),
              QByteArray(R"({"command":"unsubscribe","identifier":"{\"audience_id\":\"1\",\"channel\":\"GraphQLChannel\",\"channelId\":\"c\"}"})"));
    EXPECT_EQ(CableProtocol::command(CableCommand::Message, identifier, QStringLiteral(R"({"action":"execute","query":"a/b"})")),
              QByteArray(R"({"command":"message","data":"{\"action\":\"execute\",\"query\":\"a\/b\"}","identifier":"{\"audience_id\":\"1\",\"channel\":\"GraphQLChannel\",\"channelId\":\"c\"}"})"));
}

// Members whose JSON type is wrong are left empty instead of failing the parse: a numeric type, an
// object identifier, a textual reconnect or a numeric reason. result is kept only when
// message.result is an object or array, and more only when message.more is a boolean. Anything
// that is not a JSON object, including a top-level array, a bare string, truncated text and empty
// bytes, yields no frame at all.
TEST(CableFrame, Parses) {
    struct Case { const char *name; QByteArray bytes; std::optional<CableFrame> expected; };
    const auto frame = [](std::optional<QString> type, std::optional<QString> identifier = std::nullopt,
                          std::optional<QByteArray> result = std::nullopt, std::optional<bool> more = std::nullopt,
                          std::optional<QString> reason = std::nullopt, std::optional<bool> reconnect = std::nullopt) {
        // The expected result goes through jsonOf, so it compares as a JSON value and "x\/y"
        // matches the parsed "x/y".
        return CableFrame{std::move(type), std::move(identifier), result ? std::optional(jsonOf(*result)) : std::nullopt,
                          more, std::move(reason), reconnect};
    };
    const std::vector<Case> cases = {
        {"welcome", R"({"type":"welcome"})", frame("welcome")},
        {"ping's number is not a message", R"({"type":"ping","message":1760205600})", frame("ping")},
        {"confirm", R"({"identifier":"{\"a\":1}","type":"confirm_subscription"})", frame("confirm_subscription", R"({"a":1})")},
        {"channel message without a type", R"({"identifier":"i","message":{"result":{"data":{"b":[1,"x/y"]}},"more":true}})",
         frame(std::nullopt, "i", QByteArray(R"({"data":{"b":[1,"x\/y"]}})"), true)},
        {"more false", R"({"identifier":"i","message":{"result":{"data":null},"more":false}})",
         frame(std::nullopt, "i", QByteArray(R"({"data":null})"), false)},
        {"array result", R"({"identifier":"i","message":{"result":[1,2]}})", frame(std::nullopt, "i", QByteArray("[1,2]"))},
        {"empty object result", R"({"identifier":"i","message":{"result":{}}})", frame(std::nullopt, "i", QByteArray("{}"))},
        {"string result", R"({"identifier":"i","message":{"result":"x"}})", frame(std::nullopt, "i")},
        {"number result", R"({"identifier":"i","message":{"result":3}})", frame(std::nullopt, "i")},
        {"null result", R"({"identifier":"i","message":{"result":null,"more":"no"}})", frame(std::nullopt, "i")},
        {"disconnect", R"({"type":"disconnect","reason":"unauthorized","reconnect":false})",
         frame("disconnect", std::nullopt, std::nullopt, std::nullopt, "unauthorized", false)},
        {"reconnect absent", R"({"type":"disconnect"})", frame("disconnect")},
        {"reconnect as text", R"({"type":"disconnect","reconnect":"true","reason":7})", frame("disconnect")},
        {"members of other types", R"({"type":1,"identifier":{"a":1}})", frame(std::nullopt)},
        {"empty object", "{}", frame(std::nullopt)},
        {"top-level array", R"([{"type":"welcome"}])", std::nullopt},
        {"bare string", R"("welcome")", std::nullopt},
        {"not JSON", "welcome", std::nullopt},
        {"truncated", R"({"type":"wel)", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto parsed = CableFrame::parse(c.bytes);
        // ASSERT ends the test when presence differs, so the dereferences of c.expected below
        // never run on an empty optional.
        ASSERT_EQ(parsed.has_value(), c.expected.has_value());
        if (parsed) {
            EXPECT_EQ(parsed->type, c.expected->type);
            EXPECT_EQ(parsed->identifier, c.expected->identifier);
            EXPECT_EQ(parsed->result, c.expected->result);
            EXPECT_EQ(parsed->more, c.expected->more);
            EXPECT_EQ(parsed->reason, c.expected->reason);
            EXPECT_EQ(parsed->reconnect, c.expected->reconnect);
        }
    }
}

// The identifier goes back to the server in every command of its channel: one that would not be
// written back as the same text names no channel of ours, and its frame is unreadable.
TEST(CableFrame, IdentifierThatDoesNotWriteBackUnchangedMakesTheFrameUnreadable) {
    // Lone, reversed or unpaired surrogate escapes make the frame unreadable whatever its type or
    // other members. A proper pair, the same character sent as raw UTF-8, escaped controls and
    // slashes, and the replacement character all survive unchanged.
    struct Case { const char *name; QByteArray bytes; std::optional<QString> identifier; };
    const std::vector<Case> cases = {
        {"lone high surrogate", R"({"identifier":"\ud800"})", std::nullopt},
        {"lone low surrogate", R"({"identifier":"\udc00"})", std::nullopt},
        {"pair in the wrong order", R"({"identifier":"\udc00\ud800"})", std::nullopt},
        {"high surrogate before a letter", R"({"identifier":"{\"a\":\"\ud83dx\"}"})", std::nullopt},
        {"high surrogate at the end", R"({"identifier":"abc\udbff"})", std::nullopt},
        {"on a confirmation", R"({"type":"confirm_subscription","identifier":"\ud800"})", std::nullopt},
        {"on a channel message", R"({"identifier":"\udfff","message":{"result":{"data":{}},"more":false}})", std::nullopt},
        {"a whole pair", R"({"identifier":"\ud83d\ude00"})", QStringLiteral("\U0001F600")},
        {"the same character in UTF-8", "{\"identifier\":\"\xf0\x9f\x98\x80\"}", QStringLiteral("\U0001F600")},
        {"escaped controls and slashes", R"({"identifier":"a\u0000\n\/b\"c"})", QString(QStringLiteral("a")) + QChar(0) + QStringLiteral("\n/b\"c")},
        {"replacement character", R"({"identifier":"\ufffd"})", QStringLiteral("\ufffd")},
        {"empty", R"({"identifier":""})", QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto parsed = CableFrame::parse(c.bytes);
        ASSERT_EQ(parsed.has_value(), c.identifier.has_value());
        if (parsed) {
            EXPECT_EQ(parsed->identifier, c.identifier);
            // The parsed identifier is embedded in an unsubscribe command and read back out of
            // that JSON, and the text read back must equal the expected text exactly.
            const QByteArray command = CableProtocol::command(CableCommand::Unsubscribe, *parsed->identifier);
            EXPECT_EQ(QJsonDocument::fromJson(command).object().value("identifier").toString(), *c.identifier);
        }
    }
}

// The expected answers show the rule. No errors, or an empty errors array, gives nothing;
// otherwise the first error's message string is taken. A first error whose message is missing or
// not a string gives the fixed text "GraphQL error". An errors value that is not an array, any
// non-object entry even after a good first one, a top-level array, or unparseable text gives
// nothing.
TEST(CableProtocol, FirstErrorMessage) {
    struct Case { QByteArray result; std::optional<QString> expected; };
    const std::vector<Case> cases = {
        {R"({"data":{"a":1}})", std::nullopt},
        {R"({"data":null,"errors":[]})", std::nullopt},
        {R"({"errors":[{"message":"Boom"},{"message":"Second"}]})", QStringLiteral("Boom")},
        {R"({"errors":[{"path":["a"]}]})", QStringLiteral("GraphQL error")},
        {R"({"errors":[{"message":3}]})", QStringLiteral("GraphQL error")},
        {R"({"errors":[{"message":"a"},"b"]})", std::nullopt},
        {R"({"errors":"Boom"})", std::nullopt},
        {R"([1])", std::nullopt},
        {"not json", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.result.constData());
        EXPECT_EQ(CableProtocol::firstErrorMessage(jsonOf(c.result)), c.expected);
    }
}

// Delays double from 1s per attempt and cap at 30s: -1 and 0 both give 1s, 1 gives 2s, and 5 gives
// 30s rather than 32s. The watchdog interval is a quarter of the timeout capped at 3s, so 8s gives
// 2s while 12s and 60s give 3s; a zero timeout gives 100ms, not zero.
TEST(AudienceCable, ReconnectDelaysAndWatchdogInterval) {
    std::vector<std::chrono::milliseconds> delays;
    for (int attempts = -1; attempts <= 8; ++attempts) {
        delays.push_back(AudienceCable::reconnectDelay(attempts));
    }
    EXPECT_EQ(delays, (std::vector<std::chrono::milliseconds>{1s, 1s, 2s, 4s, 8s, 16s, 30s, 30s, 30s, 30s}));
    EXPECT_EQ(AudienceCable::watchdogInterval(12s), 3s);
    EXPECT_EQ(AudienceCable::watchdogInterval(60s), 3s);
    EXPECT_EQ(AudienceCable::watchdogInterval(8s), 2s);
    EXPECT_EQ(AudienceCable::watchdogInterval(0s), 100ms);
}
