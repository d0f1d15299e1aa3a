/*
 * Exposes a pinned announcement's title, body and spoken texts to QML, all read from a
 * RichCardElements::PinnedBar that is derived from one stored message. Setting the message from
 * C++ or QML rebuilds the bar and fires the one changed signal that every property shares.
 */
#pragma once

#include "RichCardElements.h"

#include "StaffKitServices/VenueChatMessage.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace staffkitui {

// What PinnedAnnouncementBar shows for its message (a VenueChatMessage carried in a QVariant, or set
// from C++).
class PinnedAnnouncementModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant message READ messageValue WRITE setMessageValue NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString body READ body NOTIFY changed)
    Q_PROPERTY(bool showsBody READ showsBody NOTIFY changed)
    Q_PROPERTY(QString accessibilityLabel READ accessibilityLabel NOTIFY changed)
    Q_PROPERTY(QString accessibilityHint READ accessibilityHint NOTIFY changed)

public:
    explicit PinnedAnnouncementModel(QObject *parent = nullptr);

    void setMessage(const staffkit::VenueChatMessage &message);
    // The message goes to QML wrapped in a QVariant; QML hands it back through setMessageValue.
    QVariant messageValue() const { return QVariant::fromValue(m_message); }
    // If the QVariant does not hold a convertible message, QVariant::value gives a
    // default-constructed one, which then replaces the current message.
    void setMessageValue(const QVariant &value);

    QString title() const { return m_bar.title; }
    QString body() const { return m_bar.body; }
    // The second line is shown only when the trimmed body is not empty.
    bool showsBody() const { return !m_bar.body.isEmpty(); }
    QString accessibilityLabel() const { return m_bar.accessibilityLabel; }
    QString accessibilityHint() const { return m_bar.accessibilityHint; }

Q_SIGNALS:
    // One signal for the input and every derived text, because all of them change together.
    void changed();

private:
    staffkit::VenueChatMessage m_message;
    RichCardElements::PinnedBar m_bar;
};

} // namespace staffkitui
