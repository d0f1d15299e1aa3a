/*
 * Registers the bundled fonts once and turns the named text styles into QFonts. Each style has a
 * fixed pixel size and default weight from one table, a design picks the sans, serif or mono
 * family, and an explicit weight overrides the style's own. QML reads the same static functions
 * through the singleton, whose factory loads the fonts before handing the object out.
 */
#include "Typography.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QJSEngine>
#include <QLoggingCategory>

#include <mutex>

Q_LOGGING_CATEGORY(lcTypography, "platform.ui")

namespace platform::ui {

namespace {

struct StyleMetrics {
    int pixelSize;
    int weight;
};

// Sizes in logical pixels, a little larger than the other platform's points so that text reads
// at Linux desktop distances; the order of sizes and the bold headline are kept.
StyleMetrics metrics(Typography::TextStyle style) {
    // Headline and Body share 15 pixels and differ only in weight, while Footnote and Caption are
    // identical.
    switch (style) {
    case Typography::LargeTitle: return {30, Typography::Regular};
    case Typography::Title: return {24, Typography::Regular};
    case Typography::Title2: return {19, Typography::Regular};
    case Typography::Title3: return {17, Typography::Regular};
    case Typography::Headline: return {15, Typography::Semibold};
    case Typography::Body: return {15, Typography::Regular};
    case Typography::Callout: return {14, Typography::Regular};
    case Typography::Subheadline: return {13, Typography::Regular};
    case Typography::Footnote: return {12, Typography::Regular};
    case Typography::Caption: return {12, Typography::Regular};
    case Typography::Caption2: return {11, Typography::Regular};
    }
    // Reached for a value outside the enum, such as an integer passed from QML, which then gets
    // the Body metrics.
    return {15, Typography::Regular};
}

// Clamps into the valid range, so 50 becomes 100 and 1000 becomes 900, and an out-of-range weight
// still gives a legal enum value.
QFont::Weight qtWeight(int cssWeight) {
    // QFont::Weight uses the same 100..900 scale.
    return static_cast<QFont::Weight>(qBound(100, cssWeight, 900));
}

} // namespace

Typography::Typography(QObject *parent) : QObject(parent) {}

Typography *Typography::instance() {
    static Typography *shared = new Typography(QCoreApplication::instance());
    return shared;
}

Typography *Typography::create(QQmlEngine *, QJSEngine *) {
    loadBundledFonts();
    auto *shared = instance();
    QJSEngine::setObjectOwnership(shared, QJSEngine::CppOwnership);
    return shared;
}

bool Typography::loadBundledFonts() {
    static std::once_flag once;
    static bool allLoaded = false;
    // allLoaded starts true inside the once-block and any failed file turns it false. Later calls
    // skip the block and return the same result, so a failure is logged only once.
    std::call_once(once, [] {
        allLoaded = true;
        const char *files[] = {
            ":/corvanta/fonts/DejaVuSans.ttf",       ":/corvanta/fonts/DejaVuSans-Bold.ttf",
            ":/corvanta/fonts/DejaVuSerif.ttf",      ":/corvanta/fonts/DejaVuSerif-Bold.ttf",
            ":/corvanta/fonts/DejaVuSansMono.ttf",   ":/corvanta/fonts/materialdesignicons-webfont.ttf",
        };
        for (const char *file : files) {
            if (QFontDatabase::addApplicationFont(QString::fromLatin1(file)) < 0) {
                qCWarning(lcTypography) << "a bundled font did not load:" << file;
                allLoaded = false;
            }
        }
    });
    return allLoaded;
}

QString Typography::sansFamily() { return QStringLiteral("DejaVu Sans"); }
QString Typography::serifFamily() { return QStringLiteral("DejaVu Serif"); }
QString Typography::monoFamily() { return QStringLiteral("DejaVu Sans Mono"); }
QString Typography::symbolFamily() { return QStringLiteral("Material Design Icons"); }

int Typography::pixelSize(TextStyle style) { return metrics(style).pixelSize; }
int Typography::defaultWeight(TextStyle style) { return metrics(style).weight; }

QFont Typography::font(TextStyle style, int weight, Design design) {
    const auto m = metrics(style);
    QString family;
    switch (design) {
    case Sans: family = sansFamily(); break;
    case Serif: family = serifFamily(); break;
    case Mono: family = monoFamily(); break;
    }
    QFont font(family);
    font.setPixelSize(m.pixelSize);
    // StyleWeight (0) takes the style's own weight, so Headline gives 600. Any other value is used
    // as given after clamping.
    font.setWeight(qtWeight(weight == StyleWeight ? m.weight : weight));
    // Never fall back to a look-alike from the machine for the bundled families.
    font.setStyleStrategy(QFont::PreferMatch);
    return font;
}

} // namespace platform::ui
