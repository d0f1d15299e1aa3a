/*
 * These tests check how VenueAppearance::fromJson decodes one running-order entry from a JSON
 * object, and the views derived from the result. fullEntry builds a complete entry, and the with
 * and without helpers copy it with one key replaced or removed, so each table case changes a
 * single field. The cases show which bad fields fall back to defaults, which drop an optional part
 * and which make fromJson throw json::DecodingError. Later tests cover display names, slot
 * predicates, song text, constructor defaults, writing the event and song request back to JSON,
 * and equality with hashing.
 */
#include "StaffKitServices/VenueAppearance.h"
#include "platform/testsupport/JsonText.h"

#include <QJsonDocument>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>

using staffkit::VenueAppearance;
using Kind = VenueAppearance::Kind;
using StartTiming = VenueAppearance::StartTiming;
using EndTiming = VenueAppearance::EndTiming;
using Status = VenueAppearance::Status;
using Role = VenueAppearance::Role;
using SongRequest = VenueAppearance::SongRequest;
using Person = VenueAppearance::Person;

namespace {

// A fixed US English locale keeps the joined name lists ("and" with a serial comma) the same on
// every machine.
const QLocale usEnglish(QLocale::English, QLocale::UnitedStates);

using testsupport::object;

// A complete entry as the night query sends it.
QJsonObject fullEntry() {
    // Title, cameOffAt and the request note are null here. The people node repeats the person's id
    // with a null avatar, so a test can tell which source a value came from.
    return object(R"({
        "id": "a1", "kind": "ACT", "role": "SINGER", "title": null, "position": 2,
        "startTiming": "SOFT", "endTiming": "TIME", "state": "ON",
        "startsAt": "2026-12-19T02:00:00Z", "endsAt": "2026-12-19T02:20:00Z",
        "wentOnAt": "2026-12-19T02:01:00Z", "cameOffAt": null,
        "person": {"id": "p-cy", "name": "Cy", "avatarUrl": "https://example.test/cy.png"},
        "people": {"nodes": [{"id": "p-cy", "name": "Cy", "avatarUrl": null}]},
        "event": {"id": "e1", "name": "Open Mic", "startAt": "2026-12-19T01:00:00Z"},
        "songRequest": {"id": "r1", "title": "Hey Jude", "artist": "The Beatles", "singer": "Cy",
                        "note": null, "state": "UP", "requesterName": "Cy"}
    })");
}

VenueAppearance read(const QJsonObject &entry) {
    // Errors thrown by fromJson pass straight out, which lets the table use EXPECT_THROW on this
    // call.
    return VenueAppearance::fromJson(json::Value(entry));
}

// The entry is taken by value, so the shared base stays unchanged and calls can nest, as in
// with(without(base, ...), ...).
QJsonObject with(QJsonObject entry, const QString &key, const QJsonValue &value) {
    entry.insert(key, value);
    return entry;
}

QJsonObject without(QJsonObject entry, const QString &key) {
    entry.remove(key);
    return entry;
}

} // namespace

TEST(VenueAppearanceTest, SelectionIsTheFixedLineOf248Characters) {
    const QString expected = QStringLiteral(
        "id kind role title position startTiming endTiming state startsAt endsAt wentOnAt cameOffAt person { id name "
        "avatarUrl } people { nodes { id name avatarUrl } } event { id name startAt } songRequest { id title artist "
        "singer note state requesterName }");
    // The selection must match character for character, and its fields are the keys that fullEntry
    // supplies.
    EXPECT_EQ(VenueAppearance::selection(), expected);
    EXPECT_EQ(VenueAppearance::selection().size(), 248);
}

