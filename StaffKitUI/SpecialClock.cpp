/*
 * Works out a special's phase, card heading and spoken sentence from an optional end time and a
 * current time the caller passes in; all three share the same cut-offs. When nothing is left, the
 * special has ended. Under an hour, it counts whole minutes rounded up. At an hour or more, it
 * names the end's clock time. CountdownModel keeps a QML text of prefix plus time left. It
 * recomputes the text at once when date or prefix change, then at each whole minute through a
 * cancellable coroutine that holds only a guarded pointer to the model.
 */
#include "SpecialClock.h"

#include "platform/ui/LocaleText.h"
#include "platform/ui/ViewClock.h"

#include <QPointer>

#include <cmath>

namespace staffkitui {

namespace SpecialClock {

namespace {

// Fractional seconds from now until end; negative once the end has passed.
double secondsLeft(const QDateTime &end, const QDateTime &now) {
    return static_cast<double>(now.msecsTo(end)) / 1000.0;
}

// Rounds up so 61 s reads as 2 min (ceil of 1.017), and floors at 1 so half a second left still
// reads 1 min rather than 0.
qint64 minutesLeftRoundedUp(double left) {
    return std::max<qint64>(1, static_cast<qint64>(std::ceil(left / 60.0)));
}

} // namespace

// Cut-offs: exactly 3600 s left is Running, and 3599 s is EndingSoon with 60 minutes. Urgent
// starts below 300 s, so 299.5 s gives 5 minutes, urgent.
Phase phase(const std::optional<QDateTime> &endsAt, const QDateTime &now) {
    if (!endsAt) {
        return Phase::open();
    }
    const double left = secondsLeft(*endsAt, now);
    if (left <= 0) {
        return Phase::ended();
    }
    if (left >= 3600) {
        return Phase::running();
    }
    return Phase::endingSoon(minutesLeftRoundedUp(left), left < 300);
}

// The minute is read after converting to `zone`, because an instant on the hour in one zone can
// fall on the half hour in another.
QString clockTime(const QDateTime &instant, const QTimeZone &zone, const QLocale &locale, bool alwaysMinutes) {
    const int minute = instant.toTimeZone(zone).time().minute();
    return alwaysMinutes || minute != 0 ? platform::ui::shortTime(instant, zone, locale)
                                        : platform::ui::hourTime(instant, zone, locale);
}

QString label(const std::optional<QDateTime> &endsAt, const QDateTime &now, const QTimeZone &zone, const QLocale &locale) {
    if (!endsAt) {
        return QStringLiteral("Special");
    }
    const double left = secondsLeft(*endsAt, now);
    if (left <= 0) {
        // An ended heading always shows minutes, so the exact end time stays visible.
        return QStringLiteral("Ended \u00B7 ") + clockTime(*endsAt, zone, locale, true);
    }
    if (left < 3600) {
        return QStringLiteral("Special \u00B7 ends in %1 min").arg(minutesLeftRoundedUp(left));
    }
    return QStringLiteral("Special \u00B7 until ") + clockTime(*endsAt, zone, locale, false);
}

// Unlike label, a special with no end gives empty text rather than a heading.
QString spokenText(const std::optional<QDateTime> &endsAt, const QDateTime &now, const QTimeZone &zone,
                   const QLocale &locale) {
    if (!endsAt) {
        return {};
    }
    const double left = secondsLeft(*endsAt, now);
    if (left <= 0) {
        return QStringLiteral("Ended at ") + clockTime(*endsAt, zone, locale, true) + QLatin1Char('.');
    }
    if (left < 3600) {
        const qint64 minutes = minutesLeftRoundedUp(left);
        // One minute gets the singular word; 2 through 60 take the plural.
        return minutes == 1 ? QStringLiteral("Ends in 1 minute.") : QStringLiteral("Ends in %1 minutes.").arg(minutes);
    }
    return QStringLiteral("Ends at ") + clockTime(*endsAt, zone, locale, false) + QLatin1Char('.');
}

// Unlike minutesLeftRoundedUp, there is no floor at 1. For example, 3661 s gives ceil(61.02) = 62
// min, which reads "1 h 2 min", and 3600 s reads "1 h".
QString remainingText(const QDateTime &target, const QDateTime &now) {
    const double seconds = static_cast<double>(now.msecsTo(target)) / 1000.0;
    qint64 minutes = static_cast<qint64>(std::ceil(seconds / 60.0));
    // Zero and every past target both read "0 min".
    if (minutes < 1) {
        minutes = 0;
    }
    if (minutes > 59) {
        const qint64 hours = minutes / 60;
        const qint64 rest = minutes % 60;
        return rest == 0 ? QStringLiteral("%1 h").arg(hours) : QStringLiteral("%1 h %2 min").arg(hours).arg(rest);
    }
    return QStringLiteral("%1 min").arg(minutes);
}

} // namespace SpecialClock

CountdownModel::CountdownModel(QObject *parent) : QObject(parent) {}

CountdownModel::~CountdownModel() = default;

// An equal date returns early, so the tick loop is not restarted for nothing.
void CountdownModel::setDate(const QDateTime &date) {
    if (date == m_date) {
        return;
    }
    m_date = date;
    Q_EMIT dateChanged();
    restartTicks();
}

void CountdownModel::setPrefix(const QString &prefix) {
    if (prefix == m_prefix) {
        return;
    }
    m_prefix = prefix;
    Q_EMIT prefixChanged();
    restartTicks();
}

// An invalid date, or one at or before the tick, reads "ended". A date even 1 ms ahead reads
// prefix plus "1 min".
QString CountdownModel::textAt(const QDateTime &date, const QString &prefix, const QDateTime &tick) {
    if (date.isValid() && date > tick) {
        return prefix + SpecialClock::remainingText(date, tick);
    }
    return QStringLiteral("ended");
}

void CountdownModel::tick() {
    m_lastTick = platform::ui::viewClock()->now();
    const QString text = textAt(m_date, m_prefix, m_lastTick);
    // Ticks within an unchanged minute emit nothing, so bindings only redo work when the words
    // change.
    if (text != m_text) {
        m_text = text;
        Q_EMIT textChanged();
    }
}

// Cancels the running loop first so one loop at most drives the model. It then ticks synchronously
// so the text is current before the first sleep.
void CountdownModel::restartTicks() {
    m_ticks.cancel();
    tick();
    m_ticks.start(
        [&](platform::CancellationToken token) { return runTicks(QPointer<CountdownModel>(this), std::move(token)); });
}

// Runs until the model is destroyed or the token is cancelled; the QPointer turns null on
// destruction.
QCoro::Task<void> CountdownModel::runTicks(QPointer<CountdownModel> model, platform::CancellationToken token) {
    const auto clock = platform::ui::viewClock();
    while (model && !token.isCancelled()) {
        // Sleep to the next whole minute of the wall clock.
        const QDateTime now = clock->now();
        // Milliseconds into the current epoch minute. At 12:00:45.300 this is 45300, so the sleep
        // lasts 14700 ms and wakes at 12:01:00.
        const qint64 intoMinute = now.toMSecsSinceEpoch() % 60000;
        try {
            co_await clock->sleep(platform::Milliseconds(60000 - intoMinute), token);
        } catch (...) {
            co_return;
        }
        // Checked again after waking, because the model may have been destroyed, or the loop
        // cancelled by restartTicks, during the sleep.
        if (!model || token.isCancelled()) {
            co_return;
        }
        model->tick();
    }
}

} // namespace staffkitui
