/*
 * Tests the SDK's error type. It covers how an HTTP status and body map to a code and user-facing
 * message, the factory constructors and their texts, recognising a cancellation in each wrapped
 * form, and building an error from a list of GraphQL errors. In every status table case, the error
 * keeps the status, has no field errors, GraphQL errors or underlying transfer error, and what()
 * returns the message text.
 */
#include "AudienceCore/CorvantaError.h"

#include "platform/Cancellation.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace corvanta;

namespace {
// Shared update text; unsupported-version errors append the served versions to it when there are
// any.
const QString outOfDate = QStringLiteral("This version of the app is out of date. Update it to keep going.");
}

TEST(CorvantaError, FromStatusMapsEveryStatusAndBody) {
    struct Case {
        const char *name;
        int status;
        QByteArray body;
        QString code;
        QString message;
    };
    // unsupported_api_version with an array of served versions gets its own code and a list
    // suffix. Other error text is upper-cased into the code, and without it the status picks the
    // default code. A body message replaces the generic text, except for 401, whose session text
    // stands; 403 also reads fault.message. A supported member that is not an array makes the body
    // count as absent, giving INVALID and the generic text.
    const std::vector<Case> cases = {
        {"unsupported version, two served", 400, R"({"error":"unsupported_api_version","supported":["2026-01-01","2026-10-11"]})",
         "UNSUPPORTED_API_VERSION", outOfDate + " (API versions served: 2026-01-01, 2026-10-11.)"},
        {"unsupported version, none served", 400, R"({"error":"unsupported_api_version","supported":[]})",
         "UNSUPPORTED_API_VERSION", outOfDate},
        {"unsupported version with message", 400, R"({"error":"unsupported_api_version","message":"Too old","supported":["a"]})",
         "UNSUPPORTED_API_VERSION", "Too old (API versions served: a.)"},
        {"400 other error text", 400, R"({"error":"bad_email"})", "BAD_EMAIL", "The server responded with status 400."},
        {"400 no body", 400, "", "INVALID", "The server responded with status 400."},
        {"422 message only", 422, R"({"message":"Name is taken"})", "INVALID", "Name is taken"},
        {"409 no body", 409, "", "CONFLICT", "The server responded with status 409."},
        {"429 no body", 429, "", "RATE_LIMITED", "The server responded with status 429."},
        {"418 no body", 418, "", "HTTP", "The server responded with status 418."},
        {"503 not json", 503, "<html>", "INTERNAL", "The server responded with status 503."},
        {"500 with error text", 500, R"({"error":"db_down","message":"Try later"})", "DB_DOWN", "Try later"},
        {"401 with message", 401, R"({"message":"nope"})", "UNAUTHENTICATED", "Your session has ended. Sign in again to continue."},
        {"403 fault message", 403, R"({"fault":{"message":"Venue staff only"}})", "FORBIDDEN", "Venue staff only"},
        {"403 no body", 403, "", "FORBIDDEN", "You don't have access to this."},
        {"404 empty body", 404, "", "NOT_FOUND", "That isn't available."},
        {"426 no body", 426, "", "UPDATE_REQUIRED", outOfDate},
        {"supported is text: no body", 400, R"({"error":"unsupported_api_version","supported":"x"})", "INVALID",
         "The server responded with status 400."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto error = CorvantaError::fromStatus(c.status, c.body);
        EXPECT_EQ(error.code(), c.code);
        EXPECT_EQ(error.message(), c.message);
        EXPECT_EQ(error.status(), c.status);
        EXPECT_TRUE(error.fields().empty());
        EXPECT_TRUE(error.errors().empty());
        EXPECT_FALSE(error.underlying().has_value());
        EXPECT_EQ(QString::fromUtf8(error.what()), c.message);
    }
}

TEST(CorvantaError, UpdateRequiredCarriesTheMinimumVersion) {
    // A bodiless 426 still reports a present but empty minimum version. Only a 426 reads
    // minimum_sdk_version, and a body message overrides the update text.
    EXPECT_EQ(CorvantaError::fromStatus(426, "").minimumSDKVersion(), QString());
    const auto error = CorvantaError::fromStatus(426, R"({"minimum_sdk_version":"0.90.0","message":"Update now"})");
    EXPECT_EQ(error.minimumSDKVersion(), QStringLiteral("0.90.0"));
    EXPECT_EQ(error.message(), QStringLiteral("Update now"));
    EXPECT_FALSE(CorvantaError::fromStatus(500, R"({"minimum_sdk_version":"1"})").minimumSDKVersion());
}

TEST(CorvantaError, FactoriesHaveTheirTexts) {
    EXPECT_EQ(CorvantaError::missingConfiguration("the base URL is invalid").message(),
              QStringLiteral("Corvanta isn't configured: the base URL is invalid"));
    EXPECT_EQ(CorvantaError::decoding("The venue was missing").message(),
              QStringLiteral("The server sent a response the app didn't understand. The venue was missing"));
    EXPECT_EQ(CorvantaError::signInFailed().message(), QStringLiteral("Sign-in failed."));
    EXPECT_EQ(CorvantaError::signInFailed().status(), 400);
    EXPECT_EQ(CorvantaError::storage("x").message(), QStringLiteral("The session couldn't be saved on this device. x"));
    EXPECT_EQ(CorvantaError::http(418).code(), QStringLiteral("HTTP"));
    EXPECT_EQ(CorvantaError::http(418, QStringLiteral("TEAPOT"), QStringLiteral("Short and stout")).message(),
              QStringLiteral("Short and stout"));
    EXPECT_EQ(CorvantaError::notSignedIn().message(), QStringLiteral("You're not signed in."));
    EXPECT_EQ(CorvantaError::signInRejected().status(), 401);
    EXPECT_TRUE(CorvantaError::unauthenticated().isUnauthenticated());

    // A network error's message is taken from the description of the transfer error it wraps.
    const auto network = CorvantaError::network(platform::UrlError(platform::UrlError::TimedOut));
    EXPECT_EQ(network.code(), QStringLiteral("NETWORK"));
    EXPECT_EQ(network.message(), network.underlying()->description());
}

// Only the kit's CancellationError and a Cancelled transfer error count as cancellations, whether
// bare or as the underlying error under any code. A timeout, a lost connection, other exceptions,
// a non-exception value and a null pointer do not. Each case is checked through both the
// exception_ptr overload and, when rethrown as a std::exception, the reference overload.
TEST(CorvantaError, IsCancellationKnowsEveryFormOfACancellation) {
    using platform::UrlError;
    struct Case {
        const char *name;
        std::exception_ptr error;
        bool cancelled;
    };
    const std::vector<Case> cases = {
        {"the kit's cancellation", std::make_exception_ptr(platform::CancellationError()), true},
        {"a cancelled transfer", std::make_exception_ptr(UrlError(UrlError::Cancelled)), true},
        {"a network error over a cancelled transfer", std::make_exception_ptr(CorvantaError::network(UrlError(UrlError::Cancelled))), true},
        // Judged by the underlying transfer error alone, whatever the error's own code.
        {"another code over a cancelled transfer",
         std::make_exception_ptr(CorvantaError(QStringLiteral("HTTP"), QStringLiteral("x"), 500, {}, {}, UrlError(UrlError::Cancelled))), true},
        {"a network error over a timeout", std::make_exception_ptr(CorvantaError::network(UrlError(UrlError::TimedOut))), false},
        {"a network error without a transfer error", std::make_exception_ptr(CorvantaError(CorvantaError::Code::network, QStringLiteral("x"))), false},
        {"a lost connection", std::make_exception_ptr(UrlError(UrlError::NetworkConnectionLost)), false},
        {"another failure", std::make_exception_ptr(std::runtime_error("x")), false},
        {"something not an exception", std::make_exception_ptr(42), false},
        {"nothing", std::exception_ptr(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isCancellation(c.error), c.cancelled);
        // A null exception_ptr cannot be rethrown, so it is checked only through the pointer
        // overload.
        if (!c.error) {
            continue;
        }
        try {
            // The int case lands in the empty catch-all, since there is no std::exception to pass
            // to the other overload.
            std::rethrow_exception(c.error);
        } catch (const std::exception &e) {
            EXPECT_EQ(isCancellation(e), c.cancelled);
        } catch (...) {
        }
    }
}

// Code, message and field errors come from the first error only, while errors() keeps all of them,
// and a GraphQL error has no status. In extensions.fields, a string becomes a one-item list, an
// array keeps only its string items, and a number is dropped: n vanishes, 3 leaves "when", and the
// empty array stays empty.
TEST(CorvantaError, GraphQLErrorsReadTheFirstErrorOnly) {
    const auto errors = json::Value::parse(R"([
        {"message":"Name can't be blank","path":["createEvent",0],
         "extensions":{"code":"INVALID","fields":{"name":"can't be blank","when":["is past","is too far",3],"n":5,"e":[]}}},
        {"message":"second","extensions":{"code":"OTHER"}}])").array().list<GraphQLError>();
    const auto error = CorvantaError::graphQL(errors);
    EXPECT_EQ(error.code(), QStringLiteral("INVALID"));
    EXPECT_EQ(error.message(), QStringLiteral("Name can't be blank"));
    EXPECT_EQ(error.status(), std::nullopt);
    const std::map<QString, QStringList> fields{
        {"name", {"can't be blank"}}, {"when", {"is past", "is too far"}}, {"e", {}}};
    EXPECT_EQ(error.fields(), fields);
    EXPECT_EQ(error.errors().size(), 2u);

    struct Case { QByteArray json; QString code; };
    // The code is the first error's extensions.code when that is a string; otherwise, including a
    // numeric code or a code only on a later error, it is GRAPHQL. An empty list gives GRAPHQL and
    // a generic message.
    const std::vector<Case> cases = {
        {R"([{"message":"m","extensions":{"code":"undefinedField"}}])", "undefinedField"},
        {R"([{"message":"m","extensions":{"code":7}}])", "GRAPHQL"},
        {R"([{"message":"m"},{"message":"n","extensions":{"code":"X"}}])", "GRAPHQL"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CorvantaError::graphQL(json::Value::parse(c.json).array().list<GraphQLError>()).code(), c.code);
    }
    const auto empty = CorvantaError::graphQL({});
    EXPECT_EQ(empty.code(), QStringLiteral("GRAPHQL"));
    EXPECT_EQ(empty.message(), QStringLiteral("The request failed."));
}

TEST(GraphQLError, DecodesAndEncodesWithOptionalMembers) {
    // A null path is treated as absent and is not written back. message is required and must be a
    // string.
    const auto error = json::decode<GraphQLError>(R"({"message":"m","path":null})");
    EXPECT_EQ(json::write(error.toJson()), QByteArray(R"({"message":"m"})"));
    EXPECT_THROW(json::decode<GraphQLError>(R"({"path":[]})"), json::DecodingError);
    EXPECT_THROW(json::decode<GraphQLError>(R"({"message":3})"), json::DecodingError);
}
