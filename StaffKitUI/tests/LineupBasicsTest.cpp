/*
 * Checks the lineup helpers and the entry avatar model: role labels and symbols, whether an entry
 * is on or done at a given instant, the labels for timing choices, the timing phrase shown for an
 * entry, and how avatars are picked and labelled. The instant, zone and locale are fixed, so every
 * expected text is deterministic. Entries are built empty and only the fields a case is about are
 * set.
 */
#include "StaffKitUI/EntryAvatarsModel.h"
#include "StaffKitUI/LineupBasics.h"

#include "KitTestSupport.h"
#include "platform/ui/SymbolCatalog.h"

#include <QVariantMap>

using namespace staffkitui;
using Entry = LineupEntry;

namespace {

using kittest::newYork;
using kittest::us;
// 22:00 in New York.
const QDateTime lineupNow(QDate(2026, 10, 12), QTime(2, 0), Qt::UTC);

// An ISO 8601 text `minutes` from lineupNow.
QString at(int minutes, bool fraction = false) {
    // Gives the text with a zero or an absent fraction. For example, at(-10) is
    // "2026-10-12T01:50:00Z" and at(-10, true) is "2026-10-12T01:50:00.000Z", so both forms must
    // be readable.
    return lineupNow.addSecs(minutes * 60).toString(fraction ? Qt::ISODateWithMs : Qt::ISODate);
}

} // namespace

TEST(LineupBasics, RolesHaveTheirNamesAndSymbols) {
    struct Case {
        Entry::Kind kind;
        std::optional<QString> role;
        const char *label;
        const char *symbol;
    };
    // Role texts other than the listed ones keep their words as a title-cased label ("SOUND TECH"
    // gives "Sound Tech") and fall back to the sparkles symbol. An act with no role reads "On". An
    // intermission ignores any role.
    const Case cases[] = {
        {Entry::Kind::Act, QStringLiteral("HOST"), "Host", "sparkles"},
        {Entry::Kind::Act, QStringLiteral("DJ"), "DJ", "headphones"},
        {Entry::Kind::Act, QStringLiteral("PERFORMER"), "Performer", "theatermasks"},
        {Entry::Kind::Act, QStringLiteral("MC"), "MC", "music.mic"},
        {Entry::Kind::Act, QStringLiteral("SINGER"), "Singer", "music.mic"},
        {Entry::Kind::Act, QStringLiteral("BARTENDER"), "Bartender", "sparkles"},
        {Entry::Kind::Act, QStringLiteral("SOUND TECH"), "Sound Tech", "sparkles"},
        {Entry::Kind::Act, std::nullopt, "On", "sparkles"},
        {Entry::Kind::Intermission, QStringLiteral("DJ"), "Intermission", "cup.and.saucer"},
        {Entry::Kind::Intermission, std::nullopt, "Intermission", "cup.and.saucer"},
    };
    for (const auto &c : cases) {
        Entry e;
        e.kind = c.kind;
        if (c.role) {
            e.role = Entry::Role{*c.role};
        }
        EXPECT_EQ(LineupBasics::roleLabel(e), QString::fromLatin1(c.label)) << c.label;
        EXPECT_EQ(LineupBasics::symbolName(e), QString::fromLatin1(c.symbol)) << c.label;
        // Each symbol name must exist in the platform's symbol catalog, or the view would have
        // nothing to draw.
        EXPECT_TRUE(platform::ui::SymbolCatalog::contains(LineupBasics::symbolName(e))) << c.symbol;
    }
}

