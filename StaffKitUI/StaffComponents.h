#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace staffkitui {

namespace BadgeStyle {
Q_NAMESPACE
QML_ELEMENT
enum Style { Neutral, Accent, Warning, Danger, Success };
Q_ENUM_NS(Style)
} // namespace BadgeStyle

// Rules of the avatar: a circle for a person, a rounded square for a venue.
struct AvatarRules {
    static qreal cornerRadius(qreal size, bool isVenue) { return size * (isVenue ? 0.25 : 0.5); }
    static QString placeholderSymbol(bool isVenue) {
        return isVenue ? QStringLiteral("building.2.fill") : QStringLiteral("person.fill");
    }
    // The address of a person's picture: none when absent or not a valid URL.
    static QUrl pictureUrl(const std::optional<QString> &text);
};

// The shared components' small rules for QML.
class StaffComponents : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit StaffComponents(QObject *parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE static qreal avatarRadius(qreal size, bool isVenue) { return AvatarRules::cornerRadius(size, isVenue); }
    Q_INVOKABLE static QString avatarSymbol(bool isVenue) { return AvatarRules::placeholderSymbol(isVenue); }
    // A listing row's optional line shows only when it has text.
    Q_INVOKABLE static bool showsLine(const QString &text) { return !text.isEmpty(); }
};

} // namespace staffkitui
