#pragma once

#include "platform/Cancellation.h"

#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QTimeZone>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace staffkitui {

// The rules of a venue's special that may end: its phase, its card heading and what a screen
// reader says about it. The current time is always passed in.
namespace SpecialClock {

struct Phase {
    enum class Kind { EndingSoon, Open, Running, Ended };
    Kind kind = Kind::Open;
    qint64 minutes = 0; // whole minutes left, rounded up, at least 1 (EndingSoon only)
    bool urgent = false; // under 300 s left (EndingSoon only)

    static Phase endingSoon(qint64 minutes, bool urgent) { return {Kind::EndingSoon, minutes, urgent}; }
    static Phase open() { return {Kind::Open}; }
    static Phase running() { return {Kind::Running}; }
    static Phase ended() { return {Kind::Ended}; }

    bool isUrgent() const { return kind == Kind::EndingSoon && urgent; }
    friend bool operator==(const Phase &, const Phase &) = default;
};

Phase phase(const std::optional<QDateTime> &endsAt, const QDateTime &now);
QString label(const std::optional<QDateTime> &endsAt, const QDateTime &now, const QTimeZone &zone, const QLocale &locale);
QString spokenText(const std::optional<QDateTime> &endsAt, const QDateTime &now, const QTimeZone &zone,
                   const QLocale &locale);
// "2 min", "1 h", "1 h 1 min"; a target in the past gives "0 min".
QString remainingText(const QDateTime &target, const QDateTime &now);
// "9 PM" on the hour unless `alwaysMinutes`, else "9:30 PM"; the minute is read in `zone`.
QString clockTime(const QDateTime &instant, const QTimeZone &zone, const QLocale &locale, bool alwaysMinutes);

} // namespace SpecialClock

// The text of CountdownText: `prefix` and the time left until `date`, or "ended"; it changes only
// at minute boundaries of the views' clock.
class CountdownModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QDateTime date READ date WRITE setDate NOTIFY dateChanged)
    Q_PROPERTY(QString prefix READ prefix WRITE setPrefix NOTIFY prefixChanged)
    Q_PROPERTY(QString text READ text NOTIFY textChanged)

public:
    explicit CountdownModel(QObject *parent = nullptr);
    ~CountdownModel() override;

    QDateTime date() const { return m_date; }
    void setDate(const QDateTime &date);
    QString prefix() const { return m_prefix; }
    void setPrefix(const QString &prefix);
    QString text() const { return m_text; }

    // The text at a tick instant.
    static QString textAt(const QDateTime &date, const QString &prefix, const QDateTime &tick);

Q_SIGNALS:
    void dateChanged();
    void prefixChanged();
    void textChanged();

private:
    void tick();
    void restartTicks();
    static QCoro::Task<void> runTicks(QPointer<CountdownModel> model, platform::CancellationToken token);

    QDateTime m_date;
    QString m_prefix;
    QString m_text;
    QDateTime m_lastTick;
    platform::TaskHandle m_ticks;
};

} // namespace staffkitui
