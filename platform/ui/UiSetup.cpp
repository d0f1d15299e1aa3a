/*
 * Sets up the QML side once per process: it registers the module types and fonts, adds the
 * resource import path to each engine, and gives engines a network manager that passes only local
 * requests through.
 */
#include "UiSetup.h"

#include "Typography.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QQmlEngine>
#include <QQmlNetworkAccessManagerFactory>
#include <QQuickWindow>
#include <QSGRendererInterface>

extern void qml_register_types_Corvanta_Ui();

namespace platform::ui {

namespace {

// Serves files and resources only; anything else gets an error reply without leaving the machine.
class LocalOnlyNetwork : public QNetworkAccessManager {
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request, QIODevice *data) override {
        const QString scheme = request.url().scheme().toLower();
        // The scheme is lowercased, so QRC: and FILE: are treated like qrc: and file:. An empty
        // scheme means a relative or plain path.
        if (scheme == QLatin1String("qrc") || scheme == QLatin1String("file") || scheme.isEmpty()) {
            return QNetworkAccessManager::createRequest(op, request, data);
        }
        // Other requests keep their headers but are aimed at a bare refused: address, so the
        // original host is never contacted.
        QNetworkRequest refused(request);
        refused.setUrl(QUrl(QStringLiteral("refused:")));
        return QNetworkAccessManager::createRequest(op, refused, data);
    }
};

class LocalOnlyNetworkFactory : public QQmlNetworkAccessManagerFactory {
public:
    QNetworkAccessManager *create(QObject *parent) override { return new LocalOnlyNetwork(parent); }
};

} // namespace

void initialize() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    qml_register_types_Corvanta_Ui();
    Typography::loadBundledFonts();
}

void prepareEngine(QQmlEngine &engine) {
    initialize();
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Static because the engine keeps only a pointer to the factory and does not own it. One
    // factory serves every engine.
    static LocalOnlyNetworkFactory factory;
    engine.setNetworkAccessManagerFactory(&factory);
}

void useSoftwareRendering() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

} // namespace platform::ui