TEST(LineupBasics, OnNowAndDone) {
    struct Case {
        const char *what;
        std::optional<Entry::Status> status;
        std::optional<QString> startsAt, endsAt;
        bool on, done;
    };
    // A set status wins over the times. Without a status, an entry is on once its start is at or
    // before lineupNow and its end is absent or later. An end exactly at lineupNow already counts
    // as done. A past end with no start is done. Unreadable texts act as if absent, so that last
    // case is neither on nor done.
    const Case cases[] = {
        {"upcoming by status although under way by time", Entry::Status::Upcoming, at(-10), at(10), false, false},
        {"on by status before its start", Entry::Status::On, at(30), std::nullopt, true, false},
        {"done by status before its end", Entry::Status::Done, at(-30), at(30), false, true},
        {"started, no end", std::nullopt, at(-10), std::nullopt, true, false},
        {"started, ends later", std::nullopt, at(-10, true), at(10, true), true, false},
        {"started, ends exactly lineupNow", std::nullopt, at(-10), at(0), false, true},
        {"not started yet", std::nullopt, at(5), at(60), false, false},
        {"no start at all", std::nullopt, std::nullopt, at(-5), false, true},
        {"unreadable dates count as absent", std::nullopt, QStringLiteral("tonight"), QStringLiteral("later"), false, false},
    };
    for (const auto &c : cases) {
        Entry e;
        e.status = c.status;
        e.startsAt = c.startsAt;
        e.endsAt = c.endsAt;
        EXPECT_EQ(LineupBasics::isOn(e, lineupNow), c.on) << c.what;
        EXPECT_EQ(LineupBasics::isDone(e, lineupNow), c.done) << c.what;
    }
}

TEST(LineupBasics, TimingChoiceLabels) {
    EXPECT_EQ(LineupBasics::startTimingLabel(Entry::StartTiming::Hard), QStringLiteral("At a set time"));
    EXPECT_EQ(LineupBasics::startTimingLabel(Entry::StartTiming::Soft), QStringLiteral("Around a time"));
    EXPECT_EQ(LineupBasics::startTimingLabel(Entry::StartTiming::None), QStringLiteral("When advanced to"));
    EXPECT_EQ(LineupBasics::endTimingLabel(Entry::EndTiming::Time), QStringLiteral("At a time"));
    EXPECT_EQ(LineupBasics::endTimingLabel(Entry::EndTiming::Close), QStringLiteral("At close"));
    EXPECT_EQ(LineupBasics::endTimingLabel(Entry::EndTiming::Advance), QStringLiteral("When advanced"));
}

TEST(LineupBasics, TimingPhrase) {
    // 21:00 and 22:30 New York time.
    const QString nine = QStringLiteral("2026-10-12T01:00:00Z");
    const QString halfPastTen = QStringLiteral("2026-10-12T02:30:00.000Z");
    const QString tenPastNine = QStringLiteral("2026-10-12T01:10:00Z");
    struct Case {
        const char *what;
        Entry::StartTiming start;
        Entry::EndTiming end;
        std::optional<QString> startsAt, endsAt, wentOnAt;
        std::optional<Entry::Status> status;
        const char *phrase;
    };
    // Times are shown in New York, which is UTC−4 in October, so 01:00Z reads as 9:00 PM. In en_US
    // the time is joined to PM by U+202F and ranges use U+2013. A hard start shows its range, and
    // an Advance end or an unreadable end drops the end part. An unreadable hard start gives an
    // empty phrase. Soft and None starts switch to the went-on time once it is set: "On since"
    // while the status is On, and the bare time once it is Done.
    const Case cases[] = {
        {"hard start until close", Entry::StartTiming::Hard, Entry::EndTiming::Close, nine, std::nullopt, std::nullopt,
         std::nullopt, "9:00\u202FPM \u2013 close"},
        {"hard start until a time", Entry::StartTiming::Hard, Entry::EndTiming::Time, nine, halfPastTen, std::nullopt,
         std::nullopt, "9:00\u202FPM \u2013 10:30\u202FPM"},
        {"hard start until advanced", Entry::StartTiming::Hard, Entry::EndTiming::Advance, nine, halfPastTen,
         std::nullopt, std::nullopt, "9:00\u202FPM"},
        {"hard start with an unreadable end time", Entry::StartTiming::Hard, Entry::EndTiming::Time, nine,
         QStringLiteral("soon"), std::nullopt, std::nullopt, "9:00\u202FPM"},
        {"hard start without a readable start", Entry::StartTiming::Hard, Entry::EndTiming::Close,
         QStringLiteral("nine"), std::nullopt, std::nullopt, std::nullopt, ""},
        {"in order until a time, not gone on", Entry::StartTiming::None, Entry::EndTiming::Time, std::nullopt,
         halfPastTen, std::nullopt, std::nullopt, "In order, until 10:30\u202FPM"},
        {"in order until close", Entry::StartTiming::None, Entry::EndTiming::Close, std::nullopt, std::nullopt,
         std::nullopt, std::nullopt, "In order, until close"},
        {"in order until advanced", Entry::StartTiming::None, Entry::EndTiming::Advance, std::nullopt, halfPastTen,
         std::nullopt, std::nullopt, "In order"},
        {"soft, gone on and on lineupNow", Entry::StartTiming::Soft, Entry::EndTiming::Advance, nine, std::nullopt,
         tenPastNine, Entry::Status::On, "On since 9:10\u202FPM"},
        {"soft, gone on and done", Entry::StartTiming::Soft, Entry::EndTiming::Advance, nine, std::nullopt, tenPastNine,
         Entry::Status::Done, "9:10\u202FPM"},
        {"none, gone on and on lineupNow", Entry::StartTiming::None, Entry::EndTiming::Close, std::nullopt, std::nullopt,
         tenPastNine, Entry::Status::On, "On since 9:10\u202FPM"},
        {"soft, not gone on", Entry::StartTiming::Soft, Entry::EndTiming::Close, nine, std::nullopt, std::nullopt,
         std::nullopt, "Around 9:00\u202FPM"},
        {"soft without a start", Entry::StartTiming::Soft, Entry::EndTiming::Close, std::nullopt, std::nullopt,
         std::nullopt, std::nullopt, "In order"},
    };
    for (const auto &c : cases) {
        Entry e;
        e.startTiming = c.start;
        e.endTiming = c.end;
        e.startsAt = c.startsAt;
        e.endsAt = c.endsAt;
        e.wentOnAt = c.wentOnAt;
        e.status = c.status;
        EXPECT_EQ(LineupBasics::timingPhrase(e, newYork, lineupNow, us), QString::fromUtf8(c.phrase)) << c.what;
    }
}

