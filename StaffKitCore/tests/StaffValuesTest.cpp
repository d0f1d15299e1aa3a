// The staff session's small values and records, the beta server switch and the shared helpers.
#include "StaffKitCore/DemoVenue.h"
#include "StaffKitCore/GraphQLNodes.h"
#include "StaffKitCore/GraphQLRef.h"
#include "StaffKitCore/ManagedAudience.h"
#include "StaffKitCore/ManagementPlatform.h"
#include "StaffKitCore/NewestOnlyStream.h"
#include "StaffKitCore/OnboardingMatches.h"
#include "StaffKitCore/OnboardingPreview.h"
#include "StaffKitCore/StaffBeta.h"
#include "StaffKitCore/VenueDeviceSession.h"

#include "AudienceCore/CorvantaError.h"

#include "platform/testsupport/Run.h"

#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using corvanta::CorvantaEnvironment;
using staffcore::ManagementPlatform;
using testsupport::run;

namespace {
// Turns a DecodingError into an empty optional, so the tests can assert rejection with
// EXPECT_FALSE. Any other exception still propagates.
template<typename T>
std::optional<T> decoded(const QByteArray &text) {
    try {
        return json::decode<T>(text);
    } catch (const json::DecodingError &) {
        return std::nullopt;
    }
}
} // namespace

TEST(ManagementPlatformTest, EnvironmentsAndTrustedOrigins) {
    // Staging maps to next. Production and an unknown environment such as "qa" both map to
    // production.
    EXPECT_EQ(ManagementPlatform::forEnvironment(CorvantaEnvironment::staging()), ManagementPlatform::next());
    EXPECT_EQ(ManagementPlatform::forEnvironment(CorvantaEnvironment::production()), ManagementPlatform::production());
    EXPECT_EQ(ManagementPlatform::forEnvironment(CorvantaEnvironment(QStringLiteral("qa"))), ManagementPlatform::production());
    EXPECT_TRUE(ManagementPlatform::production().trustedCredentialOrigins().isEmpty());
    // Only next trusts other credential origins, namely the production base URL.
    EXPECT_EQ(ManagementPlatform::next().trustedCredentialOrigins(), QList<QUrl>{ManagementPlatform::production().baseURL});
    ManagementPlatform almostNext = ManagementPlatform::next();
    // Appending one character to this ID empties the trusted list. Trust therefore depends on this
    // field's exact value, not only on the base URL.
    almostNext.facebookLoginConfigurationID += QLatin1Char('0');
    EXPECT_TRUE(almostNext.trustedCredentialOrigins().isEmpty());
    // Only the lengths are checked here.
    EXPECT_EQ(ManagementPlatform::production().facebookAppID.size(), 15);
    EXPECT_EQ(ManagementPlatform::next().facebookLoginConfigurationID.size(), 16);
    EXPECT_EQ(ManagementPlatform::next().baseURL.scheme(), QStringLiteral("https"));
}

TEST(ManagedAudienceTest, RoundTripAndTheDemoTest) {
    const staffcore::ManagedAudience audience{QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("quillet-demo")};
    EXPECT_EQ(json::decode<staffcore::ManagedAudience>(json::write(audience.toJson())), audience);
    EXPECT_TRUE(audience.isDemo());
    // isDemo needs an exact match: a change of case, a leading or trailing space, or a mere prefix
    // each fail.
    for (const char *subdomain : {"Quillet-Demo", " quillet-demo", "quillet-demo ", "quillet"}) {
        EXPECT_FALSE((staffcore::ManagedAudience{QStringLiteral("a"), QStringLiteral("A"), QString::fromUtf8(subdomain)}.isDemo()))
            << subdomain;
    }
    // A missing subdomain fails to decode, and so does a numeric id.
    EXPECT_FALSE(decoded<staffcore::ManagedAudience>(R"({"id":"a","name":"A"})"));
    EXPECT_FALSE(decoded<staffcore::ManagedAudience>(R"({"id":1,"name":"A","subdomain":"s"})"));
}

