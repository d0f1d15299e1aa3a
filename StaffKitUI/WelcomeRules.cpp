/*
 * Turns a build kind into what the environment chip draws and hands it to QML as a map.
 * Production, and any kind the switch does not list, gets the default look, which is invisible and
 * has empty text.
 */
#include "WelcomeRules.h"

#include <QVariantMap>

namespace staffkitui {

EnvironmentChipLook EnvironmentChipLook::forKind(BuildKind::Kind kind) {
    switch (kind) {
    case BuildKind::Production: return {};
    case BuildKind::Next:
        return {true, QStringLiteral("NEXT"), QStringLiteral("flask.fill"), QStringLiteral("Next environment"),
                QColor(240, 138, 36), QColor(31, 18, 0)};
    case BuildKind::Development:
        return {true, QStringLiteral("DEV"), QStringLiteral("hammer.fill"), QStringLiteral("Development environment"),
                QColor(47, 211, 200), QColor(3, 38, 42)};
    }
    return {};
}

// QML passes the kind as a plain int; the map's keys match the fields of EnvironmentChipLook one
// for one.
QVariantMap WelcomeRules::chip(int kind) {
    const auto look = EnvironmentChipLook::forKind(static_cast<BuildKind::Kind>(kind));
    return {{QStringLiteral("visible"), look.visible},
            {QStringLiteral("label"), look.label},
            {QStringLiteral("symbol"), look.symbol},
            {QStringLiteral("accessibilityLabel"), look.accessibilityLabel},
            {QStringLiteral("fill"), look.fill},
            {QStringLiteral("ink"), look.ink}};
}

} // namespace staffkitui
