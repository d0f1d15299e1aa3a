#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQmlEngine;
class QJSEngine;

namespace platform::ui {

// The one place that turns a symbol name used by the views ("sparkles", "person.fill", ...) into
// a glyph of the bundled icon font. A name that is not in the catalog draws nothing, is logged
// once, and is remembered, so that the QML test harness fails the test that used it.
class SymbolCatalog : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Symbols)
    QML_SINGLETON
    Q_PROPERTY(QString family READ family CONSTANT)

public:
    static SymbolCatalog *instance();
    static SymbolCatalog *create(QQmlEngine *, QJSEngine *);

    static QString family();
    static bool contains(const QString &name);
    static std::optional<char32_t> codepoint(const QString &name);
    static QStringList names();

    // The glyph as text for a Text item of the symbol font; empty for an unknown name.
    Q_INVOKABLE static QString glyph(const QString &name);

    // Names asked for that the catalog does not hold, since the last clear.
    static QStringList unknownNamesSeen();
    static void clearUnknownNamesSeen();

private:
    explicit SymbolCatalog(QObject *parent = nullptr);
};

} // namespace platform::ui
