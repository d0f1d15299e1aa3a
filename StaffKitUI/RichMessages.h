#pragma once

#include "StaffKitServices/VenueChatMessage.h"

#include <QDateTime>
#include <QImage>
#include <QLocale>
#include <QString>
#include <QTimeZone>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace staffkitui {

using staffkit::VenueChatMessage;

// The rules of chat messages that carry more than a line of text (announcements, specials, shared
// events, photos, prompts and trivia): which of them show as a rich card, what each card shows and
// the one sentence a screen reader speaks for it. Kinds are compared as exact text.
namespace RichMessages {

// The card layout a message gets, chosen by its kind alone; every kind not listed draws the
// announcement layout.
enum class CardKind { Announcement, Special, Event, Photo, Prompt };
CardKind cardKind(const VenueChatMessage &message);

// Whether the message shows as a rich card at all.
bool isRich(const VenueChatMessage &message);
// `body`, else `message`, trimmed at both ends; none when nothing is left. A present body wins
// even when it is only white space.
std::optional<QString> trimmedText(const VenueChatMessage &message);
// The title (rich messages only) and the trimmed text, a blank line between; none when both are
// empty.
std::optional<QString> cardPlainText(const VenueChatMessage &message);
// `endsAt` read as ISO 8601 (with fractional seconds, else without).
std::optional<QDateTime> endDate(const VenueChatMessage &message);
// A SPECIAL whose readable end is at or before `at`.
bool isEndedSpecial(const VenueChatMessage &message, const QDateTime &at);
// The message answers a trivia question of `messages`: one of them carries the trivia frame whose
// id is this message's prompt id.
bool answersTrivia(const VenueChatMessage &message, const std::vector<VenueChatMessage> &messages);
// The prompt frame is a trivia question.
bool isTrivia(const VenueChatMessage &message);

// The sentence a screen reader speaks for the card, at the real current time `now`.
QString cardAccessibilityLabel(const VenueChatMessage &message, const QDateTime &now, const QTimeZone &zone,
                               bool opens, const QLocale &locale = QLocale());

// The full weekday and the clock time in `zone`: "Saturday 9:30 PM" in US English.
QString weekdayTime(const QDateTime &instant, const QTimeZone &zone, const QLocale &locale = QLocale());

// What a card draws its photo from: a picture already on this device, else the message's
// `photoUrl` when it is an absolute address, else nothing.
struct CardPhotoSource {
    enum class Kind { Remote, Local };
    Kind kind = Kind::Remote;
    QUrl url;    // Remote
    QImage image; // Local

    static CardPhotoSource remote(QUrl url) { return {Kind::Remote, std::move(url), {}}; }
    static CardPhotoSource local(QImage image) { return {Kind::Local, {}, std::move(image)}; }
    friend bool operator==(const CardPhotoSource &, const CardPhotoSource &) = default;
};
std::optional<CardPhotoSource> photoSource(const VenueChatMessage &message, const std::optional<QImage> &localPhoto);

} // namespace RichMessages

// The colour an overline draws in; `Accent` is the app signature's accent ink.
namespace OverlineTone {
Q_NAMESPACE
QML_ELEMENT
enum Tone { Accent, Secondary, Warning, White };
Q_ENUM_NS(Tone)
} // namespace OverlineTone

// Everything one rich card shows, worked out from the message. The card's view only lays it out.
struct RichCardContent {
    RichMessages::CardKind kind = RichMessages::CardKind::Announcement;
    int maximumWidth = 320;

    // Photo (announcement at 16 : 9, photo card at 4 : 3).
    std::optional<RichMessages::CardPhotoSource> photo;
    qreal photoAspect = 16.0 / 9.0;

    // The small heading.
    bool showsOverline = true;
    QString overlineText;
    QString overlineSymbol; // empty: none
    OverlineTone::Tone overlineTone = OverlineTone::Accent;

    // The title line (headline style) and the text under it.
    bool showsTitle = false;
    QString title;
    bool showsText = false;
    QString text;
    bool textIsHeadline = false; // the automatic announcement's text takes the title's place

    // Special: an ended special reads in the secondary ink on the sunken fill.
    bool ended = false;
    bool urgent = false;
    bool sunken = false;
    // The accent outline of a message posted as the venue.
    bool venueOutline = false;

    // Event.
    QString eventName;
    std::optional<QDateTime> eventStart;
    QString eventStartText;
    QString eventVenue; // empty: no line
    QUrl coverUrl;      // empty: the accent gradient
    int coverTopPadding = 14;
    bool seeEvent = false;

    // Prompt.
    bool trivia = false;
    QString triviaHint;
    QString answer; // empty: no answer box

    QString accessibilityLabel;

    // `now` is the time the card is drawn for (a special's phase); `spokenNow` the real current time
    // for the spoken sentence.
    static RichCardContent make(const VenueChatMessage &message, const QTimeZone &zone, bool opens,
                                const std::optional<QImage> &localPhoto, const QDateTime &now,
                                const QDateTime &spokenNow, const QLocale &locale = QLocale());

    friend bool operator==(const RichCardContent &, const RichCardContent &) = default;
};

} // namespace staffkitui