TEST(VenueDeviceSessionTest, DecodingAndPermissions) {
    // An "expires_at" that is not a date is still accepted and kept as text. The extra key is
    // ignored, and the absent "venue_name" decodes as none.
    const QByteArray good = R"({"id":"d","venue_id":"v","permissions":["events"],"expires_at":"not a date",
        "audience":{"id":"a","name":"A","subdomain":"s"},"extra":1})";
    const auto session = decoded<staffcore::VenueDeviceSession>(good);
    ASSERT_TRUE(session);
    EXPECT_FALSE(session->venueName);
    EXPECT_EQ(session->expiresAt, QStringLiteral("not a date"));
    EXPECT_TRUE(session->permits(QStringLiteral("events")));
    EXPECT_FALSE(session->permits(QStringLiteral("door")));

    // An explicit null "venue_name" also decodes as none.
    EXPECT_EQ(decoded<staffcore::VenueDeviceSession>(QByteArray(good).replace(R"("extra":1)", R"("venue_name":null)"))->venueName,
              std::nullopt);
    EXPECT_FALSE(decoded<staffcore::VenueDeviceSession>(QByteArray(good).replace(R"("venue_id":"v",)", "")));
    // "permissions" must be an array; a single string fails.
    EXPECT_FALSE(decoded<staffcore::VenueDeviceSession>(QByteArray(good).replace(R"(["events"])", R"("events")")));
    // The first failing key, in the reading order, is the one reported.
    try {
        // Here "venue_id" has the wrong type and "permissions" is absent. The error names
        // "permissions", so permissions is read first. ADD_FAILURE catches a decode that wrongly
        // succeeds.
        json::decode<staffcore::VenueDeviceSession>(R"({"id":"d","venue_id":1})");
        ADD_FAILURE();
    } catch (const json::DecodingError &error) {
        EXPECT_TRUE(error.description().contains(QStringLiteral("permissions"))) << error.description().toStdString();
    }

    staffcore::VenueDeviceSession admin = *session;
    admin.permissions = {QStringLiteral("admin")};
    // The "admin" permission grants every check, even the empty one. An empty list grants nothing.
    EXPECT_TRUE(admin.permits(QStringLiteral("door")));
    EXPECT_TRUE(admin.permits(QString()));
    admin.permissions = {};
    EXPECT_FALSE(admin.permits(QStringLiteral("events")));
}

TEST(DemoVenueTest, DecodingAndEquality) {
    // A null venue is accepted, and so is a venue without a locale.
    const auto none = decoded<staffcore::DemoVenue>(R"({"audience":{"id":"d","name":"D","subdomain":"quillet-demo"},"venue":null})");
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->venue);
    const auto noLocale =
        decoded<staffcore::DemoVenue>(R"({"audience":{"id":"d","name":"D","subdomain":"quillet-demo"},"venue":{"id":"v","name":"V"}})");
    ASSERT_TRUE(noLocale);
    EXPECT_FALSE(noLocale->venue->locale);
    EXPECT_FALSE(decoded<staffcore::DemoVenue>(R"({"audience":{"id":"d","name":"D","subdomain":"x"},"venue":{"id":"v"}})"));
    const auto withLocale = decoded<staffcore::DemoVenue>(
        R"({"audience":{"id":"d","name":"D","subdomain":"quillet-demo"},"venue":{"id":"v","name":"V","locale":"en"}})");
    ASSERT_TRUE(withLocale);
    // The locale takes part in both equality and the hash.
    EXPECT_NE(*withLocale, *noLocale);
    EXPECT_NE(qHash(*withLocale), qHash(*noLocale));
    staffcore::DemoVenue bare = *none;
    EXPECT_EQ(bare, *none);
    EXPECT_EQ(staffcore::DemoVenue::audienceSubdomain(), QStringLiteral("quillet-demo"));
}

TEST(GraphQLListsTest, NodesAndRefs) {
    // An empty "nodes" list decodes. A missing or null "nodes" fails, and one bad element fails
    // the whole list.
    EXPECT_TRUE(decoded<staffcore::GraphQLNodes<staffcore::GraphQLRef>>(R"({"nodes":[],"totalCount":0})")->nodes.empty());
    EXPECT_FALSE(decoded<staffcore::GraphQLNodes<staffcore::GraphQLRef>>(R"({})"));
    EXPECT_FALSE(decoded<staffcore::GraphQLNodes<staffcore::GraphQLRef>>(R"({"nodes":null})"));
    EXPECT_FALSE(decoded<staffcore::GraphQLNodes<staffcore::GraphQLRef>>(R"({"nodes":[{"id":"a"},{"id":2}]})"));
    // "__typename" is ignored; only the string id decides the value.
    EXPECT_EQ(decoded<staffcore::GraphQLRef>(R"({"id":"a","__typename":"Venue"})"), staffcore::GraphQLRef{QStringLiteral("a")});
    EXPECT_FALSE(decoded<staffcore::GraphQLRef>(R"({"id":7})"));
}

