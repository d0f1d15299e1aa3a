/*
 * Tests the readers that turn a venue night's JSON answers into VenueNight,
 * VenueCoverSettings::Charge, KaraokeSignups and LineupAdvance values, and how LineupPlace maps
 * instants to venue nights. Decoding cases parse JSON text with value() and expect either
 * particular fields or a json::DecodingError. The LineupPlace cases use two fixed zones and show
 * that a night runs from 06:00 on the local wall clock to 06:00 the next day, so early-morning
 * hours belong to the night before. They also show that an unreadable event start falls back to
 * "tonight", which is taken from a given value or derived from the current time.
 */
#include "StaffKitServices/KaraokeSignups.h"
#include "StaffKitServices/LineupChanges.h"
#include "StaffKitServices/LineupPlace.h"
#include "StaffKitServices/VenueNight.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <functional>

using staffkit::KaraokeSignups;
using staffkit::LineupAdvance;
using staffkit::LineupPlace;
using staffkit::VenueAppearance;
using staffkit::VenueCoverNight;
using staffkit::VenueCoverSettings;
using staffkit::VenueNight;

namespace {

// Parses JSON text into the json::Value that the fromJson readers under test take.
json::Value value(const char *text) {
    return json::Value::parse(QByteArray(text));
}

// Collects appearance ids in their order, duplicates included, so running orders and lineups can
// be compared as lists.
QStringList ids(const std::vector<VenueAppearance> &entries) {
    QStringList out;
    for (const auto &entry : entries) {
        out << entry.id;
    }
    return out;
}

// Two fixed zones: Chicago for night-boundary cases and New York for the daylight-saving cases.
const QTimeZone chicago("America/Chicago");
const QTimeZone venueZone("America/New_York");

} // namespace

TEST(VenueNightTest, ChargeSelectionAndReading) {
    // selection() is the field list requested for a charge. The money fields nest cents and
    // currency.
    EXPECT_EQ(VenueCoverSettings::Charge::selection(),
              QStringLiteral("amount { cents currency } total { cents currency } payable night from until override"));
    // A null "from" and an absent "override" both read as nullopt, while amount, total and payable
    // are required.
    const auto charge = VenueCoverSettings::Charge::fromJson(value(
        R"({"amount":{"cents":1000,"currency":"USD"},"total":{"cents":1100,"currency":"USD"},"payable":true,"night":"2026-12-18","from":null})"));
    EXPECT_EQ(charge.amount, staffkit::Money(1000, QStringLiteral("USD")));
    EXPECT_EQ(charge.total.cents, 1100);
    EXPECT_TRUE(charge.payable);
    EXPECT_EQ(charge.night, QStringLiteral("2026-12-18"));
    EXPECT_EQ(charge.from, std::nullopt);
    EXPECT_EQ(charge.override, std::nullopt);
    // A missing amount, a string "true" for payable, and money without its currency each throw.
    for (const char *broken : {R"({"total":{"cents":1,"currency":"USD"},"payable":true})",
                               R"({"amount":{"cents":1,"currency":"USD"},"total":{"cents":1,"currency":"USD"},"payable":"true"})",
                               R"({"amount":{"cents":1},"total":{"cents":1,"currency":"USD"},"payable":true})"}) {
        SCOPED_TRACE(broken);
        EXPECT_THROW(VenueCoverSettings::Charge::fromJson(value(broken)), json::DecodingError);
    }
}

