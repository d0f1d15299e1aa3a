/*
 * Maps the symbol names that views use to glyphs of the bundled icon font through one static
 * table, and keeps a list of requested names the table lacks. The QML singleton and the static C++
 * functions share that table and list, so lookups work whether or not an engine exists. Only
 * glyph() records unknown names; contains() and codepoint() just look up. A mutex guards the
 * unknown-name list, while the table is never written after it is built.
 */
#include "SymbolCatalog.h"

#include "Typography.h"

#include <QCoreApplication>
#include <QHash>
#include <QJSEngine>
#include <QLoggingCategory>

#include <mutex>

// The category is declared and defined here, so it is visible only in this file, and its messages
// can be filtered under platform.ui.symbols.
Q_DECLARE_LOGGING_CATEGORY(lcSymbols)
Q_LOGGING_CATEGORY(lcSymbols, "platform.ui.symbols")

namespace platform::ui {

namespace {

// Symbol name -> code point in the bundled Material Design Icons font (version 1.6.50; the names in
// the comments are that font's own).
const QHash<QString, char32_t> &table() {
    // Built on the first lookup and read-only afterwards. Several names share one code point, such
    // as both building.2 names and both hand.raised names, so distinct names may draw the same
    // glyph.
    static const QHash<QString, char32_t> symbols = {
        {QStringLiteral("sparkles"), 0xF068},                        // auto-fix
        {QStringLiteral("headphones"), 0xF2CB},                      // headphones
        {QStringLiteral("theatermasks"), 0xF50D},                    // theater
        {QStringLiteral("music.mic"), 0xF370},                       // microphone-variant
        {QStringLiteral("cup.and.saucer"), 0xF176},                  // coffee
        {QStringLiteral("person.fill"), 0xF004},                     // account
        {QStringLiteral("person.2"), 0xF00E},                        // account-multiple
        {QStringLiteral("person.badge.plus"), 0xF014},               // account-plus
        {QStringLiteral("person.badge.key"), 0xF00B},                // account-key
        {QStringLiteral("person.crop.circle.badge.checkmark"), 0xF008}, // account-check
        {QStringLiteral("building.2.fill"), 0xF1D7},                 // domain
        {QStringLiteral("building.2"), 0xF1D7},                      // domain
        {QStringLiteral("waveform"), 0xF430},                        // pulse
        {QStringLiteral("checkmark"), 0xF12C},                       // check
        {QStringLiteral("checkmark.circle.fill"), 0xF5E0},           // check-circle
        {QStringLiteral("checkmark.seal.fill"), 0xF47A},             // seal
        {QStringLiteral("chevron.right"), 0xF142},                   // chevron-right
        {QStringLiteral("chevron.down"), 0xF140},                    // chevron-down
        {QStringLiteral("exclamationmark.triangle.fill"), 0xF026},   // alert
        {QStringLiteral("exclamationmark.triangle"), 0xF02A},        // alert-outline
        {QStringLiteral("exclamationmark.circle"), 0xF5D6},          // alert-circle-outline
        {QStringLiteral("info.circle"), 0xF2FD},                     // information-outline
        {QStringLiteral("questionmark.circle.fill"), 0xF2D7},        // help-circle
        {QStringLiteral("eye"), 0xF208},                             // eye
        {QStringLiteral("hand.raised"), 0xF0AD},                     // block-helper
        {QStringLiteral("hand.raised.fill"), 0xF0AD},                // block-helper
        {QStringLiteral("flask.fill"), 0xF093},                      // flask
        {QStringLiteral("hammer.fill"), 0xF5B7},                     // wrench
        {QStringLiteral("xmark"), 0xF156},                           // close
        {QStringLiteral("music.note"), 0xF387},                      // music-note
        {QStringLiteral("music.note.list"), 0xF411},                 // playlist-play
        {QStringLiteral("lock.fill"), 0xF33E},                       // lock
        {QStringLiteral("clock"), 0xF150},                           // clock
        // The font has no filled clock: the urgent special's clock carries the alert mark so that it
        // never looks like the ended special's plain clock.
        {QStringLiteral("clock.fill"), 0xF5CE},                      // clock-alert
        {QStringLiteral("clock.arrow.circlepath"), 0xF2DA},          // history
        {QStringLiteral("pin.fill"), 0xF403},                        // pin
        {QStringLiteral("bolt.fill"), 0xF241},                       // flash
        {QStringLiteral("speaker.wave.2"), 0xF57E},                  // volume-high
        {QStringLiteral("server.rack"), 0xF48B},                     // server
        {QStringLiteral("scope"), 0xF1A3},                           // crosshairs
        {QStringLiteral("scale.3d"), 0xF1A7},                        // cube-outline
        {QStringLiteral("safari"), 0xF18B},                          // compass
        {QStringLiteral("repeat"), 0xF456},                          // repeat
        {QStringLiteral("qrcode"), 0xF432},                          // qrcode
        {QStringLiteral("plus"), 0xF415},                            // plus
        {QStringLiteral("plus.circle"), 0xF419},                     // plus-circle-outline
        {QStringLiteral("photo"), 0xF2E9},                           // image
        {QStringLiteral("pencil"), 0xF3EB},                          // pencil
        {QStringLiteral("newspaper"), 0xF395},                       // newspaper
        {QStringLiteral("list.number"), 0xF27B},                     // format-list-numbers
        {QStringLiteral("link"), 0xF337},                            // link
        {QStringLiteral("globe.americas"), 0xF1E7},                  // earth
        {QStringLiteral("cpu"), 0xF61A},                             // chip
        {QStringLiteral("bubble.left.and.text.bubble.right"), 0xF369}, // message-text
        {QStringLiteral("bubble.left.and.bubble.right.fill"), 0xF28C}, // forum
        {QStringLiteral("checkmark.bubble"), 0xF369},                // message-text
        {QStringLiteral("arrowshape.turn.up.left.fill"), 0xF45A},    // reply
        {QStringLiteral("arrow.up.forward.square"), 0xF3CC},         // open-in-new
        {QStringLiteral("arrow.up"), 0xF05D},                        // arrow-up
        {QStringLiteral("arrow.triangle.2.circlepath"), 0xF4E6},     // sync
        {QStringLiteral("arrow.clockwise"), 0xF450},                 // refresh
        {QStringLiteral("arrow.down.to.line"), 0xF1DA},              // download
        {QStringLiteral("magnifyingglass"), 0xF349},                 // magnify
        {QStringLiteral("calendar"), 0xF0ED},                        // calendar
        {QStringLiteral("tag"), 0xF4F9},                             // tag
        {QStringLiteral("star.fill"), 0xF4CE},                       // star
    };
    return symbols;
}

// Guards every access to the unknown-name list. The table needs no lock because nothing writes to
// it after construction.
std::mutex unknownMutex;
// A list rather than a set keeps the names in the order they were first seen. glyph() keeps
// duplicates out.
QStringList &unknownNames() {
    static QStringList names;
    return names;
}

} // namespace

SymbolCatalog::SymbolCatalog(QObject *parent) : QObject(parent) {}

// Created on the first call with the application object as its parent, and reused by every later
// call.
SymbolCatalog *SymbolCatalog::instance() {
    static SymbolCatalog *shared = new SymbolCatalog(QCoreApplication::instance());
    return shared;
}

// QML singleton factory. It registers the fonts first so that the family name resolves in Text
// items, and it marks the shared object as C++-owned so the JavaScript engine never deletes it.
// Every engine gets the same instance.
SymbolCatalog *SymbolCatalog::create(QQmlEngine *, QJSEngine *) {
    Typography::loadBundledFonts();
    auto *shared = instance();
    QJSEngine::setObjectOwnership(shared, QJSEngine::CppOwnership);
    return shared;
}

QString SymbolCatalog::family() { return Typography::symbolFamily(); }

bool SymbolCatalog::contains(const QString &name) { return table().contains(name); }

// One hash lookup through constFind. An unknown name gives no value and is not recorded.
std::optional<char32_t> SymbolCatalog::codepoint(const QString &name) {
    const auto it = table().constFind(name);
    if (it == table().constEnd()) {
        return std::nullopt;
    }
    return *it;
}

// Sorted because QHash keys come out in no fixed order, so each call lists the names in the same
// order.
QStringList SymbolCatalog::names() {
    QStringList all = table().keys();
    all.sort();
    return all;
}

// A known name gives one-character text. The empty name gives empty text silently, so an unset
// symbol property is not reported as unknown.
QString SymbolCatalog::glyph(const QString &name) {
    if (const auto point = codepoint(name)) {
        // Builds the text from one UCS-4 code point, which QString stores as one or two UTF-16
        // units.
        return QString::fromUcs4(&*point, 1);
    }
    if (name.isEmpty()) {
        return {};
    }
    // Each unknown name is warned about and appended only the first time, so a repeated binding
    // logs once. Later calls still return empty text.
    std::lock_guard lock(unknownMutex);
    if (!unknownNames().contains(name)) {
        unknownNames().append(name);
        qCWarning(lcSymbols) << "no glyph for the symbol" << name;
    }
    return {};
}

// Returns a copy taken under the lock, so the caller can read it while other calls keep appending.
QStringList SymbolCatalog::unknownNamesSeen() {
    std::lock_guard lock(unknownMutex);
    return unknownNames();
}

// Lets a test harness start each test with an empty list, so a failure points at the test that
// asked for the name.
void SymbolCatalog::clearUnknownNamesSeen() {
    std::lock_guard lock(unknownMutex);
    unknownNames().clear();
}

} // namespace platform::ui