TEST(NewestOnlyStreamTest, KeepsTheNewestUnreadAndEnds) {
    auto [stream, continuation] = staffcore::NewestOnlyStream<int>::make();
    // Two values are yielded before any read, and only the newer one, 2, is kept.
    continuation.yield(1);
    continuation.yield(2);
    EXPECT_EQ(run(stream.next()), 2);
    EXPECT_FALSE(stream.hasUnread());
    auto waiting = testsupport::start(stream.next());
    testsupport::settle();
    EXPECT_FALSE(waiting.isFinished());
    // A next() that is already waiting resumes on the following yield.
    continuation.yield(3);
    ASSERT_TRUE(testsupport::spinUntil([&] { return waiting.isFinished(); }));
    continuation.yield(4);
    continuation.finish();
    // After finish, yield refuses the value and returns false.
    EXPECT_FALSE(continuation.yield(5));
    EXPECT_EQ(run(stream.next()), 4); // yielded before the end: still delivered
    // Once the value from before the end is read, next() returns none.
    EXPECT_FALSE(run(stream.next()));

    auto [other, producer] = staffcore::NewestOnlyStream<int>::make();
    platform::CancellationSource source;
    // Cancelling a pending next() ends it with CancellationError. The stream stays usable: a later
    // yield reaches a fresh next().
    auto cancelled = testsupport::start(other.next(source.token()));
    source.cancel();
    ASSERT_TRUE(testsupport::spinUntil([&] { return cancelled.isFinished(); }));
    EXPECT_THROW(cancelled.rethrow(), platform::CancellationError);
    producer.yield(9);
    EXPECT_EQ(run(other.next()), 9);
}

// ---- invitations

TEST(OnboardingPreviewTest, DecodingAndTexts) {
    // The minimal preview has no optional fields. The app must be recognised ("quill" fails), and
    // "expires_at" is required.
    const QByteArray minimal = R"({"app":"quillet","access":"staff","status":"open","expires_at":"2030-01-01T00:00:00Z",
        "audience":{"id":"a","name":"Town","subdomain":"t"}})";
    const auto preview = decoded<staffcore::OnboardingPreview>(minimal);
    ASSERT_TRUE(preview);
    EXPECT_FALSE(preview->kind || preview->note || preview->invitedBy || preview->subject || preview->locale ||
                 preview->venue || preview->prefill);
    EXPECT_FALSE(decoded<staffcore::OnboardingPreview>(QByteArray(minimal).replace("quillet", "quill")));
    EXPECT_FALSE(decoded<staffcore::OnboardingPreview>(QByteArray(minimal).replace(R"("expires_at")", R"("expires")")));

    struct Case {
        const char *app;
        const char *kind;
        const char *access;
        const char *subject;
        QString headline;
        QString summary;
    };
    const QString staffText = QStringLiteral("Staff: the door, tonight's lineup and the venue's chat.");
    const QString performer = QStringLiteral("The performer's page, appearances and posts.");
    // Headline and summary come from the app, kind, access and subject. "new_listing" names the
    // audience ("Town"). Access matching is case-sensitive: "Owner" falls back to the staff texts.
    // On larkhaven, staff and manager share the performer summary, while owner has its own.
    for (const Case &c : std::vector<Case>{
             {"quillet", "new_listing", "owner", "Bar", QStringLiteral("add your venue to Town"),
              QStringLiteral("Owner: you manage the venue, its listing and who else can work it.")},
             {"larkhaven", "new_listing", "staff", nullptr, QStringLiteral("set up your performer page on Town"), performer},
             {"quillet", nullptr, "manager", nullptr, QStringLiteral("help manage the venue"),
              QStringLiteral("Manager: the venue's listing, events, door and team.")},
             {"quillet", nullptr, "owner", "Bar", QStringLiteral("set up Bar as its owner"),
              QStringLiteral("Owner: you manage the venue, its listing and who else can work it.")},
             {"quillet", nullptr, "Owner", "Bar", QStringLiteral("join the team at Bar"), staffText},
             {"larkhaven", nullptr, "staff", nullptr, QStringLiteral("manage the lineup\u2019s page"), performer},
             {"larkhaven", nullptr, "manager", "Ada", QStringLiteral("manage Ada\u2019s page"), performer},
             {"larkhaven", nullptr, "owner", "Ada", QStringLiteral("take over your page as Ada"),
              QStringLiteral("Your performer page, your appearances and your posts, and who else manages them.")}}) {
        QJsonObject o = QJsonDocument::fromJson(minimal).object();
        o.insert(QStringLiteral("app"), QString::fromUtf8(c.app));
        o.insert(QStringLiteral("access"), QString::fromUtf8(c.access));
        if (c.kind) {
            o.insert(QStringLiteral("kind"), QString::fromUtf8(c.kind));
        }
        if (c.subject) {
            // Every subject is written with type "Venue"; the headline uses only its name.
            o.insert(QStringLiteral("subject"), QJsonObject{{QStringLiteral("type"), QStringLiteral("Venue")},
                                                            {QStringLiteral("id"), QStringLiteral("s")},
                                                            {QStringLiteral("name"), QString::fromUtf8(c.subject)}});
        }
        const auto p = json::decode<staffcore::OnboardingPreview>(json::write(o));
        EXPECT_EQ(p.headline(), c.headline) << c.app << " " << c.access;
        EXPECT_EQ(p.accessSummary(), c.summary) << c.app << " " << c.access;
    }
}