// What each night answer gives, from the whole night down to a missing key.
TEST(VenueNightTest, ReadingTable) {
    using Check = std::function<void(const VenueNight &)>;
    struct Case {
        const char *name;
        const char *json;
        // Cases whose check is empty must make fromJson throw; the others must read and then pass
        // their check.
        Check check; // empty: the night fails to read
    };
    // Missing or null tickets and people read as an empty night. Once a cover object is present
    // its nights list becomes required, and once people is present, lineup and onNow with their
    // nodes become required.
    const std::vector<Case> cases = {
        {"no tickets, no people", R"({})", [](const VenueNight &n) {
             EXPECT_EQ(n.cover(), std::nullopt);
             EXPECT_EQ(n.coverCharge(), std::nullopt);
             EXPECT_TRUE(n.coverNights().empty());
             EXPECT_TRUE(n.lineup().empty());
             EXPECT_TRUE(n.onNow().empty());
             EXPECT_TRUE(n.runningOrder().empty());
             EXPECT_EQ(n.onStage(), std::nullopt);
             EXPECT_EQ(n.upNext(), std::nullopt);
         }},
        {"null tickets and people", R"({"tickets":null,"people":null})", [](const VenueNight &n) {
             EXPECT_EQ(n.cover(), std::nullopt);
             EXPECT_TRUE(n.lineup().empty());
         }},
        {"tickets without cover", R"({"tickets":{"cover":null}})", [](const VenueNight &n) {
             EXPECT_EQ(n.cover(), std::nullopt);
             EXPECT_TRUE(n.coverNights().empty());
         }},
        {"cover without nights", R"({"tickets":{"cover":{"charge":null}}})", {}},
        {"cover with null nights", R"({"tickets":{"cover":{"nights":null}}})", {}},
        {"empty nights: no charged night", R"({"tickets":{"cover":{"nights":[]}}})", [](const VenueNight &n) {
             EXPECT_TRUE(n.coverNights().empty());
             EXPECT_EQ(n.coverNight(), std::nullopt);
         }},
        {"a cover night without its date", R"({"tickets":{"cover":{"nights":[{"coverCents":500}]}}})", {}},
        {"null running order: the lineup stands in",
         R"({"people":{"lineup":{"nodes":[{"id":"a"},{"id":"b"}]},"onNow":{"nodes":[]},"runningOrder":null}})",
         [](const VenueNight &n) { EXPECT_EQ(ids(n.runningOrder()), (QStringList{"a", "b"})); }},
        {"missing running order: the lineup stands in",
         R"({"people":{"lineup":{"nodes":[{"id":"a"}]},"onNow":{"nodes":[]}}})",
         [](const VenueNight &n) { EXPECT_EQ(ids(n.runningOrder()), (QStringList{"a"})); }},
        {"empty running order stays empty",
         R"({"people":{"lineup":{"nodes":[{"id":"a"}]},"onNow":{"nodes":[]},"runningOrder":{"nodes":[]}}})",
         [](const VenueNight &n) {
             EXPECT_TRUE(n.runningOrder().empty());
             EXPECT_EQ(ids(n.lineup()), (QStringList{"a"}));
         }},
        {"people without lineup", R"({"people":{"onNow":{"nodes":[]}}})", {}},
        {"people without onNow", R"({"people":{"lineup":{"nodes":[]}}})", {}},
        {"lineup without nodes", R"({"people":{"lineup":{},"onNow":{"nodes":[]}}})", {}},
        {"an entry without id fails the night", R"({"people":{"lineup":{"nodes":[{"kind":"ACT"}]},"onNow":{"nodes":[]}}})", {}},
        {"an entry with an unknown kind still reads",
         R"({"people":{"lineup":{"nodes":[{"id":"a","kind":"SEGMENT"}]},"onNow":{"nodes":[]},"onStage":{"id":"a","state":"LIVE"}}})",
         [](const VenueNight &n) {
             EXPECT_EQ(n.lineup().front().kind, VenueAppearance::Kind::Act);
             ASSERT_TRUE(n.onStage());
             EXPECT_EQ(n.onStage()->status, std::nullopt);
             EXPECT_EQ(n.upNext(), std::nullopt);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.check) {
            EXPECT_THROW(VenueNight::fromJson(value(c.json)), json::DecodingError);
            continue;
        }
        // The night is optional so that the assignment can sit inside ASSERT_NO_THROW. A throw
        // there ends the test before *night is dereferenced.
        std::optional<VenueNight> night;
        ASSERT_NO_THROW(night = VenueNight::fromJson(value(c.json)));
        c.check(*night);
    }
}

TEST(VenueNightTest, ChargedCoverNightIsTheFirstOfItsDate) {
    // With no argument, coverNight() looks up the charge's night and returns the first cover night
    // with that date, so the 1000-cent entry beats the later 2000-cent one. With a date it looks
    // up that date, and a date not listed gives nullopt.
    const auto night = VenueNight::fromJson(value(R"({"tickets":{"cover":{
        "charge":{"amount":{"cents":1000,"currency":"USD"},"total":{"cents":1100,"currency":"USD"},"payable":true,"night":"2026-12-18"},
        "nights":[{"night":"2026-12-17","coverCents":0},
                  {"night":"2026-12-18","coverCents":1000,"from":"20:00"},
                  {"night":"2026-12-18","coverCents":2000}]}}})"));
    EXPECT_EQ(night.coverNight(), (VenueCoverNight{QStringLiteral("2026-12-18"), 1000, QStringLiteral("20:00"), std::nullopt}));
    EXPECT_EQ(night.coverNight(QStringLiteral("2026-12-18"))->coverCents, 1000);
    EXPECT_EQ(night.coverNight(QStringLiteral("2026-12-17"))->coverCents, 0);
    EXPECT_EQ(night.coverNight(QStringLiteral("2026-12-19")), std::nullopt);

    // A charge without its night names no cover night.
    const auto undated = VenueNight::fromJson(value(R"({"tickets":{"cover":{
        "charge":{"amount":{"cents":1,"currency":"USD"},"total":{"cents":1,"currency":"USD"},"payable":false},
        "nights":[{"night":"2026-12-18"}]}}})"));
    // A charge without a night date gives no default cover night, even though a matching-looking
    // night exists.
    EXPECT_EQ(undated.coverNight(), std::nullopt);
}

