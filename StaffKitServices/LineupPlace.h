#pragma once

#include "StaffKitServices/VenueAppearance.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace staffkit {

// One venue night, named by the date on which it began ("yyyy-MM-dd" in the venue's zone): a night
// runs from 06:00 to 06:00 the next morning, so a show that goes on past midnight still belongs to
// the evening it started on.
struct LineupPlace {
    QString venueID;
    QTimeZone zone;
    QString night;
    QString tonight; // fixed when the place is made
    std::optional<VenueAppearance::Event> event;

    // The night of the event's start when it reads as ISO 8601; otherwise `tonight` when given, else
    // the night of `now`.
    static LineupPlace forEvent(QString venueID, QTimeZone zone, std::optional<VenueAppearance::Event> event,
                                std::optional<QString> tonight = std::nullopt,
                                const QDateTime &now = QDateTime::currentDateTimeUtc());
    static LineupPlace forNight(QString venueID, QTimeZone zone, QString night,
                                std::optional<QString> tonight = std::nullopt,
                                std::optional<VenueAppearance::Event> event = std::nullopt,
                                const QDateTime &now = QDateTime::currentDateTimeUtc());

    // The night an instant belongs to in `zone`: the date of the instant six hours earlier.
    static QString nightOf(const QDateTime &instant, const QTimeZone &zone);
    // 06:00 wall-clock time on the night's date in `zone`; none for a text that is not yyyy-MM-dd.
    static std::optional<QDateTime> start(const QString &night, const QTimeZone &zone);

    bool isTonight() const { return night == tonight; }
    std::optional<QDateTime> nightStart() const { return start(night, zone); }
    std::optional<QDateTime> eventStart() const;

    friend bool operator==(const LineupPlace &, const LineupPlace &) = default;
};

size_t qHash(const LineupPlace &place, size_t seed = 0) noexcept;

} // namespace staffkit
