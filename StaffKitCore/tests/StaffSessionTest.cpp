// The staff session's wrapper, its two streams, the status check and sign-out, over loopback.
#include "ScriptedPlatform.h"

#include "StaffKitCore/AudienceManagementSession.h"
#include "StaffKitCore/ManagementPlatform.h"

using namespace stafftest;
using corvanta::CorvantaError;
using testsupport::run;

namespace {

// Reads the "echo" string from the object it is handed. GraphQLRunsOnTheAudiencesStaffEndpoint
// expects "hi" from a reply that nests that field under "data".
struct Echo {
    QString value;
    static Echo fromJson(const json::Value &value) { return Echo{value.object().get<QString>(QStringLiteral("echo"))}; }
};

// This is the staff GraphQL route for audience aud-1. Tests script replies on it and look up the
// last request sent there.
const QString staffPath = QStringLiteral("/v1/audience/aud-1/staffql");
// The operation is named StaffEcho, and the header check expects that name in
// X-APOLLO-OPERATION-NAME.
const QString echoDocument = QStringLiteral("query StaffEcho { echo }");

// Builds a 426 JSON reply carrying update_required, a message and a minimum SDK version. The tests
// expect it to become an updateRequired error and an UpdateRequirement{minimum, message}.
platform::HttpReply updateRequired(const QString &minimum, const QString &message) {
    return platform::HttpReply::json(
        426, json::write(QJsonObject{{QStringLiteral("error"), QStringLiteral("update_required")},
                                     {QStringLiteral("message"), message},
                                     {QStringLiteral("minimum_sdk_version"), minimum}}));
}

} // namespace

// The fixture's session is built with no audience. Its base URL is the scripted platform's, while
// host and Facebook app ID come from the production management platform, and it has no trusted
// credential origins. The second session is built with no audience on the staging environment. It
// expects the next platform's base URL and exactly one trusted credential origin, the production
// platform's base URL.
TEST_F(StaffSessionTest, ConfigurationComesFromTheManagementPlatformWithoutAnAudience) {
    const auto &configuration = session->configuration();
    EXPECT_EQ(configuration.baseURL, platform.baseUrl());
    EXPECT_EQ(configuration.host, staffcore::ManagementPlatform::production().host);
    EXPECT_EQ(configuration.facebookAppID, staffcore::ManagementPlatform::production().facebookAppID);
    EXPECT_FALSE(configuration.audienceID);
    EXPECT_TRUE(configuration.trustedCredentialOrigins.isEmpty());
    EXPECT_EQ(configuration.coverPassPrefix, QStringLiteral("FKC1"));

    staffcore::AudienceManagementSession next(std::nullopt, corvanta::CorvantaEnvironment::staging(), credentials);
    EXPECT_EQ(next.baseURL(), staffcore::ManagementPlatform::next().baseURL);
    EXPECT_EQ(next.configuration().trustedCredentialOrigins,
              QList<QUrl>{staffcore::ManagementPlatform::production().baseURL});
    EXPECT_EQ(next.configuration().environment, corvanta::CorvantaEnvironment::staging());
}

// The signed-in token travels as a Bearer header. The document and variables go in the JSON body,
// and the operation name from the document goes in its own header.
TEST_F(StaffSessionTest, GraphQLRunsOnTheAudiencesStaffEndpoint) {
    signInAs(QStringLiteral("t1"));
    platform.reply("POST", staffPath, 200, R"({"data":{"echo":"hi"}})");
    const Echo echo = run(session->graphQL<Echo>(echoDocument, corvanta::GraphQLVariables{{QStringLiteral("n"), 1}}));
    EXPECT_EQ(echo.value, QStringLiteral("hi"));
    const auto *request = platform.last("POST", staffPath);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->header("Authorization"), QByteArray("Bearer t1"));
    const QJsonObject body = jsonBody(*request);
    EXPECT_EQ(body.value(QStringLiteral("query")).toString(), echoDocument);
    EXPECT_EQ(body.value(QStringLiteral("variables")).toObject().value(QStringLiteral("n")).toInt(), 1);
    EXPECT_EQ(request->header("X-APOLLO-OPERATION-NAME"), QByteArray("StaffEcho"));
}

