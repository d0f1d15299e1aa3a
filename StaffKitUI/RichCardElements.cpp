/*
 * Holds the small rules rich cards share and the QML singleton that exposes them: a fixed stripe
 * of colours, date pills worked out in a chosen zone, the prompt-answer labels, the texts of the
 * pinned bar, and the conversion of a zone handed over from QML. RichCardStyle only forwards to
 * these functions, first turning its QVariant zone into a QTimeZone through zoneFrom.
 */
#include "RichCardElements.h"

#include "RichMessages.h"

namespace staffkitui {

namespace RichCardElements {

// The array is built on the first call and returned by reference, so every caller shares the one
// instance.
const std::array<QColor, 6> &spectrumColors() {
    static const std::array<QColor, 6> colors = {
        QColor::fromRgb(0xE4, 0x03, 0x03), QColor::fromRgb(0xFF, 0x8C, 0x00), QColor::fromRgb(0xFF, 0xED, 0x00),
        QColor::fromRgb(0x00, 0x80, 0x26), QColor::fromRgb(0x00, 0x4D, 0xFF), QColor::fromRgb(0x75, 0x07, 0x87),
    };
    return colors;
}

// The instant is moved into the zone before its date is taken: an instant at 23:30 UTC seen in a
// zone two hours ahead falls on the next day, and the pill shows that day.
DatePillText datePill(const QDateTime &date, const QTimeZone &zone, const QLocale &locale) {
    const QDate local = date.toTimeZone(zone).date();
    return {locale.monthName(local.month(), QLocale::ShortFormat).toUpper(), locale.toString(local.day())};
}

QString promptAnswerTitle(bool trivia) { return trivia ? QStringLiteral("Trivia") : QStringLiteral("Prompt"); }

QString promptAnswerAccessibility(bool trivia) {
    return trivia ? QStringLiteral("Answers the trivia question") : QStringLiteral("Answers the prompt");
}

PinnedBar PinnedBar::make(const staffkit::VenueChatMessage &message) {
    PinnedBar bar;
    // A title that is absent or empty falls back to the message text; the body comes from
    // trimmedText, which prefers the body over the message text.
    bar.title = message.title && !message.title->isEmpty() ? *message.title : message.message;
    bar.body = RichMessages::trimmedText(message).value_or(QString());
    bar.accessibilityLabel = QStringLiteral("Pinned announcement: ") + bar.title;
    // With title "Kitchen closing" and body " Last orders at ten ", the label reads "Pinned
    // announcement: Kitchen closing. Last orders at ten".
    if (!bar.body.isEmpty()) {
        bar.accessibilityLabel += QStringLiteral(". ") + bar.body;
    }
    bar.accessibilityHint = QStringLiteral("Shows it in the chat");
    return bar;
}

// A QTimeZone that holds an invalid zone does not go on to the text branch; it falls through to
// the system zone.
QTimeZone zoneFrom(const QVariant &value) {
    if (value.metaType() == QMetaType::fromType<QTimeZone>()) {
        const auto zone = value.value<QTimeZone>();
        if (zone.isValid()) {
            return zone;
        }
    } else if (value.canConvert<QString>()) {
        // Any value convertible to text is tried as an identifier; an empty or unavailable one
        // gives the system zone.
        const QByteArray id = value.toString().toUtf8();
        if (!id.isEmpty() && QTimeZone::isTimeZoneIdAvailable(id)) {
            return QTimeZone(id);
        }
    }
    return QTimeZone::systemTimeZone();
}

} // namespace RichCardElements

// Builds a new list of QVariant colours on each call, in the array's order.
QVariantList RichCardStyle::spectrum() const {
    QVariantList colors;
    for (const auto &color : RichCardElements::spectrumColors()) {
        colors.append(color);
    }
    return colors;
}

QString RichCardStyle::datePillMonth(const QDateTime &date, const QVariant &zone) {
    return RichCardElements::datePill(date, RichCardElements::zoneFrom(zone)).month;
}

QString RichCardStyle::datePillDay(const QDateTime &date, const QVariant &zone) {
    return RichCardElements::datePill(date, RichCardElements::zoneFrom(zone)).day;
}

} // namespace staffkitui
