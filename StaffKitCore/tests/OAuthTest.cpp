// Facebook and Instagram sign-in: addresses, callbacks and the browser round trip.
#include "StaffKitCore/FacebookOAuth.h"
#include "StaffKitCore/FacebookSignIn.h"
#include "StaffKitCore/InstagramOAuth.h"
#include "StaffKitCore/InstagramSignIn.h"
#include "StaffKitCore/ManagementPlatform.h"
#include "StaffKitCore/WebAuthenticationSession.h"

#include "platform/testsupport/Run.h"

#include <QRegularExpression>
#include <QUrlQuery>

#include <gtest/gtest.h>

using staffcore::FacebookOAuth;
using staffcore::InstagramOAuth;
using testsupport::run;

namespace {

// Records every address a sign-in asks to open and answers with `works`, so a test can read the
// dialog's query and can act out a browser that won't open.
class CapturingOpener final : public staffcore::UrlOpener {
public:
    bool openUrl(const QUrl &url) override {
        opened.append(url);
        return works;
    }
    QList<QUrl> opened;
    // Set to false to make openUrl report that nothing could be opened.
    bool works = true;
};

// Collects the names in query order with duplicates kept, so a test checks both which parameters a
// URL carries and the order they come in.
QStringList queryNames(const QUrl &url) {
    QStringList names;
    for (const auto &[name, value] : QUrlQuery(url).queryItems()) {
        names.append(name);
    }
    return names;
}

// Shared by the redirect cases. App id 123 makes fb123 the expected redirect scheme; no
// configuration id is given; the fixed state is the return scheme, a dot and S1.
const FacebookOAuth oauth(QStringLiteral("123"), std::nullopt, QStringLiteral("corvanta-quillet"),
                          QStringLiteral("corvanta-quillet.S1"));

} // namespace

// Without a configuration id the dialog asks for a scope; with one, config_id takes the place of
// scope. The other four items stay in the same order in both cases.
TEST(FacebookOAuthTest, TheDialogAsksForTheConfigurationOrTheScope) {
    const FacebookOAuth scoped(QStringLiteral("123"), std::nullopt, std::nullopt, QStringLiteral("s"));
    EXPECT_EQ(queryNames(scoped.authorizationURL()),
              (QStringList{"client_id", "redirect_uri", "response_type", "state", "scope"}));
    EXPECT_EQ(QUrlQuery(scoped.authorizationURL()).queryItemValue(QStringLiteral("scope")), QStringLiteral("public_profile"));
    // The value is compared fully decoded, so the check holds however the redirect's reserved
    // characters are encoded in the query.
    EXPECT_EQ(QUrlQuery(scoped.authorizationURL()).queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded),
              QStringLiteral("fb123://authorize/"));
    EXPECT_TRUE(scoped.authorizationURL().toString().startsWith(FacebookOAuth::dialogURL()));
    EXPECT_EQ(FacebookOAuth::dialogURL(), QStringLiteral("https://www.facebook.com/v26.0/dialog/oauth"));

    const FacebookOAuth configured(QStringLiteral("123"), QStringLiteral("999"), std::nullopt, QStringLiteral("s"));
    EXPECT_EQ(queryNames(configured.authorizationURL()),
              (QStringList{"client_id", "redirect_uri", "response_type", "state", "config_id"}));
}

