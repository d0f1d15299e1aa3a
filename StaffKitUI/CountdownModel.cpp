#include "CountdownModel.h"

#include "SpecialClock.h"

#include "platform/ui/ViewClock.h"

namespace staffkitui {

CountdownModel::CountdownModel(QObject *parent) : QObject(parent) {}

CountdownModel::~CountdownModel() {
    if (m_ticks) {
        m_ticks->cancel();
    }
}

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

QString CountdownModel::textAt(const QDateTime &date, const QString &prefix, const QDateTime &tick) {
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
    if (m_ticks) {
        m_ticks->cancel();
    }
    m_ticks = std::make_unique<platform::CancellationSource>();
    tick();
    runTicks(QPointer<CountdownModel>(this), m_ticks->token());
}

QCoro::Task<void> CountdownModel::runTicks(QPointer<CountdownModel> model, platform::CancellationToken token) {
    const auto clock = platform::ui::viewClock();
    while (model && !token.isCancelled()) {
        // Sleep to the next whole minute of the wall clock.
        const QDateTime now = clock->now();
        const qint64 intoMinute = now.toMSecsSinceEpoch() % 60000;
        try {
            co_await clock->sleep(platform::Milliseconds(60000 - intoMinute), token);
        } catch (...) {
            co_return;
        }
        if (!model || token.isCancelled()) {
            co_return;
        }
        model->tick();
    }
}

} // namespace staffkitui
