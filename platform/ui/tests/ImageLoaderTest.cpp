/*
 * Exercises the image loader against a loopback HTTP server and a fake clock. It covers a decoded
 * picture and its reuse from memory, refusal of non-web addresses before any request, one distinct
 * error kind per failure, a timeout ended only by advancing the clock, and cancellation. The
 * handlers count the requests they see, so a count of zero or one shows whether the loader touched
 * the network.
 */
#include "platform/ui/ImageLoader.h"
#include "platform/ui/testsupport/QmlHarness.h"

#include "platform/HttpServer.h"
#include "platform/Network.h"
#include "platform/testsupport/Run.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::ui;
using platform::ui::testing::pngBytes;

namespace {


// Each test gets its own listening server and its own fake clock. The loaders share that clock, so
// only the test decides when time passes.
struct LoaderFixture : ::testing::Test {
    HttpServer server;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    int requests = 0;

    void SetUp() override { ASSERT_TRUE(server.listen()); }

    QUrl url(const QString &path) const {
        QUrl u = server.baseUrl();
        u.setPath(path);
        return u;
    }

    // Runs one load to completion and returns the kind of the ImageLoadError it throws. A load
    // that succeeds is recorded as a nonfatal test failure, and exceptions of other types are not
    // caught here.
    ImageLoadError::Kind failureOf(ImageLoader &loader, const QUrl &address) {
        try {
            testsupport::run(loader.load(address));
        } catch (const ImageLoadError &error) {
            return error.kind();
        }
        ADD_FAILURE() << "the load succeeded";
        return ImageLoadError::Transport;
    }
};

} // namespace

TEST_F(LoaderFixture, LoadsAPictureOverLoopbackAndServesTheSecondLoadFromMemory) {
    const QByteArray picture = pngBytes(QSize(40, 20), QColor(200, 10, 10));
    server.setSyncHandler([&](const HttpRequest &) {
        ++requests;
        HttpReply reply = HttpReply::text(200, picture, "image/png");
        return reply;
    });
    ImageLoader loader(clock);
    const QImage image = testsupport::run(loader.load(url(QStringLiteral("/a.png"))));
    EXPECT_EQ(image.size(), QSize(40, 20));
    EXPECT_EQ(QColor(image.pixel(5, 5)), QColor(200, 10, 10));
    EXPECT_EQ(loader.pendingCount(), 0);
    // The same address is loaded again; the request count staying at one shows that the second
    // image came from the loader's memory, not the server.
    const QImage again = testsupport::run(loader.load(url(QStringLiteral("/a.png"))));
    EXPECT_EQ(again.size(), QSize(40, 20));
    EXPECT_EQ(requests, 1);
}

TEST_F(LoaderFixture, RefusesEveryAddressThatIsNotWebWithoutFetching) {
    server.setSyncHandler([&](const HttpRequest &) {
        ++requests;
        return HttpReply::text(200, "");
    });
    ImageLoader loader(clock);
    const char *addresses[] = {"file:///etc/hostname", "qrc:/corvanta/fonts/DejaVuSans.ttf", "data:image/png;base64,AAAA",
                               "ftp://127.0.0.1/a.png", "https:///a.png", ""};
    for (const char *address : addresses) {
        EXPECT_EQ(failureOf(loader, QUrl(QString::fromLatin1(address))), ImageLoadError::UnsupportedUrl) << address;
    }
    // Zero requests shows that every refusal happened before any fetch, including the https
    // address with an empty host and the empty address.
    EXPECT_EQ(requests, 0);
}

TEST_F(LoaderFixture, FailuresAreToldApart) {
    const QByteArray picture = pngBytes(QSize(10, 10), Qt::blue);
    server.setSyncHandler([&](const HttpRequest &request) {
        if (request.path == QLatin1String("/missing.png")) {
            return HttpReply::text(404, "not here");
        }
        if (request.path == QLatin1String("/page.png")) {
            return HttpReply::text(200, "<html>an error page</html>", "text/html");
        }
        return HttpReply::text(200, picture, "image/png");
    });
    ImageLoader::Limits small;
    // The cap is one byte below the payload size, so the server's exact picture exceeds it; for
    // example, a 300-byte PNG against a 299-byte limit.
    small.maxBytes = picture.size() - 1;
    ImageLoader capped(clock, small);
    EXPECT_EQ(failureOf(capped, url(QStringLiteral("/big.png"))), ImageLoadError::TooLarge);

    ImageLoader loader(clock);
    EXPECT_EQ(failureOf(loader, url(QStringLiteral("/missing.png"))), ImageLoadError::BadStatus);
    EXPECT_EQ(failureOf(loader, url(QStringLiteral("/page.png"))), ImageLoadError::NotAnImage);

    // The inner server listens only inside this block. Once it is destroyed its port has no
    // listener, so connecting there gives a transport failure.
    quint16 closedPort = 0;
    {
        HttpServer gone;
        ASSERT_TRUE(gone.listen());
        closedPort = gone.port();
    }
    QUrl refused(QStringLiteral("http://127.0.0.1/x.png"));
    refused.setPort(closedPort);
    EXPECT_EQ(failureOf(loader, refused), ImageLoadError::Transport);
}

TEST_F(LoaderFixture, AnAnswerThatNeverComesTimesOutOnTheClock) {
    std::optional<HttpResponder> held;
    // Keeping the responder without replying leaves the request open, so only the clock can end
    // the load.
    server.setHandler([&](const HttpRequest &, HttpResponder responder) { held = responder; });
    ImageLoader loader(clock);
    auto background = testsupport::start(loader.load(url(QStringLiteral("/slow.png"))));
    ASSERT_TRUE(testsupport::spinUntil([&] { return held.has_value(); }));
    EXPECT_EQ(loader.pendingCount(), 1);
    // One millisecond short of the timeout the load must still be running. The last millisecond
    // then triggers TimedOut, and the pending count returns to zero.
    clock->advance(loader.limits().timeout - std::chrono::milliseconds(1));
    testsupport::settle();
    EXPECT_FALSE(background.isFinished());
    clock->advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(testsupport::spinUntil([&] { return background.isFinished(); }));
    try {
        background.rethrow();
        FAIL() << "no timeout";
    } catch (const ImageLoadError &error) {
        EXPECT_EQ(error.kind(), ImageLoadError::TimedOut);
    }
    EXPECT_EQ(loader.pendingCount(), 0);
}

TEST_F(LoaderFixture, CancellingAbortsTheTransferAsACancellation) {
    std::optional<HttpResponder> held;
    server.setHandler([&](const HttpRequest &, HttpResponder responder) { held = responder; });
    ImageLoader loader(clock);
    CancellationSource source;
    auto background = testsupport::start(loader.load(url(QStringLiteral("/slow.png")), source.token()));
    ASSERT_TRUE(testsupport::spinUntil([&] { return held.has_value(); }));
    // Cancelling while the server still holds the request surfaces as a cancelled UrlError, not as
    // an ImageLoadError.
    source.cancel();
    ASSERT_TRUE(testsupport::spinUntil([&] { return background.isFinished(); }));
    try {
        background.rethrow();
        FAIL() << "no cancellation";
    } catch (const UrlError &error) {
        EXPECT_TRUE(error.isCancelled());
    }
}
