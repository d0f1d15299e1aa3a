/*
 * Drives VenueBansModel through a fake venue client whose fetch and unban calls stay pending until
 * the test resolves or fails them. It then checks the model's loading, error, empty-state, row and
 * unban-confirmation state, and the QML view bound to it. BansFixture builds one model per test,
 * and answer() resolves the pending fetch and settles queued work so the model's reaction is
 * visible. Row date text is checked through the model under a pinned locale, and directly through
 * banDateText and banDetailText with a fixed zone and locale.
 */
#include "StaffKitUI/VenueBansModel.h"

#include "KitTestSupport.h"

#include "AudienceCore/CorvantaError.h"
#include "platform/Completion.h"
#include "platform/testsupport/Run.h"

#include <QRegularExpression>
#include <QSignalSpy>

using namespace staffkitui;
using platform::Completion;
using platform::ui::testing::QmlHarness;

namespace {

// The user id is the ban id prefixed with "user-", and the ban time is fixed. expiresAt and avatar
// stay empty unless given.
VenueBan ban(const QString &id, const QString &name, std::optional<QString> expiresAt = std::nullopt,
             std::optional<QString> avatar = std::nullopt) {
    return VenueBan{id, {QStringLiteral("user-") + id, name, avatar}, QStringLiteral("2026-10-11T18:00:00Z"), expiresAt};
}

// A plain exception type whose message the model is expected to show verbatim as its error text.
class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The venue client's two operations, answered by the test when it chooses.
struct FakeVenueClient {
    // Counts chatBans calls, so a test can prove that an action did not trigger a reload.
    int fetches = 0;
    // User ids of unbans that completed, appended only after the pending unban resolves.
    QStringList unbanned;
    // Each fetch replaces this with a fresh completion, and the test resolves or fails the latest
    // one.
    std::optional<Completion<std::vector<VenueBan>>> pendingFetch;
    std::optional<Completion<void>> pendingUnban;
    // The token passed with the latest fetch, kept so a test can check that destroying the model
    // cancels it.
    platform::CancellationToken lastToken;

    VenueBansOperations operations() {
        VenueBansOperations ops;
        // The venue id argument is ignored. Every call hands the token on and waits on a new
        // pending completion.
        ops.chatBans = [this](QString, platform::CancellationToken token) -> QCoro::Task<std::vector<VenueBan>> {
            return fetch(this, token);
        };
        ops.unban = [this](QString, QString userId) -> QCoro::Task<void> { return unban(this, userId); };
        return ops;
    }

    // As a static function taking self, the coroutine frame holds its own copies of the pointer
    // and token instead of referring to the lambda's captures.
    static QCoro::Task<std::vector<VenueBan>> fetch(FakeVenueClient *self, platform::CancellationToken token) {
        ++self->fetches;
        self->lastToken = token;
        self->pendingFetch.emplace();
        // The test awaits a copy, so it keeps waiting on the same completion even after the
        // optional is reset or replaced, as one test does.
        auto waiting = *self->pendingFetch;
        co_return co_await waiting;
    }
    static QCoro::Task<void> unban(FakeVenueClient *self, QString userId) {
        self->pendingUnban.emplace();
        auto waiting = *self->pendingUnban;
        co_await waiting;
        // Reached only when the unban resolves; a failure throws out of the co_await first, so
        // nothing is recorded.
        self->unbanned.append(userId);
    }
};

// Each test gets a fresh client and a model for venue-1 with the venue name used in the expected
// strings. The last argument is true here; the bare-model test passes false and expects no Done
// button.
struct BansFixture : kittest::KitTest {
    FakeVenueClient client;
    std::unique_ptr<VenueBansModel> model;

    void SetUp() override {
        KitTest::SetUp();
        model = std::make_unique<VenueBansModel>(client.operations(), QStringLiteral("venue-1"),
                                                 QStringLiteral("The Lantern"), true);
    }
    // Fails the test if the model never called chatBans. settle() lets the model's continuation
    // run before the caller's checks.
    void answer(std::vector<VenueBan> bans) {
        ASSERT_TRUE(client.pendingFetch.has_value());
        client.pendingFetch->resolve(std::move(bans));
        testsupport::settle();
    }
};

} // namespace