// A single 426 both fails the caller's request and publishes the requirement on updatesRequired.
TEST_F(StaffSessionTest, UpdateRequiredReachesTheStreamAndTheCaller) {
    signInAs(QStringLiteral("t1"));
    platform.on("POST", staffPath, [](const platform::HttpRequest &) {
        return updateRequired(QStringLiteral("0.90.0"), QStringLiteral("Update to keep going."));
    });
    const auto error = expectCorvantaError([&] { run(session->graphQL<Echo>(echoDocument)); });
    EXPECT_EQ(error.code(), CorvantaError::Code::updateRequired);
    // next() yields an optional; it is set here because the requirement is still waiting unread.
    const auto requirement = run(session->updatesRequired().next());
    ASSERT_TRUE(requirement);
    EXPECT_EQ(*requirement, (staffcore::UpdateRequirement{QStringLiteral("0.90.0"), QStringLiteral("Update to keep going.")}));
}

// Three failures publish 0.91.0, 0.92.0 and 0.93.0 in turn. An unread stream keeps only the last,
// so one next() gives 0.93.0 and leaves nothing unread.
TEST_F(StaffSessionTest, UnreadUpdateRequirementsKeepOnlyTheNewest) {
    signInAs(QStringLiteral("t1"));
    int n = 0;
    platform.on("POST", staffPath, [&](const platform::HttpRequest &) {
        // The pre-increment makes successive calls produce 1, 2 and 3.
        return updateRequired(QStringLiteral("0.9%1.0").arg(++n), QStringLiteral("Update."));
    });
    for (int i = 0; i < 3; ++i) {
        expectCorvantaError([&] { run(session->graphQL<Echo>(echoDocument)); });
    }
    const auto stream = session->updatesRequired();
    EXPECT_EQ(run(stream.next())->minimumSDKVersion, QStringLiteral("0.93.0"));
    EXPECT_FALSE(stream.hasUnread());
}

// Both requests are started before either finishes, so both are refused for t1. The end is counted
// once, endedToken is t1, stored credentials and audience are both cleared, and each caller still
// gets a CorvantaError.
TEST_F(StaffSessionTest, TwoRefusalsOfTheSameTokenEndTheSessionOnce) {
    signInAs(QStringLiteral("t1"));
    audiences->save(staffcore::ManagedAudience{QStringLiteral("aud-1"), QStringLiteral("One"), QStringLiteral("one")});
    platform.reply("POST", staffPath, 401, R"({"error":"unauthenticated"})");
    const auto ends = countEnds();
    auto first = testsupport::start(session->graphQL<Echo>(echoDocument));
    auto second = testsupport::start(session->graphQL<Echo>(echoDocument));
    ASSERT_TRUE(testsupport::spinUntil([&] { return first.isFinished() && second.isFinished(); }));
    // Ends are counted only after settle, so a delivery queued behind the finished requests still
    // counts.
    testsupport::settle();
    EXPECT_EQ(*ends, 1);
    EXPECT_EQ(session->endedToken(), QStringLiteral("t1"));
    EXPECT_FALSE(credentials->load());
    EXPECT_FALSE(audiences->load());
    EXPECT_THROW(first.rethrow(), CorvantaError);
}

// The handler replaces t1 with t2 before answering 401. The refusal is for a token that is no
// longer stored, so no end is signalled, t2 stays, and the audience survives.
TEST_F(StaffSessionTest, ARefusalAfterANewSignInDoesNotEndTheSession) {
    signInAs(QStringLiteral("t1"));
    audiences->save(staffcore::ManagedAudience{QStringLiteral("aud-1"), QStringLiteral("One"), QStringLiteral("one")});
    // The platform refuses the old token while a new sign-in replaces it.
    platform.on("POST", staffPath, [this](const platform::HttpRequest &) {
        signInAs(QStringLiteral("t2"));
        return platform::HttpReply::json(401, R"({"error":"unauthenticated"})");
    });
    const auto ends = countEnds();
    const auto error = expectCorvantaError([&] { run(session->graphQL<Echo>(echoDocument)); });
    testsupport::settle();
    EXPECT_EQ(error.code(), CorvantaError::Code::unauthenticated);
    EXPECT_EQ(*ends, 0);
    EXPECT_EQ(credentials->load()->token, QStringLiteral("t2"));
    EXPECT_TRUE(audiences->load());
}

