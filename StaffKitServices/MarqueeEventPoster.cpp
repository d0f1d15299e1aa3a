/*
 * Builds screen posters for upcoming events. posters filters a venue's events against the night, a
 * horizon and a cut-off moment, orders them by start and passes each kept event to the event
 * constructor. That constructor fills the day-and-clock text, the billing line, the cover price,
 * an https-only banner and the consumer-site link. castDictionary turns a poster into a JSON
 * object, leaving out the optional keys that are unset.
 */
#include "StaffKitServices/MarqueeEventPoster.h"

#include "StaffKitServices/CivilCalendar.h"
#include "StaffKitServices/CivilDate.h"
#include "StaffKitServices/ConsumerSite.h"
#include "StaffKitServices/Money.h"

#include <QStringList>

#include <algorithm>

namespace staffkit {

namespace {

const QString middleDot = QStringLiteral(" \u00b7 ");

std::optional<QString> httpsOnly(std::optional<QString> link) {
    if (link && link->startsWith(QStringLiteral("https://"))) {
        return link;
    }
    return std::nullopt;
}

} // namespace

MarqueeEventPoster::MarqueeEventPoster(QString id, QString name, QString when, QString billing,
                                       std::optional<QString> cover, std::optional<QString> image,
                                       std::optional<QString> link)
    : id(std::move(id)), name(std::move(name)), when(std::move(when)), billing(std::move(billing)),
      cover(std::move(cover)), image(httpsOnly(std::move(image))) {
    // The member is read because the parameter id has already been moved into it.
    this->link = link ? *link : ConsumerSite::eventLink(this->id);
}

MarqueeEventPoster::MarqueeEventPoster(const VenueEvent &event, const NightInterval &night, const QTimeZone &zone) {
    id = event.id;
    name = event.name.value_or(QStringLiteral("Event"));
    when = whenText(CivilDate::iso8601Date(event.startAt), night, zone);
    QStringList names;
    for (const auto &person : event.people()) {
        if (person.name && !person.name->isEmpty()) {
            names << *person.name;
        }
    }
    if (!names.isEmpty()) {
        // At most the first four non-empty names are billed, as "with A · B · C · D".
        billing = QStringLiteral("with ") + names.mid(0, 4).join(middleDot);
    }
    if (const auto cents = event.coverCents()) {
        // Zero cents reads "Free"; 1500 cents reads "$15 cover".
        cover = *cents == 0 ? QStringLiteral("Free") : moneyText(*cents) + QStringLiteral(" cover");
    }
    image = httpsOnly(event.bannerUrl);
    link = ConsumerSite::eventLink(event.id);
}

QString MarqueeEventPoster::whenText(const std::optional<QDateTime> &start, const NightInterval &night,
                                     const QTimeZone &zone) {
    if (!start || !start->isValid()) {
        return {};
    }
    const auto parts = CivilCalendar{zone, QLocale::system()}.components(*start);
    // When the calendar gives no components, the clock keeps its minutes, as in "9:00 PM".
    const bool onTheHour = parts && parts->minute == 0;
    const QString clock =
        CivilDate::Formatter(onTheHour ? QStringLiteral("h a") : QStringLiteral("h:mm a"), zone).string(*start);
    QString day;
    // Example for a night from Friday 06:00 to Saturday 06:00: a start at Saturday 02:00 is
    // "Tonight", one at Saturday 20:00 is "Tomorrow", and one on Sunday evening shows its weekday
    // and date.
    if (*start < night.end) {
        day = QStringLiteral("Tonight");
    } else if (*start < night.end.addSecs(86'400)) {
        day = QStringLiteral("Tomorrow");
    } else {
        day = CivilDate::Formatter(QStringLiteral("EEE, MMM d"), zone).string(*start);
    }
    return day + middleDot + clock;
}

QString MarqueeEventPoster::moneyText(qint64 cents) {
    return Money::dollarText(cents);
}

std::vector<MarqueeEventPoster> MarqueeEventPoster::posters(const std::vector<VenueEvent> &events,
                                                            const NightInterval &night, const QTimeZone &zone,
                                                            const QDateTime &after) {
    // The horizon lies 13 spans of 86,400 seconds after the night's end, so the current night and
    // the 13 after it are covered.
    const QDateTime horizon = night.end.addSecs(qint64(horizonDays - 1) * 86'400);
    struct Kept {
        const VenueEvent *event;
        QDateTime start;
    };
    std::vector<Kept> kept;
    for (const auto &event : events) {
        if (event.isCanceled) {
            continue;
        }
        const auto start = CivilDate::iso8601Date(event.startAt);
        if (!start || !(*start < horizon)) {
            continue;
        }
        // An event without a readable end is taken to last four hours from its start.
        const QDateTime end = CivilDate::iso8601Date(event.endAt).value_or(start->addSecs(assumedLengthSeconds));
        // An event that ends exactly at `after`, or at or before the night's start, is dropped.
        if (!(end > after) || !(end > night.start)) {
            continue;
        }
        kept.push_back(Kept{&event, *start});
    }
    // The sort is stable, so events with the same start keep their input order.
    std::stable_sort(kept.begin(), kept.end(), [](const Kept &a, const Kept &b) { return a.start < b.start; });
    std::vector<MarqueeEventPoster> out;
    // The cut comes after sorting, so the six earliest events are the ones kept.
    for (size_t i = 0; i < kept.size() && i < size_t(maxPosters); ++i) {
        out.emplace_back(*kept[i].event, night, zone);
    }
    return out;
}

QJsonObject MarqueeEventPoster::castDictionary() const {
    QJsonObject object{
        {QStringLiteral("id"), id},           {QStringLiteral("name"), name}, {QStringLiteral("when"), when},
        {QStringLiteral("billing"), billing}, {QStringLiteral("link"), link},
    };
    if (cover) {
        object.insert(QStringLiteral("cover"), *cover);
    }
    if (image) {
        object.insert(QStringLiteral("image"), *image);
    }
    return object;
}

} // namespace staffkit
