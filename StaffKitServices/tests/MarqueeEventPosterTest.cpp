/*
 * Checks how MarqueeEventPoster turns venue events into posters. whenText labels a start against a
 * night, and posters filters, sorts and caps a list of events. The event constructor fills the
 * cover, name, billing, image and link, and moneyText and Money cover cent amounts and their JSON.
 * The poster tests all use one fixed New York night from 06:00 to 06:00. Events are built the way
 * they arrive, with start and end as UTC ISO text, so the code under test has to parse them and
 * read them back on the venue's clock.
 */
#include "StaffKitServices/ConsumerSite.h"
#include "StaffKitServices/MarqueeEventPoster.h"
#include "StaffKitServices/Money.h"

#include <gtest/gtest.h>

#include <limits>

using staffkit::ConsumerSite;
using staffkit::MarqueeEventPoster;
using staffkit::Money;
using staffkit::NightInterval;
using staffkit::VenueEvent;

namespace {

// Tonight's night in New York: 06:00 on 5 June 2026 to 06:00 the next day (EDT, UTC-4).
const QTimeZone newYork("America/New_York");
const NightInterval night{QDateTime(QDate(2026, 6, 5), QTime(6, 0), newYork),
                          QDateTime(QDate(2026, 6, 6), QTime(6, 0), newYork)};

// Gives a New York wall-clock time in the fixture's year, with June as the default month so a day
// and an hour are enough. For example, local(6, 2) is 02:00 on the morning the fixture night ends,
// which is still inside it.
QDateTime local(int day, int hour, int minute = 0, int month = 6) {
    return QDateTime(QDate(2026, month, day), QTime(hour, minute), newYork);
}

// The name is "Show " plus the id, and the end is set only when given, so tests can tell an
// open-ended event from one that has an end.
VenueEvent eventAt(const QString &id, const QDateTime &start, std::optional<QDateTime> end = std::nullopt) {
    VenueEvent event;
    event.id = id;
    event.name = QStringLiteral("Show ") + id;
    event.startAt = start.toUTC().toString(Qt::ISODate);
    if (end) {
        event.endAt = end->toUTC().toString(Qt::ISODate);
    }
    return event;
}

// Reduces posters to their ids in the order returned, so one comparison checks both which events
// survived and their order.
QStringList ids(const std::vector<MarqueeEventPoster> &posters) {
    QStringList out;
    for (const auto &p : posters) {
        out << p.id;
    }
    return out;
}

} // namespace

