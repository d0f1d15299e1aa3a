#pragma once

#include "LineupBasics.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace staffkitui {

// What EntryAvatars draws for an entry: up to three people (a ring between overlapping ones), or
// the entry's symbol when it has nobody.
class EntryAvatarsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Each: {name: text ("Guest" when absent), url: picture address or empty}.
    Q_PROPERTY(QVariantList avatars READ avatars NOTIFY changed)
    Q_PROPERTY(qreal ringWidth READ ringWidth NOTIFY changed)
    Q_PROPERTY(QString placeholderSymbol READ placeholderSymbol NOTIFY changed)
    Q_PROPERTY(bool hasPeople READ hasPeople NOTIFY changed)

public:
    static constexpr int maximumShown = 3;

    explicit EntryAvatarsModel(QObject *parent = nullptr) : QObject(parent) {}

    void setEntry(const LineupEntry &entry);

    QVariantList avatars() const { return m_avatars; }
    qreal ringWidth() const { return m_ringWidth; }
    QString placeholderSymbol() const { return m_symbol; }
    bool hasPeople() const { return !m_avatars.isEmpty(); }

Q_SIGNALS:
    void changed();

private:
    QVariantList m_avatars;
    qreal m_ringWidth = 0;
    QString m_symbol = QStringLiteral("sparkles");
};

} // namespace staffkitui
