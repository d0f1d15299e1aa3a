/*
 * Maps accent roles to palette tokens, keeps the known signatures as function-local statics, and
 * resolves which signature a QML item inherits. Each attached object keeps the signature set on
 * its own item, if any, in m_own and the signature in force in m_resolved. resolve walks up
 * parentItem to the first attached object with m_own, else it uses the fallback. Setting a
 * signature or reparenting an item runs refreshBelow, which re-resolves each existing attached
 * object in the subtree and emits changed only where the result differs.
 */
#include "AppSignature.h"

#include <QLoggingCategory>
#include <QQuickItem>
#include <QtQml/qqml.h>

Q_DECLARE_LOGGING_CATEGORY(lcSignature)
Q_LOGGING_CATEGORY(lcSignature, "staffkitui.signature")

namespace staffkitui {

ManagementToken AppSignature::token(Role role) const {
    switch (role) {
    case Role::Accent: return palette.accent;
    case Role::OnAccent: return palette.onAccent;
    case Role::AccentInk: return palette.accentInk;
    case Role::AccentSoft: return palette.accentSoft;
    case Role::AccentFill: return palette.accent.lightOnly();
    }
    // Reached only when role holds a value outside the enum, so a token is still returned.
    return palette.accent;
}

const AppSignature &AppSignature::curatel() {
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid for named() to compare against.
    static const AppSignature signature{QStringLiteral("Curatel"), ManagementPalette::curatel};
    return signature;
}
const AppSignature &AppSignature::quillet() {
    static const AppSignature signature{QStringLiteral("Quillet"), ManagementPalette::quillet};
    return signature;
}
const AppSignature &AppSignature::larkhaven() {
    static const AppSignature signature{QStringLiteral("Larkhaven"), ManagementPalette::larkhaven};
    return signature;
}
const AppSignature &AppSignature::keystane() {
    static const AppSignature signature{QStringLiteral("Keystane"), ManagementPalette::keystane};
    return signature;
}

std::optional<AppSignature> AppSignature::named(const QString &name) {
    // The name must match exactly, case included. The match is copied into the optional.
    for (const AppSignature *known : {&curatel(), &quillet(), &larkhaven(), &keystane()}) {
        if (known->name == name) {
            return *known;
        }
    }
    return std::nullopt;
}

namespace {

AppSignatureAttached *existingAttached(QObject *object) {
    // false returns only an attached object that already exists, so walking ancestors creates none
    // on items that never used the property.
    return qobject_cast<AppSignatureAttached *>(qmlAttachedPropertiesObject<AppSignatureScope>(object, false));
}

} // namespace

AppSignatureAttached::AppSignatureAttached(QObject *owner)
    : QObject(owner), m_item(qobject_cast<QQuickItem *>(owner)), m_resolved(AppSignature::fallback()) {
    // An owner that is not an item has no parent chain, so it keeps the fallback until a signature
    // is set on it.
    if (m_item) {
        m_resolved = resolve(m_item);
        // A subtree moved under another parent takes the signature in force there.
        connect(m_item, &QQuickItem::parentChanged, this, [this] { refreshBelow(m_item); });
    }
    connect(platform::ui::Appearance::instance(), &platform::ui::Appearance::changed, this, &AppSignatureAttached::changed);
}

AppSignature AppSignatureAttached::resolve(QQuickItem *item) {
    for (QQuickItem *at = item; at; at = at->parentItem()) {
        if (auto *attached = existingAttached(at); attached && attached->m_own) {
            return *attached->m_own;
        }
    }
    return AppSignature::fallback();
}

void AppSignatureAttached::apply(QQuickItem *item, const AppSignature &signature) {
    // true creates the attached object if needed, so C++ can set a root's signature before any QML
    // has read it.
    auto *attached = qobject_cast<AppSignatureAttached *>(qmlAttachedPropertiesObject<AppSignatureScope>(item, true));
    if (attached) {
        attached->setSignature(signature);
    }
}

void AppSignatureAttached::setName(const QString &name) {
    if (const auto signature = AppSignature::named(name)) {
        setSignature(*signature);
    } else {
        qCWarning(lcSignature) << "no app signature is called" << name;
    }
}

void AppSignatureAttached::setSignature(const AppSignature &signature) {
    m_own = signature;
    if (m_item) {
        refreshBelow(m_item);
    } else {
        refresh();
    }
}

void AppSignatureAttached::refresh() {
    // For an item the walk starts at the item itself, so its own m_own wins over any ancestor's. A
    // non-item owner uses only what was set on it.
    const AppSignature now = m_item ? resolve(m_item) : m_own.value_or(AppSignature::fallback());
    if (!(now == m_resolved)) {
        m_resolved = now;
        Q_EMIT changed();
    }
}

void AppSignatureAttached::refreshBelow(QQuickItem *item) {
    if (!item) {
        return;
    }
    // Items without an attached object are skipped, but their children are still visited.
    if (auto *attached = existingAttached(item)) {
        attached->refresh();
    }
    const auto children = item->childItems();
    for (QQuickItem *child : children) {
        refreshBelow(child);
    }
}

QColor AppSignatureAttached::color(AppSignature::Role role) const {
    return m_resolved.token(role).color(platform::ui::Appearance::instance()->scheme());
}

AppSignatureAttached *AppSignatureScope::qmlAttachedProperties(QObject *object) {
    return new AppSignatureAttached(object);
}

} // namespace staffkitui