// The cases trace the cut-off. Any start before the night's 06:00 end reads "Tonight", even 2 AM
// and 5:59 AM. 06:00 that morning already reads "Tomorrow", and a start later than the next day
// gets its weekday, month and day. Minutes appear only when they are nonzero, noon reads "12 PM",
// and no start gives the empty text.
TEST(MarqueeEventPosterWhen, DayAndClockLines) {
    struct Case {
        std::optional<QDateTime> start;
        const char *line;
    };
    const std::vector<Case> cases = {
        {local(5, 21), "Tonight · 9 PM"},
        {local(5, 21, 30), "Tonight · 9:30 PM"},
        {local(6, 2), "Tonight · 2 AM"},
        {local(6, 5, 59), "Tonight · 5:59 AM"},
        {local(6, 6), "Tomorrow · 6 AM"},
        {local(6, 20, 30), "Tomorrow · 8:30 PM"},
        {local(8, 21), "Mon, Jun 8 · 9 PM"},
        {local(8, 12), "Mon, Jun 8 · 12 PM"},
        {std::nullopt, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(MarqueeEventPoster::whenText(c.start, night, newYork), QString::fromUtf8(c.line));
    }
}

// With after at 20:00, the expected list shows each rule. Canceled events and unreadable starts
// are dropped. An open-ended event is kept one hour after its start but not five hours after. An
// event whose end is still ahead of after stays however early it began, while one ending exactly
// at after is gone. A start 13 days 23 hours past the night's start is kept, and one at 14 days is
// not. Survivors come out ordered by start.
TEST(MarqueeEventPosterPosters, WhichEventsAndInWhatOrder) {
    const QDateTime after = local(5, 20);
    VenueEvent canceled = eventAt(QStringLiteral("canceled"), local(5, 22));
    canceled.isCanceled = true;
    VenueEvent unreadable = eventAt(QStringLiteral("unreadable"), local(5, 22));
    unreadable.startAt = QStringLiteral("soon");
    const std::vector<VenueEvent> events = {
        eventAt(QStringLiteral("last-slot"), night.start.addSecs(13 * 86400 + 23 * 3600)),
        eventAt(QStringLiteral("hour-ago"), after.addSecs(-3600)),
        eventAt(QStringLiteral("five-hours-ago"), after.addSecs(-5 * 3600)),
        eventAt(QStringLiteral("too-far"), night.start.addSecs(14 * 86400)),
        canceled,
        unreadable,
        eventAt(QStringLiteral("long-running"), after.addSecs(-6 * 3600), after.addSecs(60)),
        eventAt(QStringLiteral("just-ended"), after.addSecs(-3 * 3600), after),
        eventAt(QStringLiteral("tomorrow"), local(6, 21)),
    };
    EXPECT_EQ(ids(MarqueeEventPoster::posters(events, night, newYork, after)),
              (QStringList{"long-running", "hour-ago", "tomorrow", "last-slot"}));

    // Ended after `after` but before tonight's night began: not a poster.
    const auto early = MarqueeEventPoster::posters({eventAt(QStringLiteral("e"), local(5, 1), local(5, 5, 59))}, night,
                                                   newYork, local(5, 1));
    // Here after is 01:00 and the event ends at 05:59. That end is ahead of after but before the
    // night starts at 06:00, so posters also requires an event to reach into tonight's night.
    EXPECT_TRUE(early.empty());
}

// Nine events one day apart are pushed latest first, so the expected order can only come from
// sorting by start. The cap keeps the six earliest, and "6b", which ties with 6 but comes after
// it, is the one cut.
TEST(MarqueeEventPosterPosters, AtMostSixTheEarliest) {
    std::vector<VenueEvent> events;
    for (int i = 9; i >= 1; --i) {
        events.push_back(eventAt(QString::number(i), local(5, 12).addSecs(i * 86400)));
    }
    events.push_back(eventAt(QStringLiteral("6b"), local(5, 12).addSecs(6 * 86400))); // same start as 6: kept after it
    EXPECT_EQ(ids(MarqueeEventPoster::posters(events, night, newYork, local(5, 12))),
              (QStringList{"1", "2", "3", "4", "5", "6"}));
    EXPECT_TRUE(MarqueeEventPoster::posters({}, night, newYork, local(5, 12)).empty());
}

// Cover text needs tickets whose cover carries cents. Missing tickets, tickets with no cover, and
// a cover with no cents all give none. 0 cents reads "Free", and any other amount is moneyText
// plus " cover", so 1500 gives "$15 cover".
TEST(MarqueeEventPosterFields, FromAnEvent) {
    struct Case {
        const char *name;
        std::optional<VenueEvent::Tickets> tickets;
        std::optional<QString> cover;
    };
    const std::vector<Case> cases = {
        {"no tickets", std::nullopt, std::nullopt},
        {"tickets without cover", VenueEvent::Tickets{QStringLiteral("https://t"), std::nullopt}, std::nullopt},
        {"cover without cents", VenueEvent::Tickets{std::nullopt, VenueEvent::Cover{}}, std::nullopt},
        {"free", VenueEvent::Tickets{std::nullopt, VenueEvent::Cover{0}}, QStringLiteral("Free")},
        {"whole dollars", VenueEvent::Tickets{std::nullopt, VenueEvent::Cover{1500}}, QStringLiteral("$15 cover")},
        {"cents", VenueEvent::Tickets{std::nullopt, VenueEvent::Cover{750}}, QStringLiteral("$7.50 cover")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        VenueEvent event = eventAt(QStringLiteral("ev1"), local(5, 21));
        event.tickets = c.tickets;
        EXPECT_EQ(MarqueeEventPoster(event, night, newYork).cover, c.cover);
    }

    // A missing name falls back to "Event", and an http banner is not taken as the image. Billing
    // skips lineup entries whose name is absent or empty and keeps at most four, so A to D follow
    // "with" and E is left out.
    VenueEvent event = eventAt(QStringLiteral("ev1"), local(5, 21));
    event.name.reset();
    event.bannerUrl = QStringLiteral("http://example.com/banner.jpg");
    event.lineup = VenueEvent::Lineup{{{QStringLiteral("1"), QStringLiteral("A")},
                                       {QStringLiteral("2"), std::nullopt},
                                       {QStringLiteral("3"), QString()},
                                       {QStringLiteral("4"), QStringLiteral("B")},
                                       {QStringLiteral("5"), QStringLiteral("C")},
                                       {QStringLiteral("6"), QStringLiteral("D")},
                                       {QStringLiteral("7"), QStringLiteral("E")}}};
    const MarqueeEventPoster poster(event, night, newYork);
    EXPECT_EQ(poster.name, QStringLiteral("Event"));
    EXPECT_EQ(poster.when, QStringLiteral("Tonight · 9 PM"));
    EXPECT_EQ(poster.billing, QStringLiteral("with A · B · C · D"));
    EXPECT_EQ(poster.image, std::nullopt);
    EXPECT_EQ(poster.link, ConsumerSite::origin() + QStringLiteral("/events/ev1"));
    EXPECT_TRUE(poster.link.startsWith(QStringLiteral("https://")));
    // castDictionary leaves out the image and cover keys when those fields are empty.
    EXPECT_EQ(poster.castDictionary(), (QJsonObject{{"id", "ev1"}, {"name", "Event"}, {"when", "Tonight · 9 PM"},
                                                    {"billing", "with A · B · C · D"}, {"link", poster.link}}));

    // When no lineup name is usable, billing is the empty text rather than a bare "with". An https
    // banner becomes both the image and the "image" key.
    event.lineup = VenueEvent::Lineup{{{QStringLiteral("1"), QString()}, {QStringLiteral("2"), std::nullopt}}};
    event.bannerUrl = QStringLiteral("https://img.example/b.jpg");
    const MarqueeEventPoster second(event, night, newYork);
    EXPECT_EQ(second.billing, QString());
    EXPECT_EQ(second.image, QStringLiteral("https://img.example/b.jpg"));
    EXPECT_EQ(second.castDictionary()["image"], QJsonValue("https://img.example/b.jpg"));
    EXPECT_FALSE(second.castDictionary().contains("cover"));
}

TEST(MarqueeEventPosterFields, MemberwiseKeepsOnlyHttpsImagesAndFillsTheLink) {
    const MarqueeEventPoster plain(QStringLiteral("x"), QStringLiteral("N"), QString(), QString(), std::nullopt,
                                   QStringLiteral("HTTPS://upper.example/i.png"));
    EXPECT_EQ(plain.image, std::nullopt); // the prefix test is case-sensitive
    EXPECT_EQ(plain.link, ConsumerSite::origin() + QStringLiteral("/events/x"));
    const MarqueeEventPoster linked(QStringLiteral("x"), QStringLiteral("N"), QString(), QString(), QStringLiteral("Free"),
                                    QStringLiteral("https://i.example/i.png"), QStringLiteral("https://elsewhere/x"));
    EXPECT_EQ(linked.link, QStringLiteral("https://elsewhere/x"));
    EXPECT_EQ(linked.image, QStringLiteral("https://i.example/i.png"));
}

// Whole dollars drop the cents, and otherwise the cents take two digits, so 1205 gives $12.05 and
// 5 gives $0.05. A negative amount puts the minus before the dollar sign. The qint64 extremes
// print in full, including the minimum, whose magnitude no qint64 can hold.
TEST(MoneyTest, DollarTexts) {
    struct Case {
        qint64 cents;
        const char *text;
    };
    const std::vector<Case> cases = {
        {1500, "$15"}, {750, "$7.50"}, {1205, "$12.05"}, {0, "$0"}, {5, "$0.05"}, {100, "$1"},
        {-750, "-$7.50"}, {-1500, "-$15"}, {-5, "-$0.05"},
        {std::numeric_limits<qint64>::max(), "$92233720368547758.07"},
        {std::numeric_limits<qint64>::min(), "-$92233720368547758.08"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cents);
        EXPECT_EQ(MarqueeEventPoster::moneyText(c.cents), QString::fromLatin1(c.text));
    }
}

// Money defaults to "usd". Decoding needs both cents and currency, with cents a whole number, and
// these two values that differ only in currency hash differently.
TEST(MoneyTest, JsonAndGraphQLValue) {
    EXPECT_EQ(Money(500).currency, QStringLiteral("usd"));
    EXPECT_EQ(Money(500).graphQLValue(), (QJsonObject{{"cents", 500}, {"currency", "usd"}}));
    EXPECT_EQ(json::decode<Money>(R"({"cents":500,"currency":"eur"})"), Money(500, QStringLiteral("eur")));
    EXPECT_THROW(json::decode<Money>(R"({"cents":500})"), json::DecodingError);
    EXPECT_THROW(json::decode<Money>(R"({"currency":"usd"})"), json::DecodingError);
    EXPECT_THROW(json::decode<Money>(R"({"cents":5.5,"currency":"usd"})"), json::DecodingError);
    EXPECT_NE(qHash(Money(500)), qHash(Money(500, QStringLiteral("eur"))));
}