// A generated state is the return scheme, a dot and an upper-case UUID. An empty scheme counts as
// no scheme and leaves a bare UUID. Two fresh objects get different states.
TEST(FacebookOAuthTest, AFreshStateCarriesTheReturnScheme) {
    static const QRegularExpression uuid(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    const FacebookOAuth withScheme(QStringLiteral("1"), std::nullopt, QStringLiteral("corvanta-quillet"));
    ASSERT_TRUE(withScheme.state().startsWith(QStringLiteral("corvanta-quillet.")));
    // mid(17) skips the 16 characters of the return scheme plus the dot, leaving only the UUID.
    EXPECT_TRUE(uuid.match(withScheme.state().mid(17)).hasMatch()) << qPrintable(withScheme.state());
    const FacebookOAuth emptyScheme(QStringLiteral("1"), std::nullopt, QString());
    EXPECT_FALSE(emptyScheme.returnScheme());
    EXPECT_TRUE(uuid.match(emptyScheme.state()).hasMatch());
    EXPECT_NE(FacebookOAuth(QStringLiteral("1"), std::nullopt, std::nullopt).state(),
              FacebookOAuth(QStringLiteral("1"), std::nullopt, std::nullopt).state());
}

// Exactly one of code and failure is set. A code means the redirect must be accepted with that
// code; a failure names the error kind that must be thrown.
struct RedirectCase {
    const char *name;
    const char *redirect;
    std::optional<const char *> code;                       // the result, or
    std::optional<FacebookOAuth::OAuthError::Kind> failure; // the failure
};

class FacebookRedirectTest : public ::testing::TestWithParam<RedirectCase> {};

TEST_P(FacebookRedirectTest, ChecksTheRedirect) {
    const RedirectCase &c = GetParam();
    if (c.code) {
        EXPECT_EQ(oauth.code(QString::fromUtf8(c.redirect)), QString::fromUtf8(*c.code));
        return;
    }
    try {
        oauth.code(QString::fromUtf8(c.redirect));
        // Reached only when code() returned, which no failure case allows. An exception of any
        // other type escapes the catch and fails the test as well.
        ADD_FAILURE() << "accepted " << c.redirect;
    } catch (const FacebookOAuth::OAuthError &error) {
        EXPECT_EQ(error.kind(), *c.failure);
    }
}

using Kind = FacebookOAuth::OAuthError::Kind;
// Accepted: the path with or without its trailing slash, the return scheme in place of fb123, and
// items carried in the fragment. Refused as invalid: another app id, host or path; no items; a
// repeated or case-changed state; an empty or repeated code. An error item gives Declined, even
// next to a code, but only when the state matches; with a wrong state it is invalid.
INSTANTIATE_TEST_SUITE_P(
    Redirects, FacebookRedirectTest,
    ::testing::Values(
        RedirectCase{"good", "fb123://authorize/?state=corvanta-quillet.S1&code=C1", "C1", std::nullopt},
        RedirectCase{"noPath", "fb123://authorize?code=C1&state=corvanta-quillet.S1", "C1", std::nullopt},
        RedirectCase{"forwarded", "corvanta-quillet://authorize/?state=corvanta-quillet.S1&code=C1", "C1", std::nullopt},
        RedirectCase{"fragment", "fb123://authorize/#state=corvanta-quillet.S1&code=C2", "C2", std::nullopt},
        RedirectCase{"otherScheme", "fb999://authorize/?state=corvanta-quillet.S1&code=C1", std::nullopt, Kind::InvalidCallback},
        RedirectCase{"otherHost", "fb123://login/?state=corvanta-quillet.S1&code=C1", std::nullopt, Kind::InvalidCallback},
        RedirectCase{"otherPath", "fb123://authorize/x?state=corvanta-quillet.S1&code=C1", std::nullopt, Kind::InvalidCallback},
        RedirectCase{"noItems", "fb123://authorize/", std::nullopt, Kind::InvalidCallback},
        RedirectCase{"twoStates", "fb123://authorize/?state=corvanta-quillet.S1&state=corvanta-quillet.S1&code=C1", std::nullopt,
                     Kind::InvalidCallback},
        RedirectCase{"stateCase", "fb123://authorize/?state=CORVANTA-QUILLET.S1&code=C1", std::nullopt, Kind::InvalidCallback},
        RedirectCase{"errorNoCode", "fb123://authorize/?state=corvanta-quillet.S1&error=access_denied", std::nullopt,
                     Kind::Declined},
        RedirectCase{"errorWithCode", "fb123://authorize/?state=corvanta-quillet.S1&code=C1&error=x", std::nullopt,
                     Kind::Declined},
        RedirectCase{"errorBadState", "fb123://authorize/?state=other&error=access_denied", std::nullopt,
                     Kind::InvalidCallback},
        RedirectCase{"emptyCode", "fb123://authorize/?state=corvanta-quillet.S1&code=", std::nullopt, Kind::InvalidCallback},
        RedirectCase{"twoCodes", "fb123://authorize/?state=corvanta-quillet.S1&code=A&code=B", std::nullopt,
                     Kind::InvalidCallback}),
    [](const auto &info) { return std::string(info.param.name); });

// When forwarded is unset, forwardingURL must return nothing; otherwise it is the expected fully
// encoded URL.
struct ForwardCase {
    const char *name;
    const char *redirect;
    std::optional<const char *> ownScheme;
    std::optional<const char *> forwarded;
};

class FacebookForwardingTest : public ::testing::TestWithParam<ForwardCase> {};

// The redirect's fb123 scheme is swapped for the scheme at the start of its state, so another app
// sharing the app id gets the callback.
TEST_P(FacebookForwardingTest, ReAddressesToTheStartingApp) {
    const ForwardCase &c = GetParam();
    const auto own = c.ownScheme ? std::optional(QString::fromUtf8(*c.ownScheme)) : std::nullopt;
    const auto result = FacebookOAuth::forwardingURL(QString::fromUtf8(c.redirect), QStringLiteral("123"), own);
    if (!c.forwarded) {
        // The message is built only when the expectation fails, that is when result holds a URL,
        // so the dereference happens only with a value present.
        EXPECT_FALSE(result) << result->toString().toStdString();
        return;
    }
    ASSERT_TRUE(result);
    EXPECT_EQ(result->toString(QUrl::FullyEncoded), QString::fromUtf8(*c.forwarded));
}

// A redirect is forwarded only when its state starts with another app's scheme (the known prefix,
// letters and hyphens, no digits) followed by a dot, and the redirect is on this app id.
// Forwarding works with or without an own scheme and keeps the query or fragment form. A state
// naming the app itself, lacking the dot, using another prefix or missing entirely gives nothing.
INSTANTIATE_TEST_SUITE_P(
    Redirects, FacebookForwardingTest,
    ::testing::Values(
        ForwardCase{"toAnotherApp", "fb123://authorize/?state=corvanta-larkhaven.U&code=C", "corvanta-quillet",
                    "corvanta-larkhaven://authorize/?state=corvanta-larkhaven.U&code=C"},
        ForwardCase{"noOwnScheme", "fb123://authorize/#state=corvanta-larkhaven.U&code=C", std::nullopt,
                    "corvanta-larkhaven://authorize/#state=corvanta-larkhaven.U&code=C"},
        ForwardCase{"toItself", "fb123://authorize/?state=corvanta-quillet.U&code=C", "corvanta-quillet", std::nullopt},
        ForwardCase{"noDot", "fb123://authorize/?state=corvanta-larkhaven&code=C", std::nullopt, std::nullopt},
        ForwardCase{"digit", "fb123://authorize/?state=corvanta-app2.U&code=C", std::nullopt, std::nullopt},
        ForwardCase{"otherPrefix", "fb123://authorize/?state=evil-app.U&code=C", std::nullopt, std::nullopt},
        ForwardCase{"otherApp", "fb999://authorize/?state=corvanta-larkhaven.U&code=C", std::nullopt, std::nullopt},
        ForwardCase{"noState", "fb123://authorize/?code=C", std::nullopt, std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

// Each kind maps to a fixed sentence that can be shown to the person as it stands.
TEST(FacebookOAuthTest, ErrorsReadyToShow) {
    EXPECT_EQ(FacebookOAuth::OAuthError(Kind::InvalidCallback).description(),
              QStringLiteral("Sign-in could not be verified. Please try again."));
    EXPECT_EQ(FacebookOAuth::OAuthError(Kind::Declined).description(), QStringLiteral("Facebook sign-in was canceled."));
}

// ---- Instagram

TEST(InstagramOAuthTest, VerifierAndChallenge) {
    // The verifier is 64 upper-case hex digits and the challenge 64 lower-case ones; either way,
    // 32 bytes written in hex.
    static const QRegularExpression hexUpper(QStringLiteral("^[0-9A-F]{64}$"));
    static const QRegularExpression hexLower(QStringLiteral("^[0-9a-f]{64}$"));
    const QString verifier = InstagramOAuth::randomVerifier();
    EXPECT_TRUE(hexUpper.match(verifier).hasMatch()) << qPrintable(verifier);
    EXPECT_NE(verifier, InstagramOAuth::randomVerifier());
    // The challenge hashes the verifier's text, so the known digest of abc fixes both the
    // algorithm and the letter case.
    const InstagramOAuth oauth(QUrl(QStringLiteral("https://api.test")), QStringLiteral("quillet"), QStringLiteral("abc"));
    // SHA-256("abc"), FIPS 180-2 appendix B.1.
    EXPECT_EQ(oauth.challenge(), QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    // The base URL and app name don't affect the challenge; only the verifier does.
    EXPECT_TRUE(hexLower.match(InstagramOAuth(QUrl(), QString(), verifier).challenge()).hasMatch());
}

// The authorize path is appended to the base URL's path, not put in place of it, and the app name
// is encoded so its & stays inside the value.
TEST(InstagramOAuthTest, TheAuthorizePageKeepsTheBasePath) {
    const InstagramOAuth oauth(QUrl(QStringLiteral("https://api.test/base")), QStringLiteral("Quillet & Co"), QStringLiteral("abc"));
    const QUrl url = oauth.authorizationURL();
    EXPECT_EQ(url.path(), QStringLiteral("/base/v1/token/instagram/authorize"));
    EXPECT_EQ(queryNames(url), (QStringList{"platform", "app", "challenge"}));
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("platform")), QStringLiteral("ios"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("app"), QUrl::FullyDecoded), QStringLiteral("Quillet & Co"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("challenge")), oauth.challenge());
}

// failure holds a whole error, message included, because these errors compare by kind and message,
// as the last check in ErrorsReadyToShow shows.
struct CallbackCase {
    const char *name;
    const char *callback;
    std::optional<const char *> ticket;
    std::optional<InstagramOAuth::OAuthError> failure;
};

class InstagramCallbackTest : public ::testing::TestWithParam<CallbackCase> {};

TEST_P(InstagramCallbackTest, ReadsTheTicketOrTheRefusal) {
    const CallbackCase &c = GetParam();
    if (c.ticket) {
        EXPECT_EQ(InstagramOAuth::ticket(QString::fromUtf8(c.callback)), QString::fromUtf8(*c.ticket));
        return;
    }
    try {
        InstagramOAuth::ticket(QString::fromUtf8(c.callback));
        ADD_FAILURE() << "accepted " << c.callback;
    } catch (const InstagramOAuth::OAuthError &error) {
        EXPECT_EQ(error, *c.failure) << error.description().toStdString();
    }
}

using IG = InstagramOAuth::OAuthError;
// The ticket is returned percent-decoded (T%201 gives "T 1") and wins over an error item. An empty
// ticket fails even when a second ticket follows. access_denied gives Declined; any other error
// gives Failed, carrying error_description when present. The scheme must match exactly, letter
// case included; no query or no known item is invalid.
INSTANTIATE_TEST_SUITE_P(
    Callbacks, InstagramCallbackTest,
    ::testing::Values(
        CallbackCase{"ticket", "corvanta-instagram://done?ticket=T%201", "T 1", std::nullopt},
        CallbackCase{"ticketBeatsError", "corvanta-instagram://done?error=access_denied&ticket=T", "T", std::nullopt},
        CallbackCase{"emptyTicket", "corvanta-instagram://done?ticket=&ticket=T", std::nullopt, IG(IG::Kind::InvalidCallback)},
        CallbackCase{"declined", "corvanta-instagram://done?error=access_denied&error_description=No", std::nullopt,
                     IG(IG::Kind::Declined)},
        CallbackCase{"failedWithMessage", "corvanta-instagram://done?error=server&error_description=Try%20later", std::nullopt,
                     IG(IG::Kind::Failed, QStringLiteral("Try later"))},
        CallbackCase{"failedBare", "corvanta-instagram://done?error=server", std::nullopt, IG(IG::Kind::Failed)},
        CallbackCase{"schemeCase", "Corvanta-Instagram://done?ticket=T", std::nullopt, IG(IG::Kind::InvalidCallback)},
        CallbackCase{"otherScheme", "corvanta-discord://done?ticket=T", std::nullopt, IG(IG::Kind::InvalidCallback)},
        CallbackCase{"noQuery", "corvanta-instagram://done", std::nullopt, IG(IG::Kind::InvalidCallback)},
        CallbackCase{"nothingKnown", "corvanta-instagram://done?x=1", std::nullopt, IG(IG::Kind::InvalidCallback)}),
    [](const auto &info) { return std::string(info.param.name); });

// A Failed error shows the platform's message when it has one and a stock sentence otherwise. Two
// Failed errors differ when only one carries a message.
TEST(InstagramOAuthTest, ErrorsReadyToShow) {
    EXPECT_EQ(IG(IG::Kind::Failed).description(), QStringLiteral("Instagram sign-in didn\u2019t finish. Try again."));
    EXPECT_EQ(IG(IG::Kind::Failed, QStringLiteral("Platform says no")).description(), QStringLiteral("Platform says no"));
    EXPECT_EQ(IG(IG::Kind::Declined).description(), QStringLiteral("Instagram sign-in was cancelled."));
    EXPECT_NE(IG(IG::Kind::Failed, QStringLiteral("a")), IG(IG::Kind::Failed));
}

// ---- the browser round trip

TEST(WebSignInTest, FacebookOpensTheDialogAndReadsTheCallback) {
    auto opener = std::make_shared<CapturingOpener>();
    staffcore::FacebookSignIn signIn(staffcore::ManagementPlatform::production(), QStringLiteral("corvanta-quillet"), opener);
    auto credential = std::make_shared<staffcore::FacebookSignIn::Credential>();
    // The coroutine writes into a shared credential so the result outlives the lambda. start runs
    // it until it suspends, and by then the dialog has already been opened, as the next line
    // checks.
    auto task = testsupport::start([](staffcore::FacebookSignIn *s, std::shared_ptr<staffcore::FacebookSignIn::Credential> out) -> QCoro::Task<void> {
        *out = co_await s->signIn();
    }(&signIn, credential));
    ASSERT_EQ(opener->opened.size(), 1);
    const QUrl dialog = opener->opened.front();
    // The state is read back from the opened dialog because it is generated fresh for each
    // sign-in.
    const QString state = QUrlQuery(dialog).queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
    EXPECT_EQ(QUrlQuery(dialog).queryItemValue(QStringLiteral("config_id")),
              staffcore::ManagementPlatform::production().facebookLoginConfigurationID);
    const QString scheme = QStringLiteral("fb") + staffcore::ManagementPlatform::production().facebookAppID;
    // A callback on another scheme is refused and leaves the wait open.
    EXPECT_FALSE(signIn.handleCallback(QStringLiteral("corvanta-instagram://x?ticket=1"))); // not its scheme
    // The state is percent-encoded as a browser would send it; the code and the redirect address
    // together form the credential.
    EXPECT_TRUE(signIn.handleCallback(scheme + QStringLiteral("://authorize/?code=THE-CODE&state=") +
                                      QString::fromLatin1(QUrl::toPercentEncoding(state))));
    EXPECT_FALSE(signIn.handleCallback(scheme + QStringLiteral("://authorize/?code=AGAIN&state=") + state)); // only once
    // spinUntil runs events until the task ends; rethrow raises any failure before the result is
    // compared.
    ASSERT_TRUE(testsupport::spinUntil([&] { return task.isFinished(); }));
    task.rethrow();
    EXPECT_EQ(*credential, (staffcore::FacebookSignIn::Credential{QStringLiteral("THE-CODE"), scheme + QStringLiteral("://authorize/")}));
    // Once finished, the sign-in keeps no session behind.
    EXPECT_FALSE(signIn.session());
}

TEST(WebSignInTest, AForgedStateFailsAndABrowserThatWontOpenIsInvalid) {
    auto opener = std::make_shared<CapturingOpener>();
    staffcore::FacebookSignIn signIn(staffcore::ManagementPlatform::production(), std::nullopt, opener);
    auto forged = testsupport::start(signIn.signIn());
    const QString scheme = QStringLiteral("fb") + staffcore::ManagementPlatform::production().facebookAppID;
    // The callback is accepted because its scheme matches. The state is checked afterwards in the
    // waiting task, which then throws.
    EXPECT_TRUE(signIn.handleCallback(scheme + QStringLiteral("://authorize/?code=C&state=forged")));
    ASSERT_TRUE(testsupport::spinUntil([&] { return forged.isFinished(); }));
    EXPECT_THROW(forged.rethrow(), FacebookOAuth::OAuthError);

    // With the opener refusing, the session fails at start, and the sign-in reports this as
    // InvalidCallback.
    opener->works = false;
    try {
        run(signIn.signIn());
        ADD_FAILURE() << "a sign-in without a browser finished";
    } catch (const FacebookOAuth::OAuthError &error) {
        EXPECT_EQ(error.kind(), Kind::InvalidCallback);
    }
    EXPECT_FALSE(signIn.session());
}

TEST(WebSignInTest, InstagramHandsBackTheTicketWithItsVerifier) {
    auto opener = std::make_shared<CapturingOpener>();
    staffcore::InstagramSignIn signIn(QUrl(QStringLiteral("https://api.test")), QStringLiteral("quillet"), opener);
    auto ticket = std::make_shared<staffcore::InstagramSignIn::Ticket>();
    auto task = testsupport::start([](staffcore::InstagramSignIn *s, std::shared_ptr<staffcore::InstagramSignIn::Ticket> out) -> QCoro::Task<void> {
        *out = co_await s->signIn();
    }(&signIn, ticket));
    ASSERT_EQ(opener->opened.size(), 1);
    // The challenge on the opened page must belong to the verifier returned with the ticket, which
    // ties the verifier to this sign-in.
    EXPECT_TRUE(signIn.handleCallback(QStringLiteral("corvanta-instagram://done?ticket=TK")));
    ASSERT_TRUE(testsupport::spinUntil([&] { return task.isFinished(); }));
    task.rethrow();
    EXPECT_EQ(ticket->ticket, QStringLiteral("TK"));
    const QString challenge = QUrlQuery(opener->opened.front()).queryItemValue(QStringLiteral("challenge"));
    EXPECT_EQ(InstagramOAuth(QUrl(), QString(), ticket->verifier).challenge(), challenge);
}

TEST(WebSignInTest, GivingUpAndCancellingEndTheWait) {
    auto opener = std::make_shared<CapturingOpener>();
    staffcore::InstagramSignIn signIn(QUrl(QStringLiteral("https://api.test")), QStringLiteral("quillet"), opener);
    auto given = testsupport::start(signIn.signIn());
    // cancel() fails the wait with WebAuthenticationError, while cancelling the token below ends
    // it with CancellationError instead.
    signIn.cancel();
    ASSERT_TRUE(testsupport::spinUntil([&] { return given.isFinished(); }));
    EXPECT_THROW(given.rethrow(), staffcore::WebAuthenticationError);

    // The same sign-in object starts again after the given-up sign-in has ended.
    platform::CancellationSource source;
    auto cancelled = testsupport::start(signIn.signIn(source.token()));
    source.cancel();
    ASSERT_TRUE(testsupport::spinUntil([&] { return cancelled.isFinished(); }));
    EXPECT_THROW(cancelled.rethrow(), platform::CancellationError);
}
