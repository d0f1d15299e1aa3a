#pragma once

#include "StaffKitServices/VenueChatMessage.h"

#include <QColor>
#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QTimeZone>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <array>

namespace staffkitui {

// The small rules of the pieces rich cards are made of, and of the two chat views beside them.
namespace RichCardElements {

// The six colours of the stripe on a prompt card, from the leading edge.
const std::array<QColor, 6> &spectrumColors();

// A date pill: the abbreviated month in upper case and the day of the month, both in `zone`.
struct DatePillText {
    QString month;
    QString day;
    friend bool operator==(const DatePillText &, const DatePillText &) = default;
};
DatePillText datePill(const QDateTime &date, const QTimeZone &zone, const QLocale &locale = QLocale());

// The label beside a guest's answer: "Trivia" or "Prompt", and what a screen reader says.
QString promptAnswerTitle(bool trivia);
QString promptAnswerAccessibility(bool trivia);

// The bar over a chat that shows its pinned announcement.
struct PinnedBar {
    QString title;          // the title, else the message text
    QString body;           // the body (else the message text), trimmed; empty: no second line
    QString accessibilityLabel;
    QString accessibilityHint;

    static PinnedBar make(const staffkit::VenueChatMessage &message);
    friend bool operator==(const PinnedBar &, const PinnedBar &) = default;
};

// A zone handed over from QML: a QTimeZone, or an IANA identifier as text. Anything else, or an
// unknown identifier, is the system's zone.
QTimeZone zoneFrom(const QVariant &value);

} // namespace RichCardElements

// The pieces' rules for QML.
class RichCardStyle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QVariantList spectrum READ spectrum CONSTANT)
    // The pill stands on a dark, faintly translucent base in both appearances (no blur in software).
    Q_PROPERTY(QColor datePillMaterial READ datePillMaterial CONSTANT)

public:
    explicit RichCardStyle(QObject *parent = nullptr) : QObject(parent) {}

    QVariantList spectrum() const;
    QColor datePillMaterial() const { return QColor(28, 28, 30, 110); }

    Q_INVOKABLE static QString datePillMonth(const QDateTime &date, const QVariant &zone);
    Q_INVOKABLE static QString datePillDay(const QDateTime &date, const QVariant &zone);
    Q_INVOKABLE static QString promptAnswerTitle(bool trivia) { return RichCardElements::promptAnswerTitle(trivia); }
    Q_INVOKABLE static QString promptAnswerAccessibility(bool trivia) {
        return RichCardElements::promptAnswerAccessibility(trivia);
    }
};

} // namespace staffkitui
