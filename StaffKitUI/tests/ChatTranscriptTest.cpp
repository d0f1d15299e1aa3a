/*
 * Tests the near-bottom check behind the chat transcript and two chat controls. The pure function
 * is checked against a table of scroll positions. The tracker is attached to a 50-row QML list and
 * scrolled by setting contentY, while a signal spy counts its changes. The guest divider and the
 * show-more button are loaded from the kit, and their layout, text and enabled state are read
 * back.
 */
#include "StaffKitUI/NearBottomTracker.h"

#include "KitTestSupport.h"

#include <QSignalSpy>

using namespace staffkitui;
using kittest::KitTest;
using platform::ui::testing::QmlHarness;

// Near means top plus height reaches content minus threshold: 600 + 400 = 1000 meets 1000, while
// 559 + 400 = 959 falls short of 1000 - 40 = 960.
TEST(NearBottom, TheVisibleBottomReachesTheContentMinusTheThreshold) {
    struct Case {
        qreal top, height, content, threshold;
        bool near;
    };
    const Case cases[] = {
        {600, 400, 1000, 0, true},   // the last point is visible
        {599, 400, 1000, 0, false},  // one point short
        {560, 400, 1000, 40, true},  // within the threshold
        {559, 400, 1000, 40, false}, // just outside it
        {0, 400, 300, 0, true},      // content shorter than the view
    };
    for (const auto &c : cases) {
        EXPECT_EQ(isNearBottom(c.top, c.height, c.content, c.threshold), c.near) << c.top << " " << c.threshold;
    }
}

// Fifty 20-point rows make 1000 points of content in a 200-point view, so the visible bottom is
// contentY + 200; it starts at 200, far from the end.
TEST_F(KitTest, TrackerFollowsATranscriptAndWritesOnlyChanges) {
    QmlHarness harness(QSize(300, 200));
    harness.loadSource(R"(
        import QtQuick
        import Corvanta.StaffKitUI
        ListView {
            id: list
            objectName: "transcript"
            width: 300; height: 200
            model: 50
            delegate: Rectangle { width: 300; height: 20; color: index % 2 ? "white" : "#eee" }
            property alias tracker: tracker
            NearBottomTracker { id: tracker; objectName: "tracker"; flickable: list; threshold: 40 }
        })");
    auto *list = harness.root();
    auto *tracker = list->property("tracker").value<NearBottomTracker *>();
    ASSERT_NE(tracker, nullptr);
    EXPECT_FALSE(tracker->nearBottom());
    QSignalSpy changes(tracker, &NearBottomTracker::nearBottomChanged);
    list->setProperty("contentY", 700); // bottom at 900 of 1000: not within 40
    EXPECT_EQ(changes.count(), 0);
    list->setProperty("contentY", 760); // bottom at 960: within 40
    EXPECT_TRUE(tracker->nearBottom());
    list->setProperty("contentY", 780);
    list->setProperty("contentY", 800);
    // Scrolling further within the threshold emits nothing more: only the switch to near was
    // counted.
    EXPECT_EQ(changes.count(), 1);
    list->setProperty("contentY", 0);
    EXPECT_FALSE(tracker->nearBottom());
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(KitTest, GuestDividerKeepsItsCaptionWholeAndSpeaksOneSentence) {
    QmlHarness harness(QSize(260, 60));
    auto *divider = harness.load(QStringLiteral("Corvanta.StaffKitUI"), QStringLiteral("ChatGuestDivider"));
    ASSERT_NE(divider, nullptr);
    auto *caption = harness.find(QStringLiteral("dividerCaption"));
    const qreal natural = caption->implicitWidth();
    // Thirty points more than the caption needs; the caption must keep its natural width and the
    // rules take the rest.
    divider->setWidth(natural + 30);
    harness.settle();
    EXPECT_NEAR(caption->width(), natural, 1.0);
    EXPECT_LT(harness.geometry(QStringLiteral("dividerRule")).width(), 15);
    EXPECT_EQ(caption->property("text").toString(), QStringLiteral("Guests see messages below"));
}

TEST_F(KitTest, ShowMoreShowsASpinnerAndIgnoresPressesWhileLoading) {
    QmlHarness harness(QSize(300, 80));
    auto *button = harness.load(QStringLiteral("Corvanta.StaffKitUI"), QStringLiteral("ChatShowMoreButton"),
                                {{QStringLiteral("loading"), true}, {QStringLiteral("width"), 300}});
    ASSERT_NE(button, nullptr);
    // While loading, the button refuses presses and swaps its title for a spinner; the subtitle
    // stays.
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(harness.isVisible(QStringLiteral("showMoreSpinner")));
    EXPECT_FALSE(harness.isVisible(QStringLiteral("showMoreTitle")));
    EXPECT_EQ(harness.text(QStringLiteral("showMoreSubtitle")), QStringLiteral("Messages from over 2 days ago"));
    EXPECT_GE(button->height(), 44);
    button->setProperty("loading", false);
    harness.settle();
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(harness.isVisible(QStringLiteral("showMoreTitle")));
    EXPECT_EQ(harness.text(QStringLiteral("showMoreTitle")), QStringLiteral("Show more"));
}
