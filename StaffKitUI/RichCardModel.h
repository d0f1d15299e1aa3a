/*
 * Declares the QML-facing model behind one rich card. It holds five inputs (message, zone, opens,
 * local photo, fixed time) and the RichCardContent derived from them, and shows both as
 * properties. All input properties share inputChanged, and all derived ones share contentChanged.
 * The QVariant accessors sit between QML and the typed setters, which are the ones C++ uses. A
 * TaskHandle owns the coroutine that rebuilds a special card every wall-clock minute.
 */
#pragma once

#include "RichMessages.h"

#include "platform/Cancellation.h"

#include <QCoroTask>
#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QTimeZone>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace staffkitui {

// The card layouts for QML, in the order of RichMessages::CardKind.
namespace RichCardKind {
// kind() returns the CardKind cast to int, so these values stay correct only while their order
// matches RichMessages::CardKind.
Q_NAMESPACE
QML_ELEMENT
enum Kind { Announcement, Special, Event, Photo, Prompt };
Q_ENUM_NS(Kind)
} // namespace RichCardKind

// What RichCard draws for one chat message. Takes the message (a VenueChatMessage carried in a
// QVariant, or set from C++), the venue's time zone, whether a tap opens something, a photo already
// on this device and a fixed current time; gives every text, symbol and switch of the card.
//
// Without a fixed time, a special card follows the views' clock: it is worked out again at every
// minute boundary while the model lives, so its heading, colours and outline move from one phase
// to the next on their own. The spoken sentence always uses the clock's time.
class RichCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant message READ messageValue WRITE setMessageValue NOTIFY inputChanged)
    Q_PROPERTY(QVariant timeZone READ timeZoneValue WRITE setTimeZoneValue NOTIFY inputChanged)
    Q_PROPERTY(bool opens READ opens WRITE setOpens NOTIFY inputChanged)
    Q_PROPERTY(QVariant localPhoto READ localPhotoValue WRITE setLocalPhotoValue NOTIFY inputChanged)
    Q_PROPERTY(QVariant now READ nowValue WRITE setNowValue NOTIFY inputChanged)

    Q_PROPERTY(int kind READ kind NOTIFY contentChanged)
    Q_PROPERTY(int maximumWidth READ maximumWidth NOTIFY contentChanged)
    Q_PROPERTY(QString accessibilityLabel READ accessibilityLabel NOTIFY contentChanged)
    Q_PROPERTY(bool hasPhoto READ hasPhoto NOTIFY contentChanged)
    Q_PROPERTY(QUrl photoUrl READ photoUrl NOTIFY contentChanged)
    Q_PROPERTY(QImage photoImage READ photoImage NOTIFY contentChanged)
    Q_PROPERTY(qreal photoAspect READ photoAspect NOTIFY contentChanged)
    Q_PROPERTY(bool showsOverline READ showsOverline NOTIFY contentChanged)
    Q_PROPERTY(QString overlineText READ overlineText NOTIFY contentChanged)
    Q_PROPERTY(QString overlineSymbol READ overlineSymbol NOTIFY contentChanged)
    Q_PROPERTY(int overlineTone READ overlineTone NOTIFY contentChanged)
    Q_PROPERTY(bool showsTitle READ showsTitle NOTIFY contentChanged)
    Q_PROPERTY(QString title READ title NOTIFY contentChanged)
    Q_PROPERTY(bool showsText READ showsText NOTIFY contentChanged)
    Q_PROPERTY(QString text READ text NOTIFY contentChanged)
    Q_PROPERTY(bool textIsHeadline READ textIsHeadline NOTIFY contentChanged)
    Q_PROPERTY(bool ended READ ended NOTIFY contentChanged)
    Q_PROPERTY(bool urgent READ urgent NOTIFY contentChanged)
    Q_PROPERTY(bool sunken READ sunken NOTIFY contentChanged)
    Q_PROPERTY(bool venueOutline READ venueOutline NOTIFY contentChanged)
    Q_PROPERTY(QString eventName READ eventName NOTIFY contentChanged)
    Q_PROPERTY(bool hasEventStart READ hasEventStart NOTIFY contentChanged)
    Q_PROPERTY(QDateTime eventStart READ eventStart NOTIFY contentChanged)
    Q_PROPERTY(QString eventStartText READ eventStartText NOTIFY contentChanged)
    Q_PROPERTY(QString eventVenue READ eventVenue NOTIFY contentChanged)
    Q_PROPERTY(QUrl coverUrl READ coverUrl NOTIFY contentChanged)
    Q_PROPERTY(int coverTopPadding READ coverTopPadding NOTIFY contentChanged)
    Q_PROPERTY(bool seeEvent READ seeEvent NOTIFY contentChanged)
    Q_PROPERTY(bool trivia READ trivia NOTIFY contentChanged)
    Q_PROPERTY(QString triviaHint READ triviaHint NOTIFY contentChanged)
    Q_PROPERTY(QString answer READ answer NOTIFY contentChanged)
    Q_PROPERTY(bool showsAnswer READ showsAnswer NOTIFY contentChanged)