// Until the first fetch returns, only the spinner shows, so an empty list is never shown as empty
// before it has arrived.
TEST_F(BansFixture, BeforeTheFirstAnswerOnlyTheSpinnerShows) {
    model->load();
    EXPECT_TRUE(model->showsSpinner());
    EXPECT_FALSE(model->showsEmptyState());
    EXPECT_FALSE(model->hasError());
    answer({});
    EXPECT_FALSE(model->showsSpinner());
    EXPECT_TRUE(model->showsEmptyState());
    EXPECT_EQ(model->emptyTitle(), QStringLiteral("Nobody is banned from The Lantern"));
    EXPECT_EQ(model->emptySymbol(), QStringLiteral("hand.raised"));
    EXPECT_EQ(model->emptyDescription(),
              QStringLiteral("Ban someone from a message in chat or a cover at the door. They show up here."));
    EXPECT_EQ(model->footer(), QStringLiteral("People banned from The Lantern can\u2019t see it, its events or its chat "
                                              "in the apps. The rest of the audience is unaffected."));
    EXPECT_EQ(model->title(), QStringLiteral("Banned"));
}

TEST_F(BansFixture, AFailedFirstLoadShowsTheErrorAndNoEmptyState) {
    model->load();
    // A failed first fetch still marks the model loaded, which turns the spinner off, while the
    // error keeps the empty state hidden.
    client.pendingFetch->fail(Failure("You can\u2019t manage this venue."));
    testsupport::settle();
    EXPECT_TRUE(model->isLoaded());
    EXPECT_FALSE(model->showsSpinner());
    EXPECT_TRUE(model->hasError());
    EXPECT_EQ(model->error(), QStringLiteral("You can\u2019t manage this venue."));
    EXPECT_FALSE(model->showsEmptyState());

    // The error stays until a later load succeeds; the rows of a failed reload stay too.
    model->load();
    // A successful reload clears the earlier error.
    answer({ban(QStringLiteral("b1"), QStringLiteral("Ada"))});
    EXPECT_FALSE(model->hasError());
    // This reload fails, so the one row from the previous answer must survive alongside the new
    // error.
    model->load();
    client.pendingFetch->fail(Failure("offline"));
    testsupport::settle();
    EXPECT_EQ(model->bans().size(), 1u);
    EXPECT_EQ(model->error(), QStringLiteral("offline"));
}

TEST_F(BansFixture, ACancelledLoadSetsNoError) {
    model->load();
    // A plain cancellation counts as finished loading, but not as an error.
    client.pendingFetch->fail(platform::CancellationError());
    testsupport::settle();
    EXPECT_TRUE(model->isLoaded());
    EXPECT_FALSE(model->hasError());

    // A transfer cancelled under the venue client comes back wrapped in the platform's error: it is
    // still no error to show.
    model->load();
    // A network error wrapping a cancelled URL transfer must also be recognised as a cancellation.
    client.pendingFetch->fail(corvanta::CorvantaError::network(platform::UrlError(platform::UrlError::Cancelled)));
    testsupport::settle();
    EXPECT_TRUE(model->isLoaded());
    EXPECT_FALSE(model->hasError());

    // Leaving the page cancels the load it started.
    model->load();
    auto token = client.lastToken;
    // Destroying the model must cancel its in-flight fetch. Resolving the completion afterwards
    // exercises a result that arrives after the model is gone.
    model.reset();
    EXPECT_TRUE(token.isCancelled());
    client.pendingFetch->resolve({});
    testsupport::settle();
}

