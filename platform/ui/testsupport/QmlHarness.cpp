/*
 * Implements the QML test harness. The constructor sets up software rendering, an engine whose
 * warnings are collected, and a white window. Each load replaces the previous root, creates the
 * component with its initial properties, puts it in the window and waits until it settles, then
 * reports problems as nonfatal test failures. Lookups walk the window's item tree by objectName,
 * and pixel reads sample a cached grab that a new load clears and grab refreshes. Two free helpers
 * build single-colour PNGs and compare colours within a tolerance.
 */
#include "QmlHarness.h"

#include "platform/ui/ImageLoader.h"
#include "platform/ui/SymbolCatalog.h"
#include "platform/ui/UiSetup.h"

#include "platform/testsupport/Run.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QQmlComponent>
#include <QQmlError>
#include <QtQuickTest/quicktest.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace platform::ui::testing {

namespace {

// Appends the item and then its descendants depth first, so the starting item itself is the first
// entry.
void collect(QQuickItem *item, QList<QQuickItem *> &out) {
    out.append(item);
    const auto children = item->childItems();
    for (QQuickItem *child : children) {
        collect(child, out);
    }
}

bool inheritsText(const QObject *object) {
    // inherits matches QML Text items and any type derived from them.
    return object->inherits("QQuickText");
}

} // namespace

QmlHarness::QmlHarness(QSize windowSize) {
    useSoftwareRendering();
    initialize();
    // The unknown-name list is static; clearing it here keeps names seen by earlier tests from
    // failing this one.
    SymbolCatalog::clearUnknownNamesSeen();
    m_engine = std::make_unique<QQmlEngine>();
    prepareEngine(*m_engine);
    // Warnings are collected rather than printed, so checkLoaded can turn each one into a test
    // failure.
    QObject::connect(m_engine.get(), &QQmlEngine::warnings, m_engine.get(), [this](const QList<QQmlError> &list) {
        for (const auto &warning : list) {
            m_warnings.append(warning.toString());
        }
    });
    m_window = std::make_unique<QQuickWindow>();
    m_window->setColor(Qt::white);
    m_window->resize(windowSize);
    m_window->show();
}

QmlHarness::~QmlHarness() {
    // The root is deleted first, while the engine that created it still exists, then the window,
    // then the engine. The QPointer is null if the root was already deleted elsewhere.
    if (m_root) {
        delete m_root.data();
    }
    m_window.reset();
    m_engine.reset();
}

QQuickItem *QmlHarness::load(const QString &module, const QString &type, const QVariantMap &properties, bool fill) {
    // For example, module M and type Badge give the source "import M", then "Badge {}".
    const QByteArray source = QStringLiteral("import %1\n%2 {}\n").arg(module, type).toUtf8();
    return loadSource(source, properties, fill);
}

QQuickItem *QmlHarness::loadSource(const QByteArray &qml, const QVariantMap &properties, bool fill) {
    if (m_root) {
        delete m_root.data();
    }
    // Warnings and the cached grab belong to the previous root and would otherwise be reported or
    // sampled again.
    m_warnings.clear();
    m_lastGrab = QImage();
    QQmlComponent component(m_engine.get());
    // The qrc URL serves as the component's base for resolving relative references in the source.
    component.setData(qml, QUrl(QStringLiteral("qrc:/corvanta/tests/Loaded.qml")));
    if (component.isError()) {
        ADD_FAILURE() << "the component did not compile: " << component.errorString().toStdString();
        return nullptr;
    }
    // Initial properties are set before the component completes, so its bindings see them from the
    // start.
    QObject *created = component.createWithInitialProperties(properties);
    if (!created) {
        ADD_FAILURE() << "the component did not load: " << component.errorString().toStdString();
        return nullptr;
    }
    auto *item = place(created, fill);
    if (item) {
        settle();
        checkLoaded();
    }
    return item;
}

QQuickItem *QmlHarness::place(QObject *created, bool fill) {
    auto *item = qobject_cast<QQuickItem *>(created);
    if (!item) {
        ADD_FAILURE() << "the component's root is not an Item";
        delete created;
        return nullptr;
    }
    // C++ ownership keeps the engine's garbage collector from deleting the root; the harness
    // deletes the root itself.
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    item->setParentItem(m_window->contentItem());
    // With fill, the root takes the window's size. Otherwise a zero or negative width or height is
    // replaced by the implicit one, and an explicit size is kept.
    if (fill) {
        item->setSize(m_window->size());
    } else {
        if (item->width() <= 0) {
            item->setWidth(item->implicitWidth());
        }
        if (item->height() <= 0) {
            item->setHeight(item->implicitHeight());
        }
    }
    m_root = item;
    return item;
}

void QmlHarness::resizeWindow(QSize size) {
    m_window->resize(size);
    if (m_root) {
        m_root->setSize(size);
    }
    settle();
}

