#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

namespace platform::ui::testing {

// Loads a QML component offscreen, on the software renderer, for a test: with initial properties
// (usually its C++ model), waits for it to settle, then reads its items by objectName and samples
// the pixels of a grab. Fails the running test (without stopping it) when the component reports
// errors or warnings, asks for a symbol the catalog does not hold, or holds a Text item that is not
// plain text.
class QmlHarness {
public:
    explicit QmlHarness(QSize windowSize = QSize(800, 600));
    ~QmlHarness();
    QmlHarness(const QmlHarness &) = delete;
    QmlHarness &operator=(const QmlHarness &) = delete;

    QQmlEngine &engine() { return *m_engine; }
    QQuickWindow &window() { return *m_window; }
    QQuickItem *root() const { return m_root; }

    // Loads `type` of the QML module `module` (for example "Corvanta.StaffKitUI", "Badge"). The
    // root is put in the window at its implicit size unless `fill` asks for the window's size.
    QQuickItem *load(const QString &module, const QString &type, const QVariantMap &properties = {}, bool fill = false);
    // Loads QML source text (with its own imports).
    QQuickItem *loadSource(const QByteArray &qml, const QVariantMap &properties = {}, bool fill = false);

    void resizeWindow(QSize size);
    // Lets bindings, layouts, pending picture loads and a frame finish.
    void settle();

    QQuickItem *tryFind(const QString &objectName) const;
    // Fails the test when nothing carries `objectName`.
    QQuickItem *find(const QString &objectName) const;
    QList<QQuickItem *> findAll(const QString &objectName) const;

    QString text(const QString &objectName) const;
    bool isVisible(const QString &objectName) const; // effectively visible, and absent counts as hidden
    QRectF geometry(const QString &objectName) const; // in window coordinates
    QColor color(const QString &objectName, const char *property = "color") const;

    QImage grab();
    // The pixel at a window position of the last grab (grabbing first when there is none).
    QColor pixel(QPointF windowPosition);
    // The pixel at a point of an item given in the item's own coordinates.
    QColor pixelIn(const QString &objectName, QPointF itemPosition);

    // Saves a grab under the test output folder (CORVANTA_SCREENSHOT_DIR, else the working
    // directory's "screenshots"), prints the path and returns it.
    QString saveScreenshot(const QString &fileName);

    // Messages the engine reported since the last load.
    QStringList warnings() const { return m_warnings; }

private:
    QQuickItem *place(QObject *created, bool fill);
    void checkLoaded();

    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QPointer<QQuickItem> m_root;
    QImage m_lastGrab;
    QStringList m_warnings;
};

// A PNG of one colour, for loopback picture servers in tests.
QByteArray pngBytes(QSize size, QColor color);

// True when two colours differ by at most `tolerance` in each channel.
bool nearColor(const QColor &actual, const QColor &expected, int tolerance = 3);

} // namespace platform::ui::testing
