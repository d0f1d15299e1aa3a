/*
 * Keeps a countdown string current for QML. Setting the date or prefix recomputes the text at once
 * and restarts the minute ticker, and each later tick recomputes it on the views' clock.
 * textChanged is emitted only when the string actually differs.
 */
#include "CountdownModel.h"

#include "SpecialClock.h"

#include "platform/ui/ViewClock.h"

namespace staffkitui {

CountdownModel::CountdownModel(QObject *parent) : QObject(parent) {}

void CountdownModel::setDate(const QDateTime &date) {
    if (date == m_date) {
        return;
    }
    m_date = date;
    Q_EMIT dateChanged();
    // Recomputing here shows the new value at once rather than waiting up to a minute for the
    // first tick.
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

QString CountdownModel::textAt(const QDateTime &date, const QString &prefix, const QDateTime &tick) {
    // An invalid date, or one at or before the tick, gives "ended". For example, a date of 21:00
    // read at a tick of exactly 21:00 is already "ended".
    if (date.isValid() && date > tick) {
        return prefix + SpecialClock::remainingText(date, tick);
    }
    return QStringLiteral("ended");
}

void CountdownModel::tick() {
    m_lastTick = platform::ui::viewClock()->now();
    const QString text = textAt(m_date, m_prefix, m_lastTick);
    if (text != m_text) {
        m_text = text;
        Q_EMIT textChanged();
    }
}

void CountdownModel::restartTicks() {
    tick();
    m_ticks.start();
}

} // namespace staffkitui