TEST(VenueNightTest, KaraokeSignupsReading) {
    // Answers without cutOff, reopened or closesAt read as false, false and nullopt. With open
    // true, closed() is false.
    const auto older = KaraokeSignups::fromJson(value(R"({"permitted":true,"open":true,"paused":false,"closedReason":null,"host":null})"));
    EXPECT_FALSE(older.cutOff);
    EXPECT_FALSE(older.reopened);
    EXPECT_EQ(older.closesAt, std::nullopt);
    EXPECT_FALSE(older.closed());
    // Explicit nulls for cutOff and reopened also read as false.
    const auto nulls = KaraokeSignups::fromJson(value(R"({"permitted":true,"open":false,"paused":false,"cutOff":null,"reopened":null})"));
    EXPECT_FALSE(nulls.cutOff);
    const auto held = KaraokeSignups::fromJson(value(
        R"({"permitted":true,"open":false,"paused":false,"cutOff":true,"reopened":false,"closesAt":"2026-12-19T05:00:00Z","host":{"id":"h","role":"HOST"}})"));
    // Here open is false and cutOff is true, and closed() reports true.
    EXPECT_TRUE(held.closed());
    ASSERT_TRUE(held.host);
    EXPECT_TRUE(held.host->isHost());
    // paused is required and may not be null, cutOff must be a boolean, and a host must carry an
    // id.
    for (const char *broken : {R"({"permitted":true,"open":true})", R"({"permitted":true,"open":true,"paused":null})",
                               R"({"permitted":true,"open":true,"paused":false,"cutOff":"yes"})",
                               R"({"permitted":true,"open":true,"paused":false,"host":{"name":"no id"}})"}) {
        SCOPED_TRACE(broken);
        EXPECT_THROW(KaraokeSignups::fromJson(value(broken)), json::DecodingError);
    }
    // A copy hashes the same, and answers that differ in fields compare unequal.
    EXPECT_EQ(qHash(held), qHash(KaraokeSignups(held)));
    EXPECT_NE(held, older);
}

TEST(VenueNightTest, AdvanceReadsAPlainRunningOrder) {
    // LineupAdvance takes runningOrder as a plain array, not wrapped in nodes. An answer with no
    // runningOrder array, or with a nodes wrapper, throws.
    const auto advance = LineupAdvance::fromJson(value(R"({"onStage":{"id":"b"},"upNext":null,"runningOrder":[{"id":"a"},{"id":"b"}]})"));
    EXPECT_EQ(advance.onStage->id, QStringLiteral("b"));
    EXPECT_EQ(advance.upNext, std::nullopt);
    EXPECT_EQ(ids(advance.runningOrder), (QStringList{"a", "b"}));
    EXPECT_THROW(LineupAdvance::fromJson(value(R"({"onStage":null})")), json::DecodingError);
    EXPECT_THROW(LineupAdvance::fromJson(value(R"({"runningOrder":{"nodes":[]}})")), json::DecodingError);
}

TEST(LineupPlaceTest, NightTextsInChicago) {
    // 20:30 on 18 December, local.
    EXPECT_EQ(LineupPlace::nightOf(QDateTime(QDate(2026, 12, 19), QTime(2, 30), Qt::UTC), chicago), QStringLiteral("2026-12-18"));
    // 05:00 on 19 December, local: still the night that began on the 18th.
    const VenueAppearance::Event late{QStringLiteral("e"), std::nullopt, QStringLiteral("2026-12-19T11:00:00.000Z")};
    // 11:00 UTC is 05:00 in Chicago, before the 06:00 boundary, so forEvent files the event under
    // the previous calendar night.
    EXPECT_EQ(LineupPlace::forEvent(QStringLiteral("v"), chicago, late).night, QStringLiteral("2026-12-18"));
    // 06:00 on 19 December, local: a new night.
    const QDateTime sixAm(QDate(2026, 12, 19), QTime(6, 0), chicago);
    EXPECT_EQ(LineupPlace::nightOf(sixAm, chicago), QStringLiteral("2026-12-19"));
    // One second before 06:00 still belongs to the previous night, so the boundary is inclusive at
    // exactly 06:00.
    EXPECT_EQ(LineupPlace::nightOf(sixAm.addSecs(-1), chicago), QStringLiteral("2026-12-18"));
    // With no event and no tonight given, forEvent derives both tonight and night from now, so
    // isTonight() holds.
    const auto place = LineupPlace::forEvent(QStringLiteral("v"), chicago, std::nullopt, std::nullopt, sixAm);
    EXPECT_EQ(place.tonight, QStringLiteral("2026-12-19"));
    EXPECT_EQ(place.night, QStringLiteral("2026-12-19"));
    EXPECT_TRUE(place.isTonight());
}