TEST_F(BansFixture, RowsShowNameDatesAndTheAutomaticBadge) {
    model->load();
    // The second ban has an expiry and an avatar string that is not a URL. The expiry makes the
    // row automatic, and the unusable avatar yields an empty URL.
    answer({ban(QStringLiteral("b1"), QStringLiteral("Ada"), std::nullopt, QStringLiteral("https://img.example/a.png")),
            ban(QStringLiteral("b2"), QStringLiteral("Bo"), QStringLiteral("2026-10-18T18:00:00.000Z"),
                QStringLiteral("not a url at all ::"))});
    auto *rows = model->rows();
    ASSERT_EQ(rows->rowCount(), 2);
    const auto first = rows->index(0);
    const auto second = rows->index(1);
    EXPECT_EQ(rows->data(first, VenueBanRows::NameRole).toString(), QStringLiteral("Ada"));
    EXPECT_FALSE(rows->data(first, VenueBanRows::AutomaticRole).toBool());
    // The detail text starts with "Banned" and gains an "until" part, joined by a middle dot, only
    // when an expiry exists.
    EXPECT_TRUE(rows->data(first, VenueBanRows::DetailRole).toString().startsWith(QStringLiteral("Banned ")));
    EXPECT_FALSE(rows->data(first, VenueBanRows::DetailRole).toString().contains(QStringLiteral("until")));
    EXPECT_EQ(rows->data(first, VenueBanRows::AvatarUrlRole).toUrl(), QUrl(QStringLiteral("https://img.example/a.png")));
    EXPECT_TRUE(rows->data(second, VenueBanRows::AutomaticRole).toBool());
    EXPECT_TRUE(rows->data(second, VenueBanRows::DetailRole).toString().contains(QStringLiteral(" \u00B7 until ")));
    EXPECT_TRUE(rows->data(second, VenueBanRows::AvatarUrlRole).toUrl().isEmpty());
}

// A row's times keep their day period on their line: in US English ICU's narrow no-break space,
// never an ordinary space that lets "PM" wrap onto a line of its own, stands before it. The rows
// read the user's locale (pinned here) and zone (the machine's: only the shape is checked).
TEST_F(BansFixture, RowTimesKeepTheirDayPeriodOnTheirLine) {
    // Restores the previous default locale on scope exit, even when an assertion returns early.
    struct PinnedLocale {
        QLocale previous;
        PinnedLocale() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }
        ~PinnedLocale() { QLocale::setDefault(previous); }
    } pinned;
    model->load();
    answer({ban(QStringLiteral("b1"), QStringLiteral("Ada"), QStringLiteral("2026-10-18T18:00:00.000Z"))});
    const QString detail = model->rows()->data(model->rows()->index(0), VenueBanRows::DetailRole).toString();
    // Each day field allows two values because the machine's zone can move these evening UTC times
    // across midnight.
    static const QRegularExpression shape(QStringLiteral(
        "^Banned Oct 1[12], 2026, \\d{1,2}:\\d{2}\u202F[AP]M \u00B7 until Oct 1[89], 2026, \\d{1,2}:\\d{2}\u202F[AP]M$"));
    EXPECT_TRUE(shape.match(detail).hasMatch()) << detail.toStdString();
}

