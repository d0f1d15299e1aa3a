#pragma once

#include "MinuteTicker.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace staffkitui {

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

    QDateTime m_date;
    QString m_prefix;
    QString m_text;
    QDateTime m_lastTick;
    MinuteTicker m_ticks{this, [this] { tick(); }};
};

} // namespace staffkitui
