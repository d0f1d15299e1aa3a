/*
 * Reads, writes and hashes lineup entries and gives each a display name. Each enumeration maps to
 * one fixed server text through rawValue, and each fromRaw inverts it by trying every case in
 * turn, so a new case must go into both the switch and the list. fromJson fills an entry key by
 * key and settles people and endTiming last, because each depends on another key. The qHash
 * overloads mix every field the defaulted equality compares, and displayName joins names through
 * conjunctionList, which uses ICU's list formatter.
 */
#include "StaffKitServices/VenueAppearance.h"

#include "StaffKitServices/VenueRecordReading.h"

#include <unicode/ulistformatter.h>

namespace staffkit {

using venuejson::hashOptional;

// Role and State are open sets, so these constants only name the texts this build knows;
// comparisons against them go by the raw text alone.
const VenueAppearance::Role VenueAppearance::Role::host{QStringLiteral("HOST")};
const VenueAppearance::Role VenueAppearance::Role::dj{QStringLiteral("DJ")};
const VenueAppearance::Role VenueAppearance::Role::performer{QStringLiteral("PERFORMER")};
const VenueAppearance::Role VenueAppearance::Role::mc{QStringLiteral("MC")};
const VenueAppearance::Role VenueAppearance::Role::singer{QStringLiteral("SINGER")};

const std::vector<VenueAppearance::Role> &VenueAppearance::Role::choices() {
    // Built from literals on first call and returned by reference; SINGER is left out, so a picker
    // built from this never offers it, even though Role::singer exists and isSinger tests for it.
    static const std::vector<Role> roles = {
        Role{QStringLiteral("HOST")},
        Role{QStringLiteral("DJ")},
        Role{QStringLiteral("PERFORMER")},
        Role{QStringLiteral("MC")},
    };
    return roles;
}

const VenueAppearance::SongRequest::State VenueAppearance::SongRequest::State::queued{QStringLiteral("QUEUED")};
const VenueAppearance::SongRequest::State VenueAppearance::SongRequest::State::up{QStringLiteral("UP")};
const VenueAppearance::SongRequest::State VenueAppearance::SongRequest::State::done{QStringLiteral("DONE")};
const VenueAppearance::SongRequest::State VenueAppearance::SongRequest::State::skipped{QStringLiteral("SKIPPED")};
const VenueAppearance::SongRequest::State VenueAppearance::SongRequest::State::withdrawn{QStringLiteral("WITHDRAWN")};

// ---- raw values

QString VenueAppearance::rawValue(Kind kind) {
    return kind == Kind::Intermission ? QStringLiteral("INTERMISSION") : QStringLiteral("ACT");
}

QString VenueAppearance::rawValue(StartTiming timing) {
    switch (timing) {
    case StartTiming::Hard:
        return QStringLiteral("HARD");
    case StartTiming::Soft:
        return QStringLiteral("SOFT");
    case StartTiming::None:
        return QStringLiteral("NONE");
    }
    // Reached only by a value outside the enumeration; the empty text returned here matches no
    // case in the fromRaw functions.
    return {};
}

QString VenueAppearance::rawValue(EndTiming timing) {
    switch (timing) {
    case EndTiming::Time:
        return QStringLiteral("TIME");
    case EndTiming::Close:
        return QStringLiteral("CLOSE");
    case EndTiming::Advance:
        return QStringLiteral("ADVANCE");
    }
    return {};
}

QString VenueAppearance::rawValue(Status status) {
    switch (status) {
    case Status::Upcoming:
        return QStringLiteral("UPCOMING");
    case Status::On:
        return QStringLiteral("ON");
    case Status::Done:
        return QStringLiteral("DONE");
    }
    return {};
}

std::optional<VenueAppearance::Kind> VenueAppearance::kindFromRaw(const QString &raw) {
    // Exact, case-sensitive match: "ACT" gives Act, while "act" or an empty string gives no value,
    // which fromJson turns into a default.
    for (Kind kind : {Kind::Act, Kind::Intermission}) {
        if (raw == rawValue(kind)) {
            return kind;
        }
    }
    return std::nullopt;
}

std::optional<VenueAppearance::StartTiming> VenueAppearance::startTimingFromRaw(const QString &raw) {
    for (StartTiming timing : {StartTiming::Hard, StartTiming::Soft, StartTiming::None}) {
        if (raw == rawValue(timing)) {
            return timing;
        }
    }
    return std::nullopt;
}

std::optional<VenueAppearance::EndTiming> VenueAppearance::endTimingFromRaw(const QString &raw) {
    for (EndTiming timing : {EndTiming::Time, EndTiming::Close, EndTiming::Advance}) {
        if (raw == rawValue(timing)) {
            return timing;
        }
    }
    return std::nullopt;
}

std::optional<VenueAppearance::Status> VenueAppearance::statusFromRaw(const QString &raw) {
    for (Status status : {Status::Upcoming, Status::On, Status::Done}) {
        if (raw == rawValue(status)) {
            return status;
        }
    }
    return std::nullopt;
}

// ---- song request and event

QString VenueAppearance::SongRequest::song() const {
    // Joined with a middle dot: title "Hello" and artist "Ana" give "Hello · Ana", an empty or
    // absent artist gives "Hello", and both missing give an empty string.
    QStringList parts;
    if (!title.isEmpty()) {
        parts.append(title);
    }
    if (artist && !artist->isEmpty()) {
        parts.append(*artist);
    }
    return parts.join(QStringLiteral(" \u00B7 "));
}

VenueAppearance::SongRequest VenueAppearance::SongRequest::fromJson(const json::Value &value) {
    // id, title and state are read with get, the strict reading, while the other four may be
    // absent; state keeps its raw text, so a state with no constant here still reads.
    const auto object = value.object();
    SongRequest request;
    request.id = object.get<QString>(QStringLiteral("id"));
    request.title = object.get<QString>(QStringLiteral("title"));
    request.artist = object.getOptional<QString>(QStringLiteral("artist"));
    request.singer = object.getOptional<QString>(QStringLiteral("singer"));
    request.note = object.getOptional<QString>(QStringLiteral("note"));
    request.state = State{object.get<QString>(QStringLiteral("state"))};
    request.requesterName = object.getOptional<QString>(QStringLiteral("requesterName"));
    return request;
}

// Writes the keys fromJson reads, leaving absent optionals out rather than writing them as null.
QJsonObject VenueAppearance::SongRequest::toJson() const {
    QJsonObject object{
        {QStringLiteral("id"), id},
        {QStringLiteral("title"), title},
        {QStringLiteral("state"), state.rawValue},
    };
    if (artist) {
        object.insert(QStringLiteral("artist"), *artist);
    }
    if (singer) {
        object.insert(QStringLiteral("singer"), *singer);
    }
    if (note) {
        object.insert(QStringLiteral("note"), *note);
    }
    if (requesterName) {
        object.insert(QStringLiteral("requesterName"), *requesterName);
    }
    return object;
}

VenueAppearance::Event VenueAppearance::Event::fromJson(const json::Value &value) {
    const auto object = value.object();
    return Event{
        object.get<QString>(QStringLiteral("id")),
        object.getOptional<QString>(QStringLiteral("name")),
        object.getOptional<QString>(QStringLiteral("startAt")),
    };
}

QJsonObject VenueAppearance::Event::toJson() const {
    QJsonObject object{{QStringLiteral("id"), id}};
    if (name) {
        object.insert(QStringLiteral("name"), *name);
    }
    if (startAt) {
        object.insert(QStringLiteral("startAt"), *startAt);
    }
    return object;
}

// ---- the appearance

VenueAppearance::VenueAppearance(QString id, Kind kind, std::optional<Role> role, std::optional<QString> startsAt,
                                 std::optional<QString> endsAt, std::optional<Person> person,
                                 std::optional<std::vector<Person>> people, std::optional<QString> title,
                                 qint64 position, std::optional<Event> event, StartTiming startTiming,
                                 std::optional<EndTiming> endTiming, std::optional<Status> status,
                                 std::optional<QString> wentOnAt, std::optional<QString> cameOffAt,
                                 std::optional<SongRequest> songRequest)
    : id(std::move(id)), kind(kind), role(std::move(role)), startsAt(std::move(startsAt)), endsAt(std::move(endsAt)),
      person(std::move(person)), title(std::move(title)), position(position), event(std::move(event)),
      startTiming(startTiming), status(status), wentOnAt(std::move(wentOnAt)), cameOffAt(std::move(cameOffAt)),
      songRequest(std::move(songRequest)) {
    // people and endTiming are set here, not in the initializer list, because each depends on
    // another field: a given list wins, even an empty one; otherwise a given person becomes a
    // one-entry list, and with neither the list stays empty.
    if (people) {
        this->people = std::move(*people);
    } else if (this->person) {
        this->people = {*this->person};
    }
    this->endTiming = endTiming.value_or(this->endsAt ? EndTiming::Time : EndTiming::Close);
}

const QString &VenueAppearance::selection() {
    // Holds every key fromJson reads; people arrive wrapped in nodes, and the whole people object
    // is handed to venuejson::personNodes. The status comes back under the key state.
    static const QString text = QStringLiteral(
        "id kind role title position startTiming endTiming state startsAt endsAt wentOnAt cameOffAt "
        "person { id name avatarUrl } people { nodes { id name avatarUrl } } event { id name startAt } "
        "songRequest { id title artist singer note state requesterName }");
    return text;
}

VenueAppearance VenueAppearance::fromJson(const json::Value &value) {
    const auto object = value.object();
    VenueAppearance appearance;
    // The keys are read in a fixed order so that the first failure reported is always the same one.
    if (const auto person = object.optional(QStringLiteral("person"))) {
        appearance.person = venuejson::person(*person);
    }
    appearance.endsAt = object.getOptional<QString>(QStringLiteral("endsAt"));
    appearance.id = object.get<QString>(QStringLiteral("id"));
    // When getLenient gives no value, or a text such as "BREAK" that kindFromRaw does not know,
    // the entry is an Act rather than failing to read.
    const auto kind = object.getLenient<QString>(QStringLiteral("kind"));
    appearance.kind = kind ? kindFromRaw(*kind).value_or(Kind::Act) : Kind::Act;
    if (const auto role = object.getOptional<QString>(QStringLiteral("role"))) {
        appearance.role = Role{*role};
    }
    appearance.startsAt = object.getOptional<QString>(QStringLiteral("startsAt"));
    // Keeps whether the key was present at all; the fallback to person below runs only when it was
    // absent, so a present but empty people list stays empty even when a person is set.
    const auto people = object.optional(QStringLiteral("people"));
    if (people) {
        appearance.people = venuejson::personNodes(*people);
    }
    appearance.title = object.getOptional<QString>(QStringLiteral("title"));
    appearance.position = object.getOptional<qint64>(QStringLiteral("position")).value_or(0);
    const auto startTiming = object.getLenient<QString>(QStringLiteral("startTiming"));
    // An unknown start timing becomes Hard, so isAdvanceable then holds only when endTiming is
    // Advance.
    appearance.startTiming = startTiming ? startTimingFromRaw(*startTiming).value_or(StartTiming::Hard)
                                         : StartTiming::Hard;
    const auto endTiming = object.getLenient<QString>(QStringLiteral("endTiming"));
    const auto readEndTiming = endTiming ? endTimingFromRaw(*endTiming) : std::nullopt;
    const auto state = object.getLenient<QString>(QStringLiteral("state"));
    // Unlike kind, an unknown state leaves status empty instead of taking a default.
    appearance.status = state ? statusFromRaw(*state) : std::nullopt;
    appearance.wentOnAt = object.getOptional<QString>(QStringLiteral("wentOnAt"));
    appearance.cameOffAt = object.getOptional<QString>(QStringLiteral("cameOffAt"));
    // Both nested objects are lenient, so one that fails to read is left out and the entry still
    // reads.
    appearance.event = object.getLenient<Event>(QStringLiteral("event"));
    appearance.songRequest = object.getLenient<SongRequest>(QStringLiteral("songRequest"));

    if (!people && appearance.person) {
        appearance.people = {*appearance.person};
    }
    // Resolved last because the default depends on endsAt: a known endTiming wins; an absent or
    // unknown one, such as "LATER", gives Time when endsAt is present and Close when not.
    appearance.endTiming = readEndTiming.value_or(appearance.endsAt ? EndTiming::Time : EndTiming::Close);
    return appearance;
}

QString VenueAppearance::displayName(const QLocale &locale) const {
    if (title && !title->isEmpty()) {
        return *title;
    }
    // An untitled intermission never shows names, even when people is filled.
    if (kind == Kind::Intermission) {
        return QStringLiteral("Intermission");
    }
    std::vector<QString> names;
    // Nameless people are skipped: Ana, Bo and one person without a name give "Ana and Bo" in
    // English.
    for (const auto &someone : people) {
        if (someone.name) {
            names.push_back(*someone.name);
        }
    }
    if (!names.empty()) {
        return conjunctionList(names, locale);
    }
    // Reached when no one in people has a name, for instance when a present but empty people key
    // kept person out of the list.
    if (person && person->name) {
        return *person->name;
    }
    return QStringLiteral("Someone");
}

QString conjunctionList(const std::vector<QString> &items, const QLocale &locale) {
    // Zero items give an empty string and one item comes back as is, both without opening ICU.
    if (items.empty()) {
        return {};
    }
    if (items.size() == 1) {
        return items.front();
    }
    const QByteArray localeId = locale.name().toLatin1();
    UErrorCode status = U_ZERO_ERROR;
    UListFormatter *formatter =
        ulistfmt_openForType(localeId.constData(), ULISTFMT_TYPE_AND, ULISTFMT_WIDTH_WIDE, &status);
    // If ICU cannot open a formatter for the locale, the items are joined with ", " and no
    // conjunction: Ana, Bo and Cy give "Ana, Bo, Cy".
    if (U_FAILURE(status) || !formatter) {
        QStringList fallback;
        for (const auto &item : items) {
            fallback.append(item);
        }
        return fallback.join(QStringLiteral(", "));
    }
    std::vector<const UChar *> strings;
    std::vector<int32_t> lengths;
    for (const auto &item : items) {
        strings.push_back(reinterpret_cast<const UChar *>(item.utf16()));
        lengths.push_back(int32_t(item.size()));
    }
    status = U_ZERO_ERROR;
    // The first pass only measures: with a null buffer and capacity 0, ICU reports
    // U_BUFFER_OVERFLOW_ERROR and returns the length of the result, without a terminating null.
    const int32_t needed =
        ulistfmt_format(formatter, strings.data(), lengths.data(), int32_t(items.size()), nullptr, 0, &status);
    QString result;
    if (status == U_BUFFER_OVERFLOW_ERROR || U_SUCCESS(status)) {
        // The buffer holds exactly needed units and no terminator, so the second pass ends with
        // U_STRING_NOT_TERMINATED_WARNING, which counts as success; any other failure leaves the
        // result empty. For Ana, Bo and Cy in en_US, needed is 15, for "Ana, Bo, and Cy".
        result.resize(needed);
        status = U_ZERO_ERROR;
        ulistfmt_format(formatter, strings.data(), lengths.data(), int32_t(items.size()),
                        reinterpret_cast<UChar *>(result.data()), needed, &status);
        if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING) {
            result.clear();
        }
    }
    ulistfmt_close(formatter);
    return result;
}