TEST(VenueAppearanceTest, ReadsACompleteEntry) {
    // The wire constants map to enum values (SINGER to Role::singer, UP to State::up), and JSON
    // nulls become absent optionals.
    const auto entry = read(fullEntry());
    const Person cy{QStringLiteral("p-cy"), QStringLiteral("Cy"), QStringLiteral("https://example.test/cy.png")};
    EXPECT_EQ(entry.id, QStringLiteral("a1"));
    EXPECT_EQ(entry.kind, Kind::Act);
    EXPECT_EQ(entry.role, Role::singer);
    EXPECT_EQ(entry.title, std::nullopt);
    EXPECT_EQ(entry.position, 2);
    EXPECT_EQ(entry.startTiming, StartTiming::Soft);
    EXPECT_EQ(entry.endTiming, EndTiming::Time);
    EXPECT_EQ(entry.status, Status::On);
    EXPECT_EQ(entry.person, cy);
    // People keep their own null avatar rather than taking the person's.
    EXPECT_EQ(entry.people, (std::vector<Person>{Person{QStringLiteral("p-cy"), QStringLiteral("Cy"), std::nullopt}}));
    EXPECT_EQ(entry.event, (VenueAppearance::Event{QStringLiteral("e1"), QStringLiteral("Open Mic"),
                                                   QStringLiteral("2026-12-19T01:00:00Z")}));
    ASSERT_TRUE(entry.songRequest);
    EXPECT_EQ(entry.songRequest->state, SongRequest::State::up);
    EXPECT_EQ(entry.songRequest->note, std::nullopt);
    EXPECT_EQ(entry.wentOnAt, QStringLiteral("2026-12-19T02:01:00Z"));
    EXPECT_EQ(entry.cameOffAt, std::nullopt);
}

