#pragma once

#include "ManagementPalette.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQuickItem;

namespace staffkitui {

// An app's word and its accent palette.
struct AppSignature {
    QString name;
    ManagementPalette palette;

    enum class Role { Accent, OnAccent, AccentInk, AccentSoft, AccentFill };

    // The token a role draws with; the accent fill is the light accent in both appearances.
    ManagementToken token(Role role) const;
    QColor color(Role role, ColorScheme scheme) const { return token(role).color(scheme); }

    friend bool operator==(const AppSignature &, const AppSignature &) = default;

    static const AppSignature &curatel();
    static const AppSignature &quillet();
    static const AppSignature &larkhaven();
    static const AppSignature &keystane();
    // What a view draws with when nothing above it set a signature.
    static const AppSignature &fallback() { return curatel(); }
    // One of the four by its word; nullopt for any other.
    static std::optional<AppSignature> named(const QString &name);
};

// The signature of a subtree of items, set once at an app's root (AppSignature.name: "Quillet")
// and read by any item below it (AppSignature.accent, ...). An item resolves to the nearest
// ancestor that set one, else to Curatel; setting one re-resolves the whole subtree below.
class AppSignatureAttached : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QColor accent READ accent NOTIFY changed)
    Q_PROPERTY(QColor onAccent READ onAccent NOTIFY changed)
    Q_PROPERTY(QColor accentInk READ accentInk NOTIFY changed)
    Q_PROPERTY(QColor accentSoft READ accentSoft NOTIFY changed)
    Q_PROPERTY(QColor accentFill READ accentFill NOTIFY changed)
    QML_ANONYMOUS

public:
    explicit AppSignatureAttached(QObject *owner);

    QString name() const { return m_resolved.name; }
    // Sets the subtree's signature by its word; an unknown word is ignored with a warning.
    void setName(const QString &name);
    void setSignature(const AppSignature &signature);
    const AppSignature &signature() const { return m_resolved; }

    QColor accent() const { return color(AppSignature::Role::Accent); }
    QColor onAccent() const { return color(AppSignature::Role::OnAccent); }
    QColor accentInk() const { return color(AppSignature::Role::AccentInk); }
    QColor accentSoft() const { return color(AppSignature::Role::AccentSoft); }
    QColor accentFill() const { return color(AppSignature::Role::AccentFill); }

    // The signature in force for an item (its own attached object is not needed).
    static AppSignature resolve(QQuickItem *item);
    // Sets a subtree's signature from C++ (an app root).
    static void apply(QQuickItem *item, const AppSignature &signature);

Q_SIGNALS:
    void changed();

private:
    QColor color(AppSignature::Role role) const;
    void refresh();
    static void refreshBelow(QQuickItem *item);

    QPointer<QQuickItem> m_item;
    std::optional<AppSignature> m_own;
    AppSignature m_resolved;
};

class AppSignatureScope : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(AppSignature)
    QML_UNCREATABLE("AppSignature is an attached property")
    QML_ATTACHED(staffkitui::AppSignatureAttached)

public:
    static AppSignatureAttached *qmlAttachedProperties(QObject *object);
};

} // namespace staffkitui