public:
    // Computes content from the default inputs straight away; no tick loop runs until an input
    // changes.
    explicit RichCardModel(QObject *parent = nullptr);
    ~RichCardModel() override;

    // Each typed setter returns early when the normalised value equals the current one, so
    // repeated bindings cost no rebuild and no signal.
    void setMessage(const VenueChatMessage &message);
    const VenueChatMessage &message() const { return m_message; }
    void setTimeZone(const QTimeZone &zone);
    void setOpens(bool opens);
    void setLocalPhoto(const std::optional<QImage> &photo);
    void setNow(const std::optional<QDateTime> &now);
    // Read access to the whole derived card for C++ callers, next to the property getters QML
    // uses.
    const RichCardContent &content() const { return m_content; }

    // QVariant wrappers for QML; each setter narrows what it accepts, and any other type clears
    // the input or resets it to its default.
    QVariant messageValue() const { return QVariant::fromValue(m_message); }
    void setMessageValue(const QVariant &value);
    QVariant timeZoneValue() const { return QVariant::fromValue(m_zone); }
    void setTimeZoneValue(const QVariant &value);
    bool opens() const { return m_opens; }
    // An absent photo or time is an empty QVariant, which QML sees as undefined.
    QVariant localPhotoValue() const { return m_localPhoto ? QVariant(*m_localPhoto) : QVariant(); }
    void setLocalPhotoValue(const QVariant &value);
    QVariant nowValue() const { return m_now ? QVariant(*m_now) : QVariant(); }
    void setNowValue(const QVariant &value);

    // The CardKind as an int, matching the RichCardKind enum for QML.
    int kind() const { return static_cast<int>(m_content.kind); }
    int maximumWidth() const { return m_content.maximumWidth; }
    QString accessibilityLabel() const { return m_content.accessibilityLabel; }
    // True for a local image or a remote URL; photoUrl and photoImage then give whichever one
    // applies.
    bool hasPhoto() const { return m_content.photo.has_value(); }
    // Empty unless the photo comes from a remote URL.
    QUrl photoUrl() const;
    // Null unless the photo is a local image.
    QImage photoImage() const;
    qreal photoAspect() const { return m_content.photoAspect; }
    bool showsOverline() const { return m_content.showsOverline; }
    QString overlineText() const { return m_content.overlineText; }
    QString overlineSymbol() const { return m_content.overlineSymbol; }
    int overlineTone() const { return m_content.overlineTone; }
    bool showsTitle() const { return m_content.showsTitle; }
    QString title() const { return m_content.title; }
    bool showsText() const { return m_content.showsText; }
    QString text() const { return m_content.text; }
    bool textIsHeadline() const { return m_content.textIsHeadline; }
    bool ended() const { return m_content.ended; }
    bool urgent() const { return m_content.urgent; }
    bool sunken() const { return m_content.sunken; }
    bool venueOutline() const { return m_content.venueOutline; }
    QString eventName() const { return m_content.eventName; }
    bool hasEventStart() const { return m_content.eventStart.has_value(); }
    // An invalid QDateTime when there is no start; hasEventStart tells the two apart.
    QDateTime eventStart() const { return m_content.eventStart.value_or(QDateTime()); }
    QString eventStartText() const { return m_content.eventStartText; }
    QString eventVenue() const { return m_content.eventVenue; }
    QUrl coverUrl() const { return m_content.coverUrl; }
    int coverTopPadding() const { return m_content.coverTopPadding; }
    bool seeEvent() const { return m_content.seeEvent; }
    bool trivia() const { return m_content.trivia; }
    QString triviaHint() const { return m_content.triviaHint; }
    QString answer() const { return m_content.answer; }
    // The answer line is shown only for a non-empty answer, which make sets only on trivia
    // prompts.
    bool showsAnswer() const { return !m_content.answer.isEmpty(); }

Q_SIGNALS:
    // Shared by all five input properties and emitted once per accepted change, before the content
    // is rebuilt.
    void inputChanged();
    // Shared by every derived property; emitted only when the rebuilt content differs from the
    // previous one, so a minute tick that changes nothing stays silent.
    void contentChanged();

private:
    // Runs after each accepted input change: emits inputChanged, rebuilds the content, then
    // restarts the ticks for the new kind.
    void inputsChanged();
    void recompute();
    void restartTicks();
    // Static, and holding the model only through a QPointer, so the loop never keeps a destroyed
    // model alive and checks it after each sleep.
    static QCoro::Task<void> runTicks(QPointer<RichCardModel> model, platform::CancellationToken token);

    VenueChatMessage m_message;
    // Starts on the system zone; setTimeZone keeps it valid by falling back to the system zone.
    QTimeZone m_zone = QTimeZone::systemTimeZone();
    bool m_opens = false;
    // Only a non-null image is kept.
    std::optional<QImage> m_localPhoto;
    // Only a valid time is kept; with none, the views' clock is used.
    std::optional<QDateTime> m_now;
    // The last built content, compared against every rebuild.
    RichCardContent m_content;
    // Owns the tick loop; it is cancelled at each input change and started again only for a
    // special.
    platform::TaskHandle m_ticks;
};

} // namespace staffkitui
