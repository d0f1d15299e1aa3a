/*
 * Turns a VenueChatMessage into what a rich card shows. The kind string picks the card kind and
 * the rule for whether a message is rich. Small helpers pull out the trimmed text, a special's end
 * and a shared event's start, and cardAccessibilityLabel builds one spoken sentence per kind.
 * RichCardContent::make ties them together: it fills the fields every card shares, then a switch
 * on the card kind sets that layout's own texts, symbols, widths and switches. Of its two times,
 * now drives a special's phase and overline, and spokenNow only the spoken sentence.
 */
#include "RichMessages.h"

#include "StaffComponents.h"
#include "SpecialClock.h"

#include "StaffKitServices/CivilDate.h"

#include <QStringList>

namespace staffkitui {

namespace RichMessages {

namespace {

// Message kinds are matched by exact, case-sensitive comparison with these strings.
const QString announcementKind = QStringLiteral("ANNOUNCEMENT");
const QString specialKind = QStringLiteral("SPECIAL");
const QString eventKind = QStringLiteral("EVENT");
const QString photoKind = QStringLiteral("PHOTO");
const QString promptKind = QStringLiteral("PROMPT");
// TRIVIA is compared against a prompt's kind, never against the message's own kind.
const QString triviaKind = QStringLiteral("TRIVIA");

// An absent string and an empty one are treated alike.
bool hasText(const std::optional<QString> &text) { return text && !text->isEmpty(); }

// A sentence ends in a full stop unless it already does.
QString withFullStop(const QString &text) {
    // "Last orders" becomes "Last orders."; "Open late." is left as it is.
    return text.endsWith(QLatin1Char('.')) ? text : text + QLatin1Char('.');
}

// The author as spoken; a message without a (non-empty) name is the venue's or the audience's.
QString poster(const VenueChatMessage &message, const QString &nobody) {
    // An empty name counts as no name, so the fallback is spoken instead of a blank.
    return hasText(message.name) ? *message.name : nobody;
}

// With no event there is no start; otherwise the start is whatever CivilDate::iso8601Date makes of
// startAt.
std::optional<QDateTime> sharedEventStart(const VenueChatMessage &message) {
    return message.event ? staffkit::CivilDate::iso8601Date(message.event->startAt) : std::nullopt;
}

// Trivia always takes the heading "Trivia"; other prompts take a heading chosen by isCard().
QString promptHeading(const staffkit::ChatPromptFrame &frame) {
    if (frame.kind == triviaKind) {
        return QStringLiteral("Trivia");
    }
    return frame.isCard() ? QStringLiteral("Prompt") : QStringLiteral("Tonight's prompt");
}

} // namespace

// Any kind string not listed here, ANNOUNCEMENT included, gives the Announcement layout.
CardKind cardKind(const VenueChatMessage &message) {
    if (message.kind == specialKind) {
        return CardKind::Special;
    }
    if (message.kind == eventKind) {
        return CardKind::Event;
    }
    if (message.kind == photoKind) {
        return CardKind::Photo;
    }
    if (message.kind == promptKind) {
        return CardKind::Prompt;
    }
    return CardKind::Announcement;
}

// Each kind needs its own field to count as rich: a non-empty title for announcements and specials
// (which must also not be AI-host announcements), an event, a photo URL, or a prompt frame. Any
// other kind is never rich.
bool isRich(const VenueChatMessage &message) {
    if (message.kind == announcementKind || message.kind == specialKind) {
        return hasText(message.title) && !message.isAIHostAnnouncement();
    }
    if (message.kind == eventKind) {
        return message.event.has_value();
    }
    if (message.kind == photoKind) {
        return message.photoUrl.has_value();
    }
    if (message.kind == promptKind) {
        return message.prompt.has_value();
    }
    return false;
}

std::optional<QString> trimmedText(const VenueChatMessage &message) {
    // A body that is present but blank does not fall back to the message text; it trims to empty
    // and gives no text.
    const QString text = message.body.value_or(message.message).trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    return text;
}

// The title counts only for rich messages; each part is trimmed and empty parts are dropped. A
// rich announcement titled "Quiz" with body "Starts at 8" gives "Quiz\n\nStarts at 8", and with
// nothing left the result is empty.
std::optional<QString> cardPlainText(const VenueChatMessage &message) {
    QStringList parts;
    for (const auto &part : {isRich(message) ? message.title : std::nullopt, trimmedText(message)}) {
        if (part) {
            const QString trimmed = part->trimmed();
            if (!trimmed.isEmpty()) {
                parts.append(trimmed);
            }
        }
    }
    if (parts.isEmpty()) {
        return std::nullopt;
    }
    return parts.join(QStringLiteral("\n\n"));
}

std::optional<QDateTime> endDate(const VenueChatMessage &message) {
    return staffkit::CivilDate::iso8601Date(message.endsAt);
}

// An end equal to `at` already counts as ended; a special without a readable end never ends.
bool isEndedSpecial(const VenueChatMessage &message, const QDateTime &at) {
    if (message.kind != specialKind) {
        return false;
    }
    const auto end = endDate(message);
    return end && *end <= at;
}

// Needs a promptId, then scans the messages for one whose prompt has that id and the trivia kind;
// the cost grows linearly with the list.
bool answersTrivia(const VenueChatMessage &message, const std::vector<VenueChatMessage> &messages) {
    if (!message.promptId) {
        return false;
    }
    for (const auto &other : messages) {
        if (other.prompt && other.prompt->id == *message.promptId && other.prompt->kind == triviaKind) {
            return true;
        }
    }
    return false;
}

bool isTrivia(const VenueChatMessage &message) { return message.prompt && message.prompt->kind == triviaKind; }

// Formats the instant in the given zone and locale with the fixed pattern passed to
// CivilDate::label.
QString weekdayTime(const QDateTime &instant, const QTimeZone &zone, const QLocale &locale) {
    return staffkit::CivilDate::label(instant, QStringLiteral("EEEEjmm"), zone, locale);
}

QString cardAccessibilityLabel(const VenueChatMessage &message, const QDateTime &now, const QTimeZone &zone,
                               bool opens, const QLocale &locale) {
    const auto text = trimmedText(message);
    // The body, with a full stop added, becomes a tail after a space; without text the tail is
    // empty.
    const QString tail = text ? QLatin1Char(' ') + withFullStop(*text) : QString();
    const QString venue = poster(message, QStringLiteral("the venue"));
    const QString title = message.title.value_or(QString());

    if (message.kind == specialKind) {
        // The title always gets a full stop appended, even if it already ends in one. With no
        // name, title "Two for one" and text "Until close", this reads "Special from the venue:
        // Two for one. Until close.", and the clock's words follow when there are any.
        QString sentence = QStringLiteral("Special from ") + venue + QStringLiteral(": ") + title + QLatin1Char('.') + tail;
        const QString clock = SpecialClock::spokenText(endDate(message), now, zone, locale);
        if (!clock.isEmpty()) {
            sentence += QLatin1Char(' ') + clock;
        }
        return sentence;
    }
    if (message.kind == announcementKind) {
        // The heading follows a fixed precedence: automatic before pinned, pinned before plain.
        const QString heading = message.automatic ? QStringLiteral("Automatic announcement")
                                : message.pinned  ? QStringLiteral("Pinned announcement")
                                                  : QStringLiteral("Announcement");
        return heading + QStringLiteral(" from ") + venue + QStringLiteral(": ") + title + QLatin1Char('.') + tail;
    }
    if (message.kind == eventKind) {
        const auto &event = message.event;
        // The event name falls back to "Event"; the start and venue are added only when they
        // exist, and " Opens the event." only when a tap opens it.
        QString sentence = QStringLiteral("Event: ") + (event && hasText(event->name) ? *event->name : QStringLiteral("Event"));
        if (const auto start = sharedEventStart(message)) {
            sentence += QStringLiteral(", ") + weekdayTime(*start, zone, locale);
        }
        if (event) {
            sentence += QStringLiteral(" at ") + event->venueName;
        }
        sentence += QLatin1Char('.') + tail;
        if (opens) {
            sentence += QStringLiteral(" Opens the event.");
        }
        return sentence;
    }
    if (message.kind == photoKind) {
        QString sentence = QStringLiteral("Photo from ") + venue;
        // The text, if any, follows a colon with a full stop added; without text the sentence just
        // ends.
        sentence += text ? QStringLiteral(": ") + withFullStop(*text) : QStringLiteral(".");
        if (opens) {
            sentence += QStringLiteral(" Opens full screen.");
        }
        return sentence;
    }
    if (message.kind == promptKind) {
        // A prompt message without a frame is spoken as the poster and the raw message text.
        if (!message.prompt) {
            return venue + QStringLiteral(": ") + message.message;
        }
        const auto &frame = *message.prompt;
        QString sentence = promptHeading(frame);
        if (const auto progress = frame.progressText()) {
            sentence += QStringLiteral(", ") + *progress;
        }
        sentence += QStringLiteral(" from ") + poster(message, QStringLiteral("the audience")) + QStringLiteral(": ");
        // A question mark also counts as an ending, so the prompt text gets a full stop only when
        // it ends in neither.
        const bool asked = frame.text.endsWith(QLatin1Char('.')) || frame.text.endsWith(QLatin1Char('?'));
        sentence += asked ? frame.text : frame.text + QLatin1Char('.');
        // The trivia answer is spoken only when it is not empty.
        if (frame.kind == triviaKind && hasText(frame.answer)) {
            sentence += QStringLiteral(" Answer: ") + *frame.answer + QLatin1Char('.');
        }
        return sentence;
    }
    // For any other kind, the poster and the trimmed text, or the raw message when there is no
    // text.
    return venue + QStringLiteral(": ") + text.value_or(message.message);
}

std::optional<CardPhotoSource> photoSource(const VenueChatMessage &message, const std::optional<QImage> &localPhoto) {
    // A non-null local image takes precedence over the message's photo URL.
    if (localPhoto && !localPhoto->isNull()) {
        return CardPhotoSource::local(*localPhoto);
    }
    // The URL passes through AvatarRules::pictureUrl; an empty result means no photo at all.
    const QUrl url = AvatarRules::pictureUrl(message.photoUrl);
    if (url.isEmpty()) {
        return std::nullopt;
    }
    return CardPhotoSource::remote(url);
}

} // namespace RichMessages

RichCardContent RichCardContent::make(const VenueChatMessage &message, const QTimeZone &zone, bool opens,
                                      const std::optional<QImage> &localPhoto, const QDateTime &now,
                                      const QDateTime &spokenNow, const QLocale &locale) {
    using namespace RichMessages;
    // Fields shared by every kind are set first; the switch below then overrides them for each
    // layout.
    RichCardContent card;
    card.kind = cardKind(message);
    card.accessibilityLabel = cardAccessibilityLabel(message, spokenNow, zone, opens, locale);
    const auto text = trimmedText(message);
    card.showsText = text.has_value();
    card.text = text.value_or(QString());
    card.title = message.title.value_or(QString());
    card.showsTitle = !card.title.isEmpty();

    switch (card.kind) {
    case CardKind::Announcement:
        card.photo = photoSource(message, localPhoto);
        // Announcements and photos show the same photo source, at different aspects (16:9 here,
        // 4:3 for photos).
        card.photoAspect = 16.0 / 9.0;
        card.venueOutline = message.postedAsVenue;
        // An automatic announcement moves its title into the overline ("Automatic · " then the
        // title), hides the title line and shows the text as a headline.
        if (message.automatic) {
            card.overlineText = QStringLiteral("Automatic \u00B7 ") + card.title;
            card.overlineSymbol = QStringLiteral("bolt.fill");
            card.showsTitle = false;
            card.textIsHeadline = true;
        } else if (message.pinned) {
            card.overlineText = QStringLiteral("Pinned");
            card.overlineSymbol = QStringLiteral("pin.fill");
        } else {
            card.overlineText = QStringLiteral("Announcement");
        }
        break;

    case CardKind::Special: {
        const auto end = endDate(message);
        // The phase uses `now`, which may be a fixed time, while the spoken label used spokenNow.
        const auto phase = SpecialClock::phase(end, now);
        card.ended = phase.kind == SpecialClock::Phase::Kind::Ended;
        card.urgent = phase.isUrgent();
        card.sunken = card.ended;
        card.venueOutline = message.postedAsVenue && !card.ended;
        card.overlineText = SpecialClock::label(end, now, zone, locale);
        // Ended is checked before urgent, so an ended special never carries the warning tone; a
        // special that is neither keeps the default tone.
        if (card.ended) {
            card.overlineSymbol = QStringLiteral("clock");
            card.overlineTone = OverlineTone::Secondary;
        } else if (card.urgent) {
            card.overlineSymbol = QStringLiteral("clock.fill");
            card.overlineTone = OverlineTone::Warning;
        } else {
            card.overlineSymbol = QStringLiteral("sparkles");
        }
        break;
    }

    case CardKind::Event: {
        const auto &event = message.event;
        // The overline texts are always filled in, but only automatic events show them.
        card.showsOverline = message.automatic;
        card.overlineText = QStringLiteral("Automatic");
        card.overlineSymbol = QStringLiteral("bolt.fill");
        card.overlineTone = OverlineTone::White;
        card.showsTitle = false;
        // A missing or empty event name falls back to "An event".
        card.eventName = event && hasText(event->name) ? *event->name : QStringLiteral("An event");
        card.eventStart = sharedEventStart(message);
        // The start text and the 64 padding above the cover are set only when a start is known.
        if (card.eventStart) {
            card.eventStartText = weekdayTime(*card.eventStart, zone, locale);
            card.coverTopPadding = 64;
        }
        card.eventVenue = event ? event->venueName : QString();
        card.coverUrl = event ? AvatarRules::pictureUrl(event->bannerUrl) : QUrl();
        card.venueOutline = message.postedAsVenue;
        // The "see event" action appears only when a tap opens the event.
        card.seeEvent = opens;
        break;
    }

    case CardKind::Photo:
        card.maximumWidth = 240;
        card.photo = photoSource(message, localPhoto);
        card.photoAspect = 4.0 / 3.0;
        card.showsOverline = false;
        card.showsTitle = false;
        card.venueOutline = message.postedAsVenue;
        break;

    case CardKind::Prompt:
        card.maximumWidth = 330;
        card.trivia = isTrivia(message);
        // The overline comes from the frame's own heading(), not from the spoken promptHeading,
        // and falls back to "Prompt" without a frame.
        card.overlineText = message.prompt ? message.prompt->heading() : QStringLiteral("Prompt");
        card.overlineSymbol = card.trivia ? QStringLiteral("questionmark.circle.fill")
                                          : QStringLiteral("bubble.left.and.bubble.right.fill");
        // The prompt text takes the title line, and the body text is cleared so it is not shown
        // twice.
        card.title = message.prompt ? message.prompt->text : message.message;
        card.showsTitle = true;
        card.showsText = false;
        card.text.clear();
        // trivia is true only when a prompt frame exists, so message.prompt is set whenever it is
        // read here.
        if (card.trivia) {
            card.triviaHint = QStringLiteral("Shout it to your table before you look it up.");
            card.answer = message.prompt->answer.value_or(QString());
        }
        break;
    }
    return card;
}

} // namespace staffkitui
