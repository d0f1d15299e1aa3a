/*
 * Reports whether a Flickable-like object is scrolled to within threshold of the bottom of its
 * content. It reads properties by name and recomputes on scroll and size changes, and
 * nearBottomChanged is emitted only when the answer flips.
 */
#include "NearBottomTracker.h"

#include <QVariant>


namespace staffkitui {

bool isNearBottom(qreal visibleTop, qreal visibleHeight, qreal contentHeight, qreal threshold) {
    // For example, top 500 and height 400 with content 1000 and threshold 100 gives 900 >= 900,
    // which is near.
    return visibleTop + visibleHeight >= contentHeight - threshold;
}

void NearBottomTracker::setFlickable(QObject *flickable) {
    if (flickable == m_flickable) {
        return;
    }
    if (m_flickable) {
        // Drops every connection from the old object so its changes stop driving updates.
        disconnect(m_flickable, nullptr, this, nullptr);
    }
    m_flickable = flickable;
    if (m_flickable) {
        // Any Flickable: its scroll position and sizes, found by name.
        connect(m_flickable, SIGNAL(contentYChanged()), this, SLOT(update()));
        connect(m_flickable, SIGNAL(heightChanged()), this, SLOT(update()));
        connect(m_flickable, SIGNAL(contentHeightChanged()), this, SLOT(update()));
    }
    Q_EMIT flickableChanged();
    // Recomputes at once so the answer matches the new object without waiting for a scroll.
    update();
}

void NearBottomTracker::setThreshold(qreal threshold) {
    if (qFuzzyCompare(threshold, m_threshold)) {
        return;
    }
    m_threshold = threshold;
    Q_EMIT thresholdChanged();
    update();
}

void NearBottomTracker::update() {
    // With no flickable, the last computed answer stays as it is.
    if (!m_flickable) {
        return;
    }
    // Subtracting originY measures the top from the start of the content even when the origin is
    // not zero.
    const qreal top = m_flickable->property("contentY").toReal() - m_flickable->property("originY").toReal();
    const qreal height = m_flickable->property("height").toReal();
    const qreal content = m_flickable->property("contentHeight").toReal();
    const bool near = isNearBottom(top, height, content, m_threshold);
    if (near != m_nearBottom) {
        m_nearBottom = near;
        Q_EMIT nearBottomChanged();
    }
}

} // namespace staffkitui