// Which failures an entry tolerates, and what it falls back to.
TEST(VenueAppearanceTest, LenientReadingTable) {
    using Check = std::function<void(const VenueAppearance &)>;
    struct Case {
        const char *name;
        QJsonObject entry;
        Check check; // empty: the whole entry fails
    };
    const QJsonObject base = fullEntry();
    // Fallbacks: kind is Intermission only for exact upper-case "INTERMISSION" and Act otherwise.
    // startTiming matches upper case only and defaults to Hard. Without a known endTiming, a text
    // endsAt gives Time and anything else gives Close. Status is read from "state" alone, and
    // unknown values give none. A null role and a missing or null position give none and 0. A
    // required id, an optional text field that is not text, a non-integer position and an
    // unreadable person or people throw.
    const std::vector<Case> cases = {
        // kind: unknown, lower case, null, missing or not a text read as ACT
        {"kind SEGMENT", with(base, "kind", "SEGMENT"), [](auto &a) { EXPECT_EQ(a.kind, Kind::Act); }},
        {"kind intermission in lower case", with(base, "kind", "intermission"), [](auto &a) { EXPECT_EQ(a.kind, Kind::Act); }},
        {"kind null", with(base, "kind", QJsonValue::Null), [](auto &a) { EXPECT_EQ(a.kind, Kind::Act); }},
        {"kind missing", without(base, "kind"), [](auto &a) { EXPECT_EQ(a.kind, Kind::Act); }},
        {"kind a number", with(base, "kind", 3), [](auto &a) { EXPECT_EQ(a.kind, Kind::Act); }},
        {"kind INTERMISSION", with(base, "kind", "INTERMISSION"), [](auto &a) { EXPECT_EQ(a.kind, Kind::Intermission); }},
        // start timing
        {"startTiming soft in lower case", with(base, "startTiming", "soft"), [](auto &a) { EXPECT_EQ(a.startTiming, StartTiming::Hard); }},
        {"startTiming NONE", with(base, "startTiming", "NONE"), [](auto &a) { EXPECT_EQ(a.startTiming, StartTiming::None); }},
        {"startTiming missing", without(base, "startTiming"), [](auto &a) { EXPECT_EQ(a.startTiming, StartTiming::Hard); }},
        {"startTiming an object", with(base, "startTiming", QJsonObject{}), [](auto &a) { EXPECT_EQ(a.startTiming, StartTiming::Hard); }},
        // end timing, with and without an end
        {"no endTiming, no endsAt", without(without(base, "endTiming"), "endsAt"), [](auto &a) { EXPECT_EQ(a.endTiming, EndTiming::Close); }},
        {"no endTiming, an endsAt", without(base, "endTiming"), [](auto &a) { EXPECT_EQ(a.endTiming, EndTiming::Time); }},
        {"ADVANCE with an endsAt", with(base, "endTiming", "ADVANCE"), [](auto &a) { EXPECT_EQ(a.endTiming, EndTiming::Advance); }},
        {"unknown endTiming, an endsAt", with(base, "endTiming", "LATER"), [](auto &a) { EXPECT_EQ(a.endTiming, EndTiming::Time); }},
        {"unknown endTiming, endsAt null", with(with(base, "endTiming", "LATER"), "endsAt", QJsonValue::Null),
         [](auto &a) { EXPECT_EQ(a.endTiming, EndTiming::Close); }},
        {"endTiming a number, no endsAt", with(without(base, "endsAt"), "endTiming", 1), [](auto &a) { EXPECT_EQ(a.endTiming, EndTiming::Close); }},
        // status comes from "state"; "status" is ignored
        {"state ON", with(base, "state", "ON"), [](auto &a) { EXPECT_EQ(a.status, Status::On); }},
        {"state unknown", with(base, "state", "PAUSED"), [](auto &a) { EXPECT_EQ(a.status, std::nullopt); }},
        {"state a flag", with(base, "state", true), [](auto &a) { EXPECT_EQ(a.status, std::nullopt); }},
        {"status key only", with(without(base, "state"), "status", "DONE"), [](auto &a) { EXPECT_EQ(a.status, std::nullopt); }},
        // role: an open set of texts
        {"role BARTENDER", with(base, "role", "BARTENDER"), [](auto &a) {
             // An unknown role keeps its raw text, and neither the singer nor the host check
             // matches it.
             EXPECT_EQ(a.role, Role{QStringLiteral("BARTENDER")});
             EXPECT_FALSE(a.isSinger());
             EXPECT_FALSE(a.isHost());
         }},
        {"role null", with(base, "role", QJsonValue::Null), [](auto &a) { EXPECT_EQ(a.role, std::nullopt); }},
        {"role a number", with(base, "role", 4), {}},
        // position
        {"position missing", without(base, "position"), [](auto &a) { EXPECT_EQ(a.position, 0); }},
        {"position null", with(base, "position", QJsonValue::Null), [](auto &a) { EXPECT_EQ(a.position, 0); }},
        {"position a text", with(base, "position", "2"), {}},
        {"position a fraction", with(base, "position", 2.5), {}},
        // id
        {"id missing", without(base, "id"), {}},
        {"id null", with(base, "id", QJsonValue::Null), {}},
        {"id a number", with(base, "id", 7), {}},
        // texts that must be texts when present
        {"title a number", with(base, "title", 1), {}},
        {"startsAt a flag", with(base, "startsAt", false), {}},
        {"endsAt a number", with(base, "endsAt", 0), {}},
        {"wentOnAt an object", with(base, "wentOnAt", QJsonObject{}), {}},
        {"cameOffAt a list", with(base, "cameOffAt", QJsonArray{}), {}},
        // person and people must read when present
        {"person without id", with(base, "person", QJsonObject{{"name", "Cy"}}), {}},
        {"person a text", with(base, "person", "Cy"), {}},
        {"people without nodes", with(base, "people", QJsonObject{}), {}},
        {"people with a bad node", with(base, "people", QJsonObject{{"nodes", QJsonArray{QJsonObject{{"name", "x"}}}}}), {}},
        // event and song request are dropped when they cannot be read
        {"event without id", with(base, "event", QJsonObject{{"name", "Open Mic"}}), [](auto &a) {
             // An unreadable event becomes absent while the entry's own fields still read.
             EXPECT_EQ(a.event, std::nullopt);
             EXPECT_EQ(a.id, QStringLiteral("a1"));
         }},
        {"event name a number", with(base, "event", QJsonObject{{"id", "e1"}, {"name", 5}}), [](auto &a) { EXPECT_EQ(a.event, std::nullopt); }},
        {"event a text", with(base, "event", "e1"), [](auto &a) { EXPECT_EQ(a.event, std::nullopt); }},
        {"songRequest without title", with(base, "songRequest", QJsonObject{{"id", "r1"}, {"state", "UP"}}),
         [](auto &a) {
             // Dropping the song request leaves the role as read, so the slot is still a singer.
             EXPECT_EQ(a.songRequest, std::nullopt);
             EXPECT_EQ(a.role, Role::singer);
         }},
        {"songRequest without state", with(base, "songRequest", QJsonObject{{"id", "r1"}, {"title", "Song"}}),
         [](auto &a) { EXPECT_EQ(a.songRequest, std::nullopt); }},
        {"songRequest state outside the constants", with(base, "songRequest", QJsonObject{{"id", "r1"}, {"title", "Song"}, {"state", "ENCORE"}}),
         [](auto &a) {
             // Request states outside the known constants are kept as raw text instead of failing
             // the request.
             ASSERT_TRUE(a.songRequest);
             EXPECT_EQ(a.songRequest->state, SongRequest::State{QStringLiteral("ENCORE")});
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A case without a check must make the whole read throw json::DecodingError.
        if (!c.check) {
            EXPECT_THROW(read(c.entry), json::DecodingError);
            continue;
        }
        // The value is declared first so that ASSERT_NO_THROW wraps only the read and the
        // assignment.
        VenueAppearance appearance;
        ASSERT_NO_THROW(appearance = read(c.entry));
        c.check(appearance);
    }
}

// An entry with only an id and a person reads, so every other key is optional.
TEST(VenueAppearanceTest, PeopleFallBackToThePersonOnlyWhenMissing) {
    const QJsonObject ana{{"id", "p-ana"}, {"name", "Ana"}};
    const QJsonObject entry{{"id", "a"}, {"person", ana}};
    const auto alone = read(entry);
    ASSERT_EQ(alone.people.size(), 1u);
    EXPECT_EQ(alone.people.front().name, QStringLiteral("Ana"));
    // A null people value counts as missing and also falls back to the person.
    EXPECT_EQ(read(with(entry, "people", QJsonValue::Null)).people.size(), 1u);

    // An explicit empty nodes list stays empty, but displayName still falls back to the person's
    // name.
    const auto emptied = read(with(entry, "people", QJsonObject{{"nodes", QJsonArray{}}}));
    EXPECT_TRUE(emptied.people.empty());
    EXPECT_EQ(emptied.displayName(usEnglish), QStringLiteral("Ana"));

    EXPECT_TRUE(read(QJsonObject{{"id", "a"}}).people.empty());
}

TEST(VenueAppearanceTest, DisplayNames) {
    // Ids are numbered from 1, so each built person has a distinct id even when names repeat or
    // are absent.
    const auto named = [](std::vector<std::optional<QString>> names) {
        std::vector<Person> people;
        int i = 0;
        for (auto &name : names) {
            people.push_back(Person{QString::number(++i), std::move(name), std::nullopt});
        }
        return people;
    };
    struct Case {
        const char *name;
        VenueAppearance appearance;
        QString expected;
    };
    VenueAppearance intermission;
    intermission.kind = Kind::Intermission;
    VenueAppearance titledBreak = intermission;
    titledBreak.title = QStringLiteral("Break");
    VenueAppearance emptyTitle = intermission;
    emptyTitle.title = QString();
    VenueAppearance spacesTitle;
    spacesTitle.title = QStringLiteral("  ");
    VenueAppearance two;
    two.people = named({QStringLiteral("Ana"), QStringLiteral("Bo")});
    VenueAppearance three;
    three.people = named({QStringLiteral("Ana"), QStringLiteral("Bo"), QStringLiteral("Cy")});
    VenueAppearance skipsAbsent;
    skipsAbsent.people = named({std::nullopt, QStringLiteral("Bo")});
    VenueAppearance allAbsent;
    allAbsent.people = named({std::nullopt, std::nullopt});
    VenueAppearance emptyName;
    emptyName.people = named({QString()});
    VenueAppearance personOnly;
    personOnly.person = Person{QStringLiteral("p"), QStringLiteral("Dee"), std::nullopt};
    VenueAppearance personWithoutName;
    personWithoutName.person = Person{QStringLiteral("p"), std::nullopt, std::nullopt};

    // An intermission shows its title when it has a non-empty one and "Intermission" otherwise. A
    // title is returned untrimmed, even one made only of spaces. Absent names are skipped, and
    // "Someone" appears only when no name is left and no person names the slot. A single present
    // but empty name yields an empty string, not "Someone".
    const std::vector<Case> cases = {
        {"intermission titled Break", titledBreak, QStringLiteral("Break")},
        {"intermission with an empty title", emptyTitle, QStringLiteral("Intermission")},
        {"title of spaces", spacesTitle, QStringLiteral("  ")},
        {"two people", two, QStringLiteral("Ana and Bo")},
        {"three people", three, QStringLiteral("Ana, Bo, and Cy")},
        {"a person without a name is skipped", skipsAbsent, QStringLiteral("Bo")},
        {"all names absent, no person", allAbsent, QStringLiteral("Someone")},
        {"one empty name", emptyName, QString()},
        {"the person alone", personOnly, QStringLiteral("Dee")},
        {"a person without a name", personWithoutName, QStringLiteral("Someone")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.appearance.displayName(usEnglish), c.expected);
    }
    // The list follows the locale.
    EXPECT_EQ(two.displayName(QLocale(QLocale::German, QLocale::Germany)), QStringLiteral("Ana und Bo"));
}

// Host and mc roles count as hosts only on an act, while an intermission with the mc role is not a
// host. A default slot has no role and is not a singer.
TEST(VenueAppearanceTest, SlotKinds) {
    VenueAppearance host;
    host.role = Role::host;
    EXPECT_TRUE(host.isHost());
    VenueAppearance mc;
    mc.role = Role::mc;
    EXPECT_TRUE(mc.isHost());
    VenueAppearance mcBreak = mc;
    mcBreak.kind = Kind::Intermission;
    EXPECT_FALSE(mcBreak.isHost());
    EXPECT_TRUE(mcBreak.isIntermission());
    VenueAppearance singer;
    singer.role = Role::singer;
    EXPECT_TRUE(singer.isSinger());
    EXPECT_FALSE(VenueAppearance().isSinger());

    // Of the four pairs tried, only a Hard start with a Time end is not advanceable.
    const auto advanceable = [](StartTiming start, EndTiming end) {
        VenueAppearance a;
        a.startTiming = start;
        a.endTiming = end;
        return a.isAdvanceable();
    };
    EXPECT_FALSE(advanceable(StartTiming::Hard, EndTiming::Time));
    EXPECT_TRUE(advanceable(StartTiming::Hard, EndTiming::Advance));
    EXPECT_TRUE(advanceable(StartTiming::Soft, EndTiming::Close));
    EXPECT_TRUE(advanceable(StartTiming::None, EndTiming::Time));

    // The offered roles come in this order and leave out singer.
    EXPECT_EQ(Role::choices(), (std::vector<Role>{Role::host, Role::dj, Role::performer, Role::mc}));
}

TEST(VenueAppearanceTest, SongText) {
    const auto song = [](const char *title, std::optional<QString> artist) {
        SongRequest request;
        request.title = QString::fromUtf8(title);
        request.artist = std::move(artist);
        return request.song();
    };
    EXPECT_EQ(song("Hey Jude", std::nullopt), QStringLiteral("Hey Jude"));
    EXPECT_EQ(song("", QStringLiteral("The Beatles")), QStringLiteral("The Beatles"));
    // When both parts are non-empty they are joined by a spaced middle dot. Otherwise whichever
    // part is non-empty is returned alone.
    EXPECT_EQ(song("Hey Jude", QStringLiteral("The Beatles")), QStringLiteral("Hey Jude \u00B7 The Beatles"));
    // With both parts empty the result is an empty string, with no separator.
    EXPECT_EQ(song("", QString()), QString());
}

TEST(VenueAppearanceTest, InitializerDefaults) {
    const Person ana{QStringLiteral("p"), QStringLiteral("Ana"), std::nullopt};
    // Given a person and no people list, the constructor makes that person the only entry in
    // people. With the end timing left unset it picks Time when a timestamp is passed, as the
    // reader does.
    const VenueAppearance withPerson(QStringLiteral("a"), Kind::Act, Role::host, std::nullopt, QStringLiteral("2026-01-01T00:00:00Z"),
                                     ana, std::nullopt, std::nullopt, 0, std::nullopt, StartTiming::Hard, std::nullopt,
                                     std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(withPerson.people, std::vector<Person>{ana});
    EXPECT_EQ(withPerson.endTiming, EndTiming::Time);
    const VenueAppearance bare(QStringLiteral("a"), Kind::Act, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                               std::nullopt, std::nullopt, 0, std::nullopt, StartTiming::Hard, std::nullopt, std::nullopt,
                               std::nullopt, std::nullopt, std::nullopt);
    EXPECT_TRUE(bare.people.empty());
    // The bare call passes neither a person nor a timestamp, so people stays empty and the end
    // timing becomes Close.
    EXPECT_EQ(bare.endTiming, EndTiming::Close);
}

TEST(VenueAppearanceTest, SongRequestAndEventWriteTheirKeys) {
    const auto entry = read(fullEntry());
    const QJsonObject request = entry.songRequest->toJson();
    // The null note is left out rather than written as null, so six keys remain. QJsonObject lists
    // its keys in sorted order.
    EXPECT_EQ(request.keys(), (QStringList{"artist", "id", "requesterName", "singer", "state", "title"}));
    EXPECT_EQ(request.value("state").toString(), QStringLiteral("UP"));
    EXPECT_EQ(SongRequest::fromJson(json::Value(request)), *entry.songRequest);
    const VenueAppearance::Event bare{QStringLiteral("e")};
    EXPECT_EQ(bare.toJson(), (QJsonObject{{"id", "e"}}));
    EXPECT_EQ(VenueAppearance::Event::fromJson(json::Value(entry.event->toJson())), *entry.event);
    // rawValue gives the upper-case wire text that the reader accepts for each constant.
    EXPECT_EQ(VenueAppearance::rawValue(EndTiming::Advance), QStringLiteral("ADVANCE"));
    EXPECT_EQ(VenueAppearance::rawValue(Status::Upcoming), QStringLiteral("UPCOMING"));
}

TEST(VenueAppearanceTest, EqualityAndHashCoverEveryField) {
    const auto entry = read(fullEntry());
    EXPECT_EQ(entry, read(fullEntry()));
    EXPECT_EQ(qHash(entry), qHash(read(fullEntry())));
    QSet<size_t> hashes{qHash(entry)};
    // Each variant changes one field of the base entry: an empty title, a set title, the state,
    // the position, or a removed song request.
    for (const auto &changed : {with(fullEntry(), "title", QString()), with(fullEntry(), "title", "Cy sings"),
                                with(fullEntry(), "state", "DONE"), with(fullEntry(), "position", 3),
                                without(fullEntry(), "songRequest")}) {
        const auto other = read(changed);
        EXPECT_NE(other, entry);
        hashes.insert(qHash(other));
    }
    // An absent title (the base entry) and an empty one hash apart.
    EXPECT_EQ(hashes.size(), 6);
}