TEST(OnboardingMatchesTest, DecodingAndListingBodies) {
    // An empty object decodes as empty matches. A place without an id fails, and a venue without
    // "owned" decodes as not owned.
    EXPECT_TRUE(decoded<staffcore::OnboardingMatches>("{}")->isEmpty());
    EXPECT_TRUE(decoded<staffcore::OnboardingMatches>(R"({"places":[],"venues":[],"people":[]})")->isEmpty());
    EXPECT_FALSE(decoded<staffcore::OnboardingMatches>(R"({"places":[{"name":"x"}]})"));
    EXPECT_FALSE(decoded<staffcore::OnboardingMatches>(R"({"venues":[{"id":"v"}]})")->venues->front().owned);

    using Choice = staffcore::OnboardingListingChoice;
    const staffcore::OnboardingMatches::Place linked{QStringLiteral("p1"), QStringLiteral("Bar"), QStringLiteral("Main St"),
                                                    QStringLiteral("venue-9")};
    const staffcore::OnboardingMatches::Place unnamed{QStringLiteral("p2"), std::nullopt, QStringLiteral("Main St"), std::nullopt};
    struct Case {
        Choice choice;
        QByteArray body;
        bool match;
    };
    // A place linked to a venue sends that venue's id as "match_id". An unlinked place sends a
    // listing with an empty name. An empty address is left out, while " " is kept. The byte
    // comparison is stable because QJsonObject keeps its keys sorted.
    for (const Case &c : std::vector<Case>{
             {Choice::existing(QStringLiteral("v-1"), QStringLiteral("Bar")), R"({"match_id":"v-1"})", true},
             {Choice::place(linked), R"({"match_id":"venue-9"})", true},
             {Choice::place(unnamed), R"({"listing":{"google_place_id":"p2","name":""}})", false},
             {Choice::typed(QStringLiteral("Bar"), QString()), R"({"listing":{"name":"Bar"}})", false},
             {Choice::typed(QStringLiteral("Bar"), QStringLiteral(" ")), R"({"listing":{"address":" ","name":"Bar"}})", false}}) {
        EXPECT_EQ(json::write(c.choice.body()), c.body);
        EXPECT_EQ(c.choice.isMatch(), c.match) << c.body.data();
    }
    // An existing choice made without a name has no name.
    EXPECT_FALSE(Choice::existing(QStringLiteral("v")).name());
}

// ---- the beta server switch