TEST(BanDates, ReadAsIso8601WithOrWithoutFractionsElseShownAsReceived) {
    const QLocale us(QStringLiteral("en_US"));
    const QTimeZone utc = QTimeZone::utc();
    struct Case {
        const char *text;
        const char *shown;
    };
    // With a UTC zone, Z, fractional seconds and a +02:00 offset all show the same instant. Text
    // that does not parse comes back as received.
    const Case cases[] = {
        {"2026-10-11T18:05:00Z", "Oct 11, 2026, 6:05\u202FPM"},
        {"2026-10-11T18:05:00.250Z", "Oct 11, 2026, 6:05\u202FPM"},
        {"2026-10-11T20:05:00+02:00", "Oct 11, 2026, 6:05\u202FPM"},
        {"last tuesday", "last tuesday"},
        {"", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(banDateText(QString::fromLatin1(c.text), utc, us), QString::fromUtf8(c.shown)) << c.text;
    }
    VenueBan automatic = ban(QStringLiteral("b"), QStringLiteral("Cy"), QStringLiteral("soon"));
    // The unparseable expiry appears verbatim after "until", while the ban time is still
    // formatted.
    EXPECT_EQ(banDetailText(automatic, utc, us), QStringLiteral("Banned Oct 11, 2026, 6:00\u202FPM \u00B7 until soon"));
}

TEST_F(BansFixture, UnbanAsksFirstThenRemovesTheRowAndAnnouncesOnce) {
    QSignalSpy announced(model.get(), &VenueBansModel::announce);
    model->load();
    answer({ban(QStringLiteral("b1"), QStringLiteral("Ada")), ban(QStringLiteral("b2"), QStringLiteral("Bo")),
            ban(QStringLiteral("b3"), QStringLiteral("Cy"))});

    // requestUnban only opens the confirmation; nothing reaches the client until confirmUnban.
    model->requestUnban(QStringLiteral("b2"));
    EXPECT_TRUE(model->isConfirming());
    EXPECT_EQ(model->confirmationTitle(), QStringLiteral("Unban Bo from The Lantern?"));
    EXPECT_EQ(model->confirmationMessage(), QStringLiteral("They\u2019ll see the venue, its events and its chat again."));
    // Cancelling clears the pending confirmation, including its title.
    model->cancelUnban();
    EXPECT_FALSE(model->isConfirming());
    EXPECT_TRUE(model->confirmationTitle().isEmpty());

    model->requestUnban(QStringLiteral("b2"));
    // Confirming closes the dialog and marks the model busy, and being busy also shows the
    // spinner.
    model->confirmUnban();
    EXPECT_FALSE(model->isConfirming());
    EXPECT_TRUE(model->isBusy());
    EXPECT_TRUE(model->showsSpinner());
    // While one unban runs, every other is ignored.
    model->requestUnban(QStringLiteral("b3"));
    EXPECT_FALSE(model->isConfirming());
    // No confirmation is open at this point, so this starts nothing.
    model->confirmUnban();

    // Resolving the unban removes only the b2 row and keeps the order of the rest. It announces
    // once and does not refetch: fetches stays 1.
    client.pendingUnban->resolve();
    testsupport::settle();
    EXPECT_FALSE(model->isBusy());
    EXPECT_EQ(client.unbanned, QStringList{QStringLiteral("user-b2")});
    ASSERT_EQ(model->bans().size(), 2u);
    EXPECT_EQ(model->bans()[0].id, QStringLiteral("b1"));
    EXPECT_EQ(model->bans()[1].id, QStringLiteral("b3"));
    ASSERT_EQ(announced.count(), 1);
    EXPECT_EQ(announced[0][0].toString(), QStringLiteral("Bo can see The Lantern and its chat again."));
    EXPECT_EQ(client.fetches, 1);
}

TEST_F(BansFixture, ASecondConfirmationWhileOneUnbanRunsIsIgnored) {
    model->load();
    answer({ban(QStringLiteral("b1"), QStringLiteral("Ada")), ban(QStringLiteral("b2"), QStringLiteral("Bo"))});
    // Both confirmations were asked for before the first unban started (a dialog left open).
    model->requestUnban(QStringLiteral("b1"));
    model->confirmUnban();
    // Keeps the first unban's completion and clears the optional, so any second unban call would
    // show up as a new pending value.
    auto first = *client.pendingUnban;
    client.pendingUnban.reset();
    model->requestUnban(QStringLiteral("b2")); // ignored: busy
    model->confirmUnban();
    // No second unban reached the client.
    EXPECT_FALSE(client.pendingUnban.has_value());
    first.resolve();
    testsupport::settle();
    EXPECT_EQ(client.unbanned, QStringList{QStringLiteral("user-b1")});
    EXPECT_EQ(model->bans().size(), 1u);
}

TEST_F(BansFixture, AFailedUnbanKeepsTheRowAndShowsWhy) {
    QSignalSpy announced(model.get(), &VenueBansModel::announce);
    model->load();
    answer({ban(QStringLiteral("b1"), QStringLiteral("Ada"))});
    model->requestUnban(QStringLiteral("b1"));
    model->confirmUnban();
    // A failed unban keeps the row and clears busy. The failure message becomes the error, and
    // nothing is announced.
    client.pendingUnban->fail(Failure("That isn\u2019t available."));
    testsupport::settle();
    EXPECT_FALSE(model->isBusy());
    EXPECT_EQ(model->bans().size(), 1u);
    EXPECT_EQ(model->error(), QStringLiteral("That isn\u2019t available."));
    EXPECT_EQ(announced.count(), 0);
}

TEST_F(BansFixture, TheViewFollowsTheModel) {
    // The default locale is stored here so it can be put back at the end of the test.
    const QLocale before;
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    QmlHarness harness(QSize(640, 560));
    // Loading the view with this model starts the first fetch, which is still pending, so the
    // spinner shows.
    auto *view = harness.load(QStringLiteral("Corvanta.StaffKitUI"), QStringLiteral("VenueBansView"),
                              {{QStringLiteral("bansModel"), QVariant::fromValue(model.get())}}, true);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(client.fetches, 1);
    EXPECT_TRUE(harness.isVisible(QStringLiteral("bansSpinner")));
    EXPECT_FALSE(harness.isVisible(QStringLiteral("bansEmptyState")));
    EXPECT_TRUE(harness.isVisible(QStringLiteral("doneButton")));
    EXPECT_EQ(harness.text(QStringLiteral("bansTitle")), QStringLiteral("Banned"));

    answer({ban(QStringLiteral("b1"), QStringLiteral("Ada")),
            ban(QStringLiteral("b2"), QStringLiteral("Bo"), QStringLiteral("2026-10-18T18:00:00Z"))});
    harness.settle();
    EXPECT_FALSE(harness.isVisible(QStringLiteral("bansSpinner")));
    EXPECT_EQ(harness.findAll(QStringLiteral("banRow")).size(), 2);
    const auto badges = harness.findAll(QStringLiteral("automaticBadge"));
    ASSERT_EQ(badges.size(), 2);
    // Exactly one badge is visible, because only the ban with an expiry is automatic.
    EXPECT_EQ(badges[0]->isVisible() + badges[1]->isVisible(), 1);
    EXPECT_TRUE(harness.text(QStringLiteral("bansFooter")).startsWith(QStringLiteral("People banned from The Lantern")));
    harness.saveScreenshot(QStringLiteral("venue-bans.png"));

    QSignalSpy dismissed(model.get(), &VenueBansModel::dismissRequested);
    // Clicking Done must emit dismissRequested exactly once.
    QMetaObject::invokeMethod(harness.find(QStringLiteral("doneButton")), "clicked");
    EXPECT_EQ(dismissed.count(), 1);

    model->requestUnban(QStringLiteral("b1"));
    harness.settle();
    EXPECT_EQ(harness.text(QStringLiteral("unbanDialogTitle")), QStringLiteral("Unban Ada from The Lantern?"));
    EXPECT_TRUE(harness.isVisible(QStringLiteral("unbanDialogTitle")));
    harness.saveScreenshot(QStringLiteral("venue-bans-confirm.png"));
    // While the unban is pending, every row's unban button is disabled.
    model->confirmUnban();
    harness.settle();
    for (auto *button : harness.findAll(QStringLiteral("unbanButton"))) {
        EXPECT_FALSE(button->isEnabled());
    }
    client.pendingUnban->resolve();
    harness.settle();
    EXPECT_EQ(harness.findAll(QStringLiteral("banRow")).size(), 1);
    QLocale::setDefault(before);
}

TEST_F(BansFixture, WithoutDoneTheToolbarIsEmptyAndAnEmptyVenueSaysSo) {
    // false leaves the toolbar without a Done button.
    auto bare = std::make_unique<VenueBansModel>(client.operations(), QStringLiteral("v"), QStringLiteral("Hall"), false);
    QmlHarness harness(QSize(480, 400));
    // Loading the view starts the fetch that answer() resolves with no bans.
    harness.load(QStringLiteral("Corvanta.StaffKitUI"), QStringLiteral("VenueBansView"),
                 {{QStringLiteral("bansModel"), QVariant::fromValue(bare.get())}}, true);
    answer({});
    harness.settle();
    EXPECT_FALSE(harness.isVisible(QStringLiteral("doneButton")));
    EXPECT_TRUE(harness.isVisible(QStringLiteral("bansEmptyState")));
    EXPECT_EQ(harness.text(QStringLiteral("bansEmptyTitle")), QStringLiteral("Nobody is banned from Hall"));
    EXPECT_FALSE(harness.isVisible(QStringLiteral("bansSpinner")));
}