void QmlHarness::checkLoaded() {
    // Each check adds its own failure without stopping the test, so one load can report several
    // problems.
    for (const auto &warning : std::as_const(m_warnings)) {
        ADD_FAILURE() << "QML warning: " << warning.toStdString();
    }
    const auto unknown = SymbolCatalog::unknownNamesSeen();
    for (const auto &name : unknown) {
        ADD_FAILURE() << "the symbol catalog has no glyph for \"" << name.toStdString() << "\"";
    }
    QList<QQuickItem *> items;
    collect(m_window->contentItem(), items);
    for (QQuickItem *item : items) {
        // Any format value other than zero is reported, with the item's objectName and text to
        // help locate it.
        if (inheritsText(item) && item->property("textFormat").toInt() != 0 /* Text.PlainText */) {
            ADD_FAILURE() << "a Text item is not plain text: " << item->objectName().toStdString() << " \""
                          << item->property("text").toString().toStdString() << "\"";
        }
    }
}

void QmlHarness::settle() {
    // Wait (on events, not on a timer) until no picture is loading and no polish is pending; the
    // deadline only guards against a hung test.
    const bool quiet = ::testsupport::spinUntil([this] {
        // The wait ends only when the shared loader and polish are idle at the same moment.
        return ImageLoader::shared().pendingCount() == 0 && !QQuickTest::qIsPolishScheduled(m_window.get());
    });
    // A timeout records a failure, but the remaining settling steps still run.
    if (!quiet) {
        ADD_FAILURE() << "the component did not settle";
    }
    ::testsupport::settle();
    QQuickTest::qWaitForPolish(m_window.get());
}

QQuickItem *QmlHarness::tryFind(const QString &objectName) const {
    const auto all = findAll(objectName);
    return all.isEmpty() ? nullptr : all.first();
}

QList<QQuickItem *> QmlHarness::findAll(const QString &objectName) const {
    QList<QQuickItem *> items;
    collect(m_window->contentItem(), items);
    QList<QQuickItem *> found;
    for (QQuickItem *item : items) {
        if (item->objectName() == objectName) {
            found.append(item);
        }
    }
    return found;
}

QQuickItem *QmlHarness::find(const QString &objectName) const {
    auto *item = tryFind(objectName);
    if (!item) {
        ADD_FAILURE() << "no item named " << objectName.toStdString();
    }
    return item;
}

QString QmlHarness::text(const QString &objectName) const {
    auto *item = find(objectName);
    return item ? item->property("text").toString() : QString();
}

bool QmlHarness::isVisible(const QString &objectName) const {
    auto *item = tryFind(objectName);
    // An item that is missing, hidden or fully transparent counts as not visible.
    return item && item->isVisible() && item->opacity() > 0;
}

QRectF QmlHarness::geometry(const QString &objectName) const {
    auto *item = find(objectName);
    // Maps the item's own rectangle into scene coordinates, which here are the window's
    // coordinates.
    return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
}

QColor QmlHarness::color(const QString &objectName, const char *property) const {
    auto *item = find(objectName);
    return item ? item->property(property).value<QColor>() : QColor();
}

QImage QmlHarness::grab() {
    settle();
    m_lastGrab = m_window->grabWindow();
    return m_lastGrab;
}

QColor QmlHarness::pixel(QPointF windowPosition) {
    // A grab is reused until the next load clears it or grab runs again, so changes made after it
    // need an explicit grab.
    if (m_lastGrab.isNull()) {
        grab();
    }
    const qreal ratio = m_lastGrab.devicePixelRatio();
    // Positions are scaled by the device pixel ratio and floored; for example, ratio 2 and (10.6,
    // 3.2) give pixel (21, 6).
    const QPoint at(static_cast<int>(std::floor(windowPosition.x() * ratio)), static_cast<int>(std::floor(windowPosition.y() * ratio)));
    // A point beyond the image fails the test and returns an invalid colour.
    if (!m_lastGrab.rect().contains(at)) {
        ADD_FAILURE() << "the point lies outside the window";
        return {};
    }
    return m_lastGrab.pixelColor(at);
}

QColor QmlHarness::pixelIn(const QString &objectName, QPointF itemPosition) {
    auto *item = find(objectName);
    if (!item) {
        return {};
    }
    return pixel(item->mapToScene(itemPosition));
}

QString QmlHarness::saveScreenshot(const QString &fileName) {
    const QImage image = grab();
    // The environment variable wins. When it is unset or empty, the folder is "screenshots" under
    // the current directory, created as needed.
    QString folder = qEnvironmentVariable("CORVANTA_SCREENSHOT_DIR");
    if (folder.isEmpty()) {
        folder = QDir::current().absoluteFilePath(QStringLiteral("screenshots"));
    }
    QDir().mkpath(folder);
    const QString path = QDir(folder).absoluteFilePath(fileName);
    if (!image.save(path)) {
        ADD_FAILURE() << "could not save the screenshot to " << path.toStdString();
        return {};
    }
    // Flushing makes the path show up promptly among the test runner's other output.
    std::printf("screenshot saved: %s\n", qPrintable(path));
    std::fflush(stdout);
    return path;
}

QByteArray pngBytes(QSize size, QColor color) {
    // RGB32 has no alpha channel, so the picture is fully opaque.
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

bool nearColor(const QColor &actual, const QColor &expected, int tolerance) {
    // Alpha is ignored. With tolerance 3, (253, 2, 0) counts as near pure red, while (250, 0, 0)
    // does not.
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance;
}

} // namespace platform::ui::testing
