#pragma once

#include <QFont>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace platform::ui {

// The bundled typefaces and the text styles every view draws with. Views never name a font
// installed on the machine: the sans, the serif, the monospaced figures and the symbol font are
// compiled in (see fonts/README.md) and registered by loadBundledFonts().
class Typography : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString sans READ sansFamily CONSTANT)
    Q_PROPERTY(QString serif READ serifFamily CONSTANT)
    Q_PROPERTY(QString mono READ monoFamily CONSTANT)
    Q_PROPERTY(QString symbols READ symbolFamily CONSTANT)

public:
    // The platform's named text styles, from the largest to the smallest.
    enum TextStyle { LargeTitle, Title, Title2, Title3, Headline, Body, Callout, Subheadline, Footnote, Caption, Caption2 };
    Q_ENUM(TextStyle)

    enum Design { Sans, Serif, Mono };
    Q_ENUM(Design)

    // Weights in CSS terms (400 regular, 500 medium, 600 semibold, 700 bold); 0 takes the style's own.
    enum Weight { StyleWeight = 0, Regular = 400, Medium = 500, Semibold = 600, Bold = 700 };
    Q_ENUM(Weight)

    static Typography *instance();
    static Typography *create(QQmlEngine *, QJSEngine *);

    // Registers the bundled fonts with QFontDatabase once; true when all of them loaded.
    static bool loadBundledFonts();

    static QString sansFamily();
    static QString serifFamily();
    static QString monoFamily();
    static QString symbolFamily();

    // Pixel size and default weight of a text style.
    Q_INVOKABLE static int pixelSize(platform::ui::Typography::TextStyle style);
    static int defaultWeight(TextStyle style);

    // The font of a text style in a design, at a weight (StyleWeight: the style's own).
    Q_INVOKABLE static QFont font(platform::ui::Typography::TextStyle style, int weight = StyleWeight,
                                  platform::ui::Typography::Design design = Sans);

private:
    explicit Typography(QObject *parent = nullptr);
};

} // namespace platform::ui