TEST(EntryAvatars, ShowsUpToThreePeopleRingedOnlyWhenThereAreSeveral) {
    using Person = LineupEntry::Person;
    Entry e;
    e.role = Entry::Role::dj;
    for (int i = 0; i < 5; ++i) {
        // Five people go in, but only three come out. Person 1 loses its name and should show as
        // "Guest". Person 2's URL contains spaces and should come out with an empty URL.
        e.people.push_back(Person{QString::number(i), QStringLiteral("P%1").arg(i), QStringLiteral("https://img.example/%1.png").arg(i)});
    }
    e.people[1].name.reset();
    e.people[2].avatarUrl = QStringLiteral("http://exa mple.com/not a url");
    EntryAvatarsModel model;
    model.setEntry(e);
    ASSERT_EQ(model.avatars().size(), 3);
    EXPECT_TRUE(model.hasPeople());
    EXPECT_DOUBLE_EQ(model.ringWidth(), 2.0);
    const auto first = model.avatars()[0].toMap();
    EXPECT_EQ(first.value(QStringLiteral("name")).toString(), QStringLiteral("P0"));
    EXPECT_EQ(first.value(QStringLiteral("url")).toUrl(), QUrl(QStringLiteral("https://img.example/0.png")));
    EXPECT_EQ(model.avatars()[1].toMap().value(QStringLiteral("name")).toString(), QStringLiteral("Guest"));
    EXPECT_TRUE(model.avatars()[2].toMap().value(QStringLiteral("url")).toUrl().isEmpty());

    // The same model is reused, so setEntry must replace the earlier avatars. With a single person
    // the ring width drops from 2 to 0.
    e.people.resize(1);
    model.setEntry(e);
    EXPECT_EQ(model.avatars().size(), 1);
    EXPECT_DOUBLE_EQ(model.ringWidth(), 0.0);

    e.people.clear();
    e.kind = Entry::Kind::Intermission;
    model.setEntry(e);
    EXPECT_FALSE(model.hasPeople());
    EXPECT_EQ(model.placeholderSymbol(), QStringLiteral("cup.and.saucer"));
}