// With no sign-in, a 401 from the status check yields no requirement, no end and no ended token.
TEST_F(StaffSessionTest, ARefusalWithoutAStoredTokenSignalsNothing) {
    platform.reply("GET", QStringLiteral("/v1/status"), 401, R"({"error":"unauthenticated"})");
    const auto ends = countEnds();
    EXPECT_FALSE(run(session->checkForRequiredUpdate()));
    testsupport::settle();
    EXPECT_EQ(*ends, 0);
    EXPECT_FALSE(session->endedToken());
}

// endSession counts once per distinct token. Repeating t1 adds nothing, and t2 counts again.
TEST_F(StaffSessionTest, EachNewTokenEndsAgain) {
    const auto ends = countEnds();
    session->endSession(QStringLiteral("t1"));
    session->endSession(QStringLiteral("t1"));
    testsupport::settle();
    EXPECT_EQ(*ends, 1);
    session->endSession(QStringLiteral("t2"));
    testsupport::settle();
    EXPECT_EQ(*ends, 2);
}

// sessionRejected ends the session only when its token equals the stored one. Passing nullopt or
// "other" leaves the credentials in place.
TEST_F(StaffSessionTest, SessionRejectedEndsOnlyTheStoredToken) {
    signInAs(QStringLiteral("t1"));
    const auto ends = countEnds();
    session->sessionRejected(std::nullopt);
    session->sessionRejected(QStringLiteral("other"));
    testsupport::settle();
    EXPECT_EQ(*ends, 0);
    EXPECT_TRUE(credentials->load());
    session->sessionRejected(QStringLiteral("t1"));
    testsupport::settle();
    EXPECT_EQ(*ends, 1);
    EXPECT_FALSE(credentials->load());
}

// A 401 to the sign-out DELETE still clears local credentials and audience. That refusal is not
// reported as a session end.
TEST_F(StaffSessionTest, SignOutAnsweredUnauthorizedSignalsNothing) {
    signInAs(QStringLiteral("t1"));
    audiences->save(staffcore::ManagedAudience{QStringLiteral("aud-1"), QStringLiteral("One"), QStringLiteral("one")});
    platform.reply("DELETE", QStringLiteral("/v1/token"), 401, R"({"error":"unauthenticated"})");
    const auto ends = countEnds();
    run(session->signOut());
    testsupport::settle();
    EXPECT_EQ(*ends, 0);
    EXPECT_FALSE(credentials->load());
    EXPECT_FALSE(audiences->load());
    EXPECT_FALSE(session->endedToken());
}

// The consumer loops until next() yields empty. Destroying the session must close sessionsEnded so
// the loop exits, and an updates stream held past the session must also yield empty.
TEST_F(StaffSessionTest, DestroyingTheSessionEndsTheConsumersLoops) {
    auto ended = std::make_shared<bool>(false);
    // The stream and flag are coroutine parameters taken by value. They live in the coroutine
    // frame, so they outlive this statement.
    testsupport::start([](staffcore::NewestOnlyStream<staffcore::SessionEnd> stream, std::shared_ptr<bool> done) -> QCoro::Task<void> {
        while (co_await stream.next()) {
        }
        *done = true;
    }(session->sessionsEnded(), ended));
    const auto updates = session->updatesRequired();
    session.reset();
    EXPECT_TRUE(testsupport::spinUntil([&] { return *ended; }));
    EXPECT_FALSE(run(updates.next()));
}

// ---- the status document

struct StatusCase {
    // Used as the generated test-name suffix by the lambda passed to INSTANTIATE_TEST_SUITE_P.
    const char *name;
    // The HTTP status scripted for GET /v1/status.
    int status;
    QByteArray body;
    std::optional<QString> minimum; // the requirement, none for no requirement
};

// Reuses StaffSessionTest's fixture, so each case gets a fresh scripted platform and session.
class StatusCheckTest : public StaffSessionTest, public ::testing::WithParamInterface<StatusCase> {};