struct BetaCase {
    const char *name;
    // The server named by the build, or none for a plain build.
    std::optional<QString> bundle;
    // When false, the test passes no settings store at all.
    bool hasDefaults;
    // If set, it is stored with remember before resolving.
    std::optional<bool> allowed;
    // The raw text written under the beta settings key.
    std::optional<QString> stored;
    std::optional<staffcore::StaffBeta::Server> expected;
};

class StaffBetaTest : public ::testing::TestWithParam<BetaCase> {};

TEST_P(StaffBetaTest, ResolvesTheServer) {
    const BetaCase &c = GetParam();
    // A fresh temporary store for each case, so no case sees another's settings.
    QTemporaryDir dir;
    auto defaults = platform::SettingsStore::forPath(dir.filePath(QStringLiteral("shared.json")));
    if (c.allowed) {
        staffcore::StaffBeta::remember(*c.allowed, defaults);
    }
    if (c.stored) {
        defaults.set(staffcore::StaffBeta::defaultsKey(), *c.stored);
    }
    EXPECT_EQ(staffcore::StaffBeta::resolveServer(c.bundle, c.hasDefaults ? &defaults : nullptr), c.expected);
}

using Server = staffcore::StaffBeta::Server;
// A plain build needs the stored switch: without it, or with it off, there is no server, and with
// it on but nothing stored, Production. A build that names a server follows a readable stored
// choice even with the switch off. With "Next" stored, or with no store, it keeps its own server.
// "staging" names no server.
INSTANTIATE_TEST_SUITE_P(
    Builds, StaffBetaTest,
    ::testing::Values(
        BetaCase{"plainStoredNoSwitch", std::nullopt, true, std::nullopt, QStringLiteral("next"), std::nullopt},
        BetaCase{"plainSwitchNothingStored", std::nullopt, true, true, std::nullopt, Server::Production},
        BetaCase{"plainSwitchNext", std::nullopt, true, true, QStringLiteral("next"), Server::Next},
        BetaCase{"plainSwitchOff", std::nullopt, true, false, QStringLiteral("next"), std::nullopt},
        BetaCase{"plainNoDefaults", std::nullopt, false, std::nullopt, std::nullopt, std::nullopt},
        BetaCase{"betaFollowsTheStoredChoice", QStringLiteral("next"), true, false, QStringLiteral("production"), Server::Production},
        BetaCase{"betaWrongCaseStored", QStringLiteral("next"), true, std::nullopt, QStringLiteral("Next"), Server::Next},
        BetaCase{"betaNoDefaults", QStringLiteral("production"), false, std::nullopt, std::nullopt, Server::Production},
        BetaCase{"stagingIsNoServer", QStringLiteral("staging"), false, std::nullopt, std::nullopt, std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(StaffBetaValuesTest, ServersAndIcons) {
    using namespace staffcore::StaffBeta;
    // The list order is Next, then Production.
    EXPECT_EQ(allServers(), (QList<Server>{Server::Next, Server::Production}));
    EXPECT_EQ(serverFromRawValue(QStringLiteral("next")), Server::Next);
    EXPECT_FALSE(serverFromRawValue(QStringLiteral("Production")));
    EXPECT_EQ(title(Server::Next), QStringLiteral("Next"));
    EXPECT_EQ(environment(Server::Next), CorvantaEnvironment::staging());
    EXPECT_EQ(environment(Server::Production), CorvantaEnvironment::production());
    // With no server there is no icon. Next always gets its icon, and Production gets the beta
    // icon only when the flag is true.
    EXPECT_EQ(alternateIconName(std::nullopt, true), std::nullopt);
    EXPECT_EQ(alternateIconName(Server::Next, false), QStringLiteral("AppIconNext"));
    EXPECT_EQ(alternateIconName(Server::Production, true), QStringLiteral("AppIconBeta"));
    EXPECT_EQ(alternateIconName(Server::Production, false), std::nullopt);

    QTemporaryDir dir;
    auto defaults = platform::SettingsStore::forPath(dir.filePath(QStringLiteral("shared.json")));
    choose(Server::Next, defaults);
    // choose stores the raw value "next", and remember stores a boolean under its own key.
    EXPECT_EQ(defaults.string(QStringLiteral("StaffAPIServer")), QStringLiteral("next"));
    remember(true, defaults);
    EXPECT_EQ(defaults.boolean(QStringLiteral("StaffServerSwitchAllowed")), true);
}
