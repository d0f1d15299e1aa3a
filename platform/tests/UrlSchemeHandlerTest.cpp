/*
 * Tests the URL scheme handler. A second instance under the same name cannot listen and instead
 * forwards callback URLs to the first, which keeps only URLs of its registered schemes. Forwarding
 * with nobody listening fails, and the handler picks callback URLs out of command-line arguments
 * and builds a desktop entry.
 */
#include "platform/UrlSchemeHandler.h"
#include "platform/testsupport/Run.h"

#include <QUuid>

#include <gtest/gtest.h>

using namespace platform;

namespace {
// A random name per test keeps tests from reaching each other's listeners.
QString freshName() { return QStringLiteral("corvanta-test-") + QUuid::createUuid().toString(QUuid::Id128); }
} // namespace

TEST(UrlSchemeHandler, ASecondProcessForwardsItsCallbackToTheFirst) {
    const QString name = freshName();
    UrlSchemeHandler first(name, {"corvanta-discord"});
    ASSERT_TRUE(first.listen());
    QList<QUrl> received;
    QObject::connect(&first, &UrlSchemeHandler::urlReceived, [&](const QUrl &url) { received.append(url); });

    UrlSchemeHandler second(name, {"corvanta-discord"});
    EXPECT_FALSE(second.listen()); // somebody already listens
    EXPECT_TRUE(UrlSchemeHandler::forward(name, QUrl("corvanta-discord://cb?ticket=T1")));
    EXPECT_TRUE(UrlSchemeHandler::forward(name, QUrl("https://evil.example/?ticket=T2")));
    ASSERT_TRUE(testsupport::spinUntil([&] { return !received.isEmpty(); }));
    // Waiting only for the first URL could miss a second one that arrives later, so the loop runs
    // further before the check that exactly one URL arrived.
    testsupport::settle();
    EXPECT_EQ(received, QList<QUrl>{QUrl("corvanta-discord://cb?ticket=T1")}); // other schemes are dropped
}

TEST(UrlSchemeHandler, NobodyListening) {
    EXPECT_FALSE(UrlSchemeHandler::forward(freshName(), QUrl("corvanta-discord://cb"), 200));
}

TEST(UrlSchemeHandler, ArgumentsAndDesktopEntry) {
    UrlSchemeHandler handler(freshName(), {"corvanta-discord", "CORVANTA-INSTAGRAM"});
    // Scheme matching ignores case: the handler was given an uppercase scheme yet picks up the
    // lowercase URL, and the desktop entry lists it in lowercase; non-URL arguments are skipped
    // and argument order is kept.
    EXPECT_EQ(handler.callbacksIn({"/usr/bin/app", "--flag", "corvanta-instagram://cb?code=1", "corvanta-discord://x"}),
              (QList<QUrl>{QUrl("corvanta-instagram://cb?code=1"), QUrl("corvanta-discord://x")}));
    EXPECT_EQ(handler.desktopEntry("Quillet Display", "/usr/bin/quillet-display"),
              QStringLiteral("[Desktop Entry]\nType=Application\nName=Quillet Display\nExec=/usr/bin/quillet-display %u\n"
                             "MimeType=x-scheme-handler/corvanta-discord;x-scheme-handler/corvanta-instagram;\nNoDisplay=true\n"));
}
