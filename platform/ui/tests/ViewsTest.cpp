/*
 * Renders the remote image and symbol icon items through the QML harness and checks what reaches
 * the window. It also tests the placement math of the image fill modes on its own. The harness's
 * checks must fail a test for unknown symbols, rich text and QML warnings. The last test confirms
 * that a plain Image pointed at the loopback server ends in error without making a request.
 */
#include "platform/ui/ImageLoader.h"
#include "platform/ui/RemoteImage.h"
#include "platform/ui/testsupport/QmlHarness.h"

#include "platform/HttpServer.h"
#include "platform/testsupport/Run.h"

#include <QBuffer>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace platform;
using namespace platform::ui;
using platform::ui::testing::pngBytes;
using platform::ui::testing::nearColor;
using platform::ui::testing::QmlHarness;

TEST(RemoteImageView, DrawsTheLoadedPictureClippedToItsRadius) {
    HttpServer server;
    ASSERT_TRUE(server.listen());
    server.setSyncHandler([](const HttpRequest &) { return HttpReply::text(200, pngBytes(QSize(80, 40), Qt::red), "image/png"); });
    QUrl address = server.baseUrl();
    address.setPath(QStringLiteral("/wide.png"));

    QmlHarness harness(QSize(200, 200));
    harness.loadSource(R"(
        import QtQuick
        import Corvanta.Ui
        Item {
            property url address
            RemoteImage { objectName: "picture"; x: 20; y: 20; width: 100; height: 100; radius: 50; source: parent.address }
        })",
                       {{QStringLiteral("address"), address}});
    auto *picture = qobject_cast<RemoteImage *>(harness.find(QStringLiteral("picture")));
    ASSERT_NE(picture, nullptr);
    // Loading settles until no picture is pending, so the image is ready without further waiting.
    EXPECT_TRUE(picture->isReady());
    // The wide picture fills the circle (cropped left and right); the square's corners stay clear.
    EXPECT_TRUE(nearColor(harness.pixelIn(QStringLiteral("picture"), {50, 50}), Qt::red));
    EXPECT_TRUE(nearColor(harness.pixelIn(QStringLiteral("picture"), {50, 3}), Qt::red));
    // The item is a 100 square with radius 50. (3, 3) lies about 66 from the centre, outside the
    // circle, so it shows the window's white background. (50, 3) lies 47 from the centre, inside
    // the circle, so it is red.
    EXPECT_TRUE(nearColor(harness.pixelIn(QStringLiteral("picture"), {3, 3}), Qt::white));
    EXPECT_TRUE(nearColor(harness.pixelIn(QStringLiteral("picture"), {97, 97}), Qt::white));
}

TEST(RemoteImageView, ANonWebAddressIsAnErrorWithoutALoad) {
    QmlHarness harness(QSize(100, 100));
    harness.loadSource(R"(
        import QtQuick
        import Corvanta.Ui
        RemoteImage { objectName: "picture"; width: 50; height: 50; source: "file:///etc/hostname" })");
    auto *picture = qobject_cast<RemoteImage *>(harness.find(QStringLiteral("picture")));
    ASSERT_NE(picture, nullptr);
    // The item reports an error, and the shared loader's pending count of zero shows that no load
    // was started.
    EXPECT_EQ(picture->status(), ImageItem::Error);
    EXPECT_EQ(ImageLoader::shared().pendingCount(), 0);
}

TEST(RemoteImageView, FillModesPlaceThePicture) {
    const QRectF square(0, 0, 100, 100);
    // A 200 by 100 picture goes into a 100 square. Crop scales by the larger ratio, 1, and centres
    // the picture at x -50. Fit scales by the smaller ratio, 0.5, giving 100 by 50 at y 25.
    // Stretch fills the square.
    EXPECT_EQ(ImageItem::targetRect(QSizeF(200, 100), square, ImageItem::PreserveAspectCrop), QRectF(-50, 0, 200, 100));
    EXPECT_EQ(ImageItem::targetRect(QSizeF(200, 100), square, ImageItem::PreserveAspectFit), QRectF(0, 25, 100, 50));
    EXPECT_EQ(ImageItem::targetRect(QSizeF(200, 100), square, ImageItem::Stretch), square);
}

TEST(SymbolIconView, DrawsAGlyphOfTheIconFont) {
    QmlHarness harness(QSize(100, 100));
    harness.loadSource(R"(
        import QtQuick
        import Corvanta.Ui
        Rectangle {
            width: 100; height: 100; color: "white"
            SymbolIcon { objectName: "icon"; anchors.centerIn: parent; name: "person.fill"; size: 64; color: "black" }
        })");
    const QImage image = harness.grab();
    int dark = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Counts pixels darker than gray 64 on the white background; more than 200 shows that
            // a glyph was drawn.
            dark += qGray(image.pixel(x, y)) < 64 ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 200);
}

TEST(QmlHarnessChecks, AnUnknownSymbolFailsTheTest) {
    // EXPECT_NONFATAL_FAILURE passes only if the block records a nonfatal failure whose message
    // contains the given text, here from the harness's unknown-symbol check.
    EXPECT_NONFATAL_FAILURE(
        {
            QmlHarness harness(QSize(50, 50));
            harness.loadSource("import Corvanta.Ui\nSymbolIcon { name: \"not.a.symbol\" }\n");
        },
        "the symbol catalog has no glyph for \"not.a.symbol\"");
}

TEST(QmlHarnessChecks, RichTextFailsTheTest) {
    EXPECT_NONFATAL_FAILURE(
        {
            QmlHarness harness(QSize(50, 50));
            harness.loadSource("import QtQuick\nText { text: \"<b>x</b>\"; textFormat: Text.RichText }\n");
        },
        "a Text item is not plain text");
}

TEST(QmlHarnessChecks, QmlWarningsFailTheTest) {
    EXPECT_NONFATAL_FAILURE(
        {
            QmlHarness harness(QSize(50, 50));
            harness.loadSource("import QtQuick\nItem { width: undefinedName.width }\n");
        },
        "QML warning");
}

TEST(QmlEngineGuard, QmlCannotFetchFromTheNetworkOnItsOwn) {
    HttpServer server;
    ASSERT_TRUE(server.listen());
    int requests = 0;
    server.setSyncHandler([&](const HttpRequest &) {
        ++requests;
        return HttpReply::text(200, pngBytes(QSize(4, 4), Qt::red), "image/png");
    });
    QUrl address = server.baseUrl();
    address.setPath(QStringLiteral("/direct.png"));
    QmlHarness harness(QSize(50, 50));
    harness.loadSource("import QtQuick\nImage { objectName: \"image\"; property url address; source: address }\n",
                       {{QStringLiteral("address"), address}});
    ASSERT_TRUE(testsupport::spinUntil([&] {
        auto *image = harness.find(QStringLiteral("image"));
        // Waits for the Image to reach the error status before counting requests, so zero requests
        // means it failed without fetching.
        return image && image->property("status").toInt() == 3; // Image.Error
    }));
    EXPECT_EQ(requests, 0);
}