// ---- hashing

size_t qHash(const VenueAppearance::Role &role, size_t seed) noexcept {
    // Hashes the raw text, the only field the defaulted equality compares, so equal roles hash
    // equal.
    return qHash(role.rawValue, seed);
}

size_t qHash(const VenueAppearance::SongRequest::State &state, size_t seed) noexcept {
    return qHash(state.rawValue, seed);
}

size_t qHash(const VenueAppearance::SongRequest &request, size_t seed) noexcept {
    seed = qHashMulti(seed, request.id, request.title);
    seed = hashOptional(seed, request.artist);
    seed = hashOptional(seed, request.singer);
    seed = hashOptional(seed, request.note);
    seed = qHashMulti(seed, request.state.rawValue);
    return hashOptional(seed, request.requesterName);
}

size_t qHash(const VenueAppearance::Event &event, size_t seed) noexcept {
    seed = qHashMulti(seed, event.id);
    seed = hashOptional(seed, event.name);
    return hashOptional(seed, event.startAt);
}

size_t qHash(const VenueAppearance &appearance, size_t seed) noexcept {
    // Mixes all sixteen fields in declaration order, enumerations as their raw texts, so
    // appearances that compare equal hash equal.
    seed = qHashMulti(seed, appearance.id, VenueAppearance::rawValue(appearance.kind));
    seed = hashOptional(seed, appearance.role);
    seed = hashOptional(seed, appearance.startsAt);
    seed = hashOptional(seed, appearance.endsAt);
    // A presence flag goes in before the person, so an absent person and a present one mix
    // different sequences.
    seed = qHashMulti(seed, appearance.person.has_value() ? 1 : 0);
    if (appearance.person) {
        seed = venuejson::hashPerson(seed, *appearance.person);
    }
    // The count goes in before the people, marking where the list ends.
    seed = qHashMulti(seed, appearance.people.size());
    for (const auto &someone : appearance.people) {
        seed = venuejson::hashPerson(seed, someone);
    }
    seed = hashOptional(seed, appearance.title);
    seed = qHashMulti(seed, appearance.position);
    seed = hashOptional(seed, appearance.event);
    seed = qHashMulti(seed, VenueAppearance::rawValue(appearance.startTiming),
                      VenueAppearance::rawValue(appearance.endTiming));
    seed = qHashMulti(seed, appearance.status.has_value() ? 1 : 0);
    if (appearance.status) {
        seed = qHashMulti(seed, VenueAppearance::rawValue(*appearance.status));
    }
    seed = hashOptional(seed, appearance.wentOnAt);
    seed = hashOptional(seed, appearance.cameOffAt);
    return hashOptional(seed, appearance.songRequest);
}

} // namespace staffkit
