/*
 * Checks which addresses the URL opener passes on. Web addresses with a host and schemes
 * registered at run time are opened; anything else is refused without reaching the handler.
 */
#include "platform/ui/UrlOpener.h"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

// Replaces the opener's static handler with one that records each address. TearDown clears the
// handler and withdraws the scheme, so no state leaks into other tests.
struct OpenerFixture : ::testing::Test {
    QList<QUrl> opened;
    void SetUp() override {
        UrlOpener::setHandler([this](const QUrl &url) {
            opened.append(url);
            return true;
        });
    }
    void TearDown() override {
        UrlOpener::setHandler({});
        UrlOpener::disallowScheme(QStringLiteral("corvanta-quillet"));
    }
};

} // namespace

TEST_F(OpenerFixture, OpensOnlyWebAddressesAndRegisteredSchemes) {
    UrlOpener::allowScheme(QStringLiteral("corvanta-quillet"));
    struct Case {
        const char *url;
        bool opens;
    };
    const Case cases[] = {
        {"https://corvanta.example/venues/1/chat", true},
        {"http://corvanta.example/", true},
        {"HTTPS://corvanta.example/", true},
        {"corvanta-quillet://open", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"data:text/html,hi", false},
        {"ftp://corvanta.example/file", false},
        {"corvanta-keystane://open", false},
        {"https:///no-host", false},
        {"/relative/path", false},
        {"", false},
    };
    // opened is cleared for each case, so exactly one call is expected when an address opens and
    // none otherwise. The upper-case scheme shows that the check ignores case.
    for (const auto &c : cases) {
        opened.clear();
        const QUrl url(QString::fromLatin1(c.url));
        EXPECT_EQ(UrlOpener::open(url), c.opens) << c.url;
        EXPECT_EQ(opened.size(), c.opens ? 1 : 0) << c.url;
    }
}

TEST_F(OpenerFixture, AWithdrawnSchemeIsRefusedAgain) {
    UrlOpener::allowScheme(QStringLiteral("corvanta-quillet"));
    EXPECT_TRUE(UrlOpener::isAllowed(QUrl(QStringLiteral("corvanta-quillet://x"))));
    UrlOpener::disallowScheme(QStringLiteral("corvanta-quillet"));
    EXPECT_FALSE(UrlOpener::open(QUrl(QStringLiteral("corvanta-quillet://x"))));
    EXPECT_TRUE(opened.isEmpty());
}
