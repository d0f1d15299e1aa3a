/*
 * Keeps the pinned bar's texts in step with one stored message: a message that differs from the
 * current one is stored, the bar is rebuilt from it through PinnedBar::make, and one changed
 * signal follows.
 */
#include "PinnedAnnouncementModel.h"

namespace staffkitui {

// The bar is built from the default-constructed message, so the getters return values before any
// message is set.
PinnedAnnouncementModel::PinnedAnnouncementModel(QObject *parent)
    : QObject(parent), m_bar(RichCardElements::PinnedBar::make(m_message)) {}

void PinnedAnnouncementModel::setMessage(const staffkit::VenueChatMessage &message) {
    if (message == m_message) {
        return;
    }
    m_message = message;
    m_bar = RichCardElements::PinnedBar::make(m_message);
    Q_EMIT changed();
}

void PinnedAnnouncementModel::setMessageValue(const QVariant &value) {
    setMessage(value.value<staffkit::VenueChatMessage>());
}

} // namespace staffkitui
