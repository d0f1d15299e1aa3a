#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace staffkitui {

// Near the end: the bottom of the visible part reaches the content's height minus `threshold`.
bool isNearBottom(qreal visibleTop, qreal visibleHeight, qreal contentHeight, qreal threshold);

// Tells a transcript whether it is scrolled to within `threshold` of its end. Watches a Flickable
// (ListView, ScrollView's flickable) and changes `nearBottom` only when the answer changes.
class NearBottomTracker : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *flickable READ flickable WRITE setFlickable NOTIFY flickableChanged)
    Q_PROPERTY(qreal threshold READ threshold WRITE setThreshold NOTIFY thresholdChanged)
    Q_PROPERTY(bool nearBottom READ nearBottom NOTIFY nearBottomChanged)

public:
    explicit NearBottomTracker(QObject *parent = nullptr) : QObject(parent) {}

    QObject *flickable() const { return m_flickable; }
    void setFlickable(QObject *flickable);
    qreal threshold() const { return m_threshold; }
    void setThreshold(qreal threshold);
    bool nearBottom() const { return m_nearBottom; }

Q_SIGNALS:
    void flickableChanged();
    void thresholdChanged();
    void nearBottomChanged();

private Q_SLOTS:
    void update();

private:
    QPointer<QObject> m_flickable;
    qreal m_threshold = 0;
    bool m_nearBottom = true;
};

} // namespace staffkitui