TEST(LineupPlaceTest, EventStartDecidesTheNight) {
    // now is 21:00 in Chicago, which makes the derived tonight the same calendar day.
    const QDateTime now(QDate(2026, 12, 20), QTime(21, 0), chicago);
    struct Case {
        const char *name;
        std::optional<VenueAppearance::Event> event;
        std::optional<QString> tonight;
        QString night;
        bool isTonight;
    };
    const auto event = [](std::optional<QString> start) {
        return VenueAppearance::Event{QStringLiteral("e"), std::nullopt, std::move(start)};
    };
    // A readable UTC start, with or without fractional seconds, decides the night: 02:30 UTC is
    // 20:30 Chicago on the previous day. "TBA" or a missing start falls back to tonight, and
    // isTonight() compares night with tonight.
    const std::vector<Case> cases = {
        {"a start that reads", event(QStringLiteral("2026-12-19T02:30:00Z")), std::nullopt, QStringLiteral("2026-12-18"), false},
        {"with fractional seconds", event(QStringLiteral("2026-12-19T02:30:00.250Z")), std::nullopt, QStringLiteral("2026-12-18"), false},
        {"TBA with tonight given", event(QStringLiteral("TBA")), QStringLiteral("2026-12-18"), QStringLiteral("2026-12-18"), true},
        {"TBA without tonight", event(QStringLiteral("TBA")), std::nullopt, QStringLiteral("2026-12-20"), true},
        {"no start", event(std::nullopt), std::nullopt, QStringLiteral("2026-12-20"), true},
        {"no event, tonight given", std::nullopt, QStringLiteral("2026-12-01"), QStringLiteral("2026-12-01"), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto place = LineupPlace::forEvent(QStringLiteral("v"), chicago, c.event, c.tonight, now);
        EXPECT_EQ(place.night, c.night);
        EXPECT_EQ(place.isTonight(), c.isTonight);
        EXPECT_EQ(place.tonight, c.tonight.value_or(QStringLiteral("2026-12-20")));
    }
    // forNight takes the night directly. Tonight still comes from now, so a later night is not
    // tonight, and without an event there is no eventStart.
    const auto byNight = LineupPlace::forNight(QStringLiteral("v"), chicago, QStringLiteral("2026-12-24"), std::nullopt,
                                               std::nullopt, now);
    EXPECT_EQ(byNight.tonight, QStringLiteral("2026-12-20"));
    EXPECT_FALSE(byNight.isTonight());
    EXPECT_EQ(byNight.eventStart(), std::nullopt);
    const auto withEvent = LineupPlace::forEvent(QStringLiteral("v"), chicago, event(QStringLiteral("2026-12-19T02:30:00Z")));
    // eventStart parses the event's start text into a UTC QDateTime.
    EXPECT_EQ(withEvent.eventStart(), QDateTime(QDate(2026, 12, 19), QTime(2, 30), Qt::UTC));
}

TEST(LineupPlaceTest, NightStartIsSixOnTheWallClock) {
    // The morning clocks went forward: 06:00 EDT, 10:00 UTC.
    EXPECT_EQ(LineupPlace::start(QStringLiteral("2026-03-08"), venueZone), QDateTime(QDate(2026, 3, 8), QTime(10, 0), Qt::UTC));
    // The day before: 06:00 EST, 11:00 UTC.
    EXPECT_EQ(LineupPlace::start(QStringLiteral("2026-03-07"), venueZone), QDateTime(QDate(2026, 3, 7), QTime(11, 0), Qt::UTC));
    EXPECT_EQ(LineupPlace::start(QStringLiteral("18/12/2026"), venueZone), std::nullopt);
    EXPECT_EQ(LineupPlace::start(QString(), venueZone), std::nullopt);
    const auto place = LineupPlace::forNight(QStringLiteral("v"), venueZone, QStringLiteral("2026-11-01"), QStringLiteral("2026-11-01"));
    // nightStart applies start() to the place's night and zone. On the morning clocks go back,
    // 06:00 already falls after the change.
    EXPECT_EQ(place.nightStart(), QDateTime(QDate(2026, 11, 1), QTime(11, 0), Qt::UTC)); // 06:00 EST
}

TEST(LineupPlaceTest, EqualityIncludesTheZone) {
    // Equality and the hash both cover the zone, so changing only the zone makes the places
    // unequal and changes their hashes.
    const auto a = LineupPlace::forNight(QStringLiteral("v"), chicago, QStringLiteral("2026-12-18"), QStringLiteral("2026-12-18"));
    auto b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    b.zone = venueZone;
    EXPECT_NE(a, b);
    EXPECT_NE(qHash(a), qHash(b));
}