// With no expected minimum, the case must yield no requirement and leave nothing unread. Otherwise
// the returned requirement must carry that exact version and be published exactly once.
TEST_P(StatusCheckTest, ReadsTheMinimumVersion) {
    const StatusCase &c = GetParam();
    platform.reply("GET", QStringLiteral("/v1/status"), c.status, c.body);
    const auto requirement = run(session->checkForRequiredUpdate());
    if (!c.minimum) {
        EXPECT_FALSE(requirement);
        EXPECT_FALSE(session->updatesRequired().hasUnread());
        return;
    }
    ASSERT_TRUE(requirement);
    EXPECT_EQ(requirement->minimumSDKVersion, *c.minimum);
    // Produced on the stream exactly once.
    const auto stream = session->updatesRequired();
    EXPECT_EQ(run(stream.next()), requirement);
    EXPECT_FALSE(stream.hasUnread());
}

// Splices the text unescaped as api.sdk.ios.minimumVersion. For example, statusWith("0.82") gives
// ..."ios":{"minimumVersion":"0.82"}}}}.
QByteArray statusWith(const char *minimum) {
    return QByteArray(R"({"api":{"version":"2026-10-11","sdk":{"ios":{"minimumVersion":")") + minimum + R"("}}}})";
}

// "equal" (0.82) yields nothing while 0.82.1 and 1 yield requirements. "numericNotText" shows
// parts compare as numbers: 0.9.0 is below 0.82 because 9 < 82, though "0.9" sorts above "0.82" as
// text. A missing or null api, missing sdk, only another platform, a missing or numeric minimum, a
// non-200 status or non-JSON all yield none.
INSTANTIATE_TEST_SUITE_P(
    Documents, StatusCheckTest,
    ::testing::Values(StatusCase{"equal", 200, statusWith("0.82"), std::nullopt},
                      StatusCase{"patchAbove", 200, statusWith("0.82.1"), QStringLiteral("0.82.1")},
                      StatusCase{"major", 200, statusWith("1"), QStringLiteral("1")},
                      StatusCase{"numericNotText", 200, statusWith("0.9.0"), std::nullopt},
                      StatusCase{"letters", 200, statusWith("abc"), std::nullopt},
                      StatusCase{"emptyPart", 200, statusWith("0..83"), QStringLiteral("0..83")},
                      StatusCase{"noApi", 200, R"({})", std::nullopt},
                      StatusCase{"nullApi", 200, R"({"api":null})", std::nullopt},
                      StatusCase{"noSdk", 200, R"({"api":{"version":"x"}})", std::nullopt},
                      StatusCase{"otherPlatform", 200, R"({"api":{"sdk":{"android":{"minimumVersion":"9"}}}})", std::nullopt},
                      StatusCase{"noMinimum", 200, R"({"api":{"sdk":{"ios":{}}}})", std::nullopt},
                      StatusCase{"numberMinimum", 200, R"({"api":{"sdk":{"ios":{"minimumVersion":9}}}})", std::nullopt},
                      StatusCase{"unreachable", 503, R"({"error":"maintenance"})", std::nullopt},
                      StatusCase{"notJson", 200, "<html>", std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

// A 426 to the status check becomes a requirement built from the reply's fields and is published
// once. The status request carries no Authorization header.
TEST_F(StaffSessionTest, A426ToTheStatusCheckIsOneRequirement) {
    platform.on("GET", QStringLiteral("/v1/status"), [](const platform::HttpRequest &) {
        return updateRequired(QStringLiteral("0.95.0"), QStringLiteral("Too old."));
    });
    const auto requirement = run(session->checkForRequiredUpdate());
    ASSERT_TRUE(requirement);
    EXPECT_EQ(*requirement, (staffcore::UpdateRequirement{QStringLiteral("0.95.0"), QStringLiteral("Too old.")}));
    const auto stream = session->updatesRequired();
    EXPECT_EQ(run(stream.next()), requirement);
    EXPECT_FALSE(stream.hasUnread());
    const auto *request = platform.last("GET", QStringLiteral("/v1/status"));
    EXPECT_FALSE(request->hasHeader("Authorization"));
}
