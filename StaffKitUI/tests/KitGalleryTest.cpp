#include "StaffKitUI/LineupBasics.h"

#include "KitTestSupport.h"

#include "platform/HttpServer.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

using namespace staffkitui;
using kittest::KitTest;
using platform::ui::testing::QmlHarness;

namespace {

QByteArray portrait() {
    QImage image(QSize(96, 96), QImage::Format_RGB32);
    image.fill(QColor(0x2E, 0x6F, 0xB5));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0xF2, 0xC1, 0x8D));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(28, 16, 40, 44));
    painter.drawEllipse(QRectF(12, 64, 72, 60));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

const char *gallery = R"(
import QtQuick
import QtQuick.Layouts
import Corvanta.StaffKitUI

Rectangle {
    id: page
    AppSignature.name: "Quillet"
    color: StaffColors.background
    property url portrait
    property var avatars
    property var nobody
    property date countdownTo

    GridLayout {
        anchors.fill: parent
        anchors.margins: 24
        columns: 2
        columnSpacing: 24
        rowSpacing: 16

        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: 360
            spacing: 14

            StaffSidebarHeader { Layout.fillWidth: true; eyebrow: "Venue"; title: "The Lantern" }
            Flow {
                Layout.fillWidth: true
                spacing: 6
                Badge { text: "Neutral"; style: BadgeStyle.Neutral }
                Badge { text: "Decided"; systemImage: "checkmark"; style: BadgeStyle.Accent }
                Badge { text: "Automatic"; style: BadgeStyle.Warning }
                Badge { text: "Banned"; style: BadgeStyle.Danger }
                Badge { text: "On now"; systemImage: "waveform"; style: BadgeStyle.Success }
            }
            RowLayout {
                spacing: 12
                StatTile { Layout.preferredWidth: 170; value: "128"; label: "Guests tonight"; accessibility: "128 guests tonight" }
                StatTile { Layout.preferredWidth: 170; value: "1,204,566"; label: "Messages"; accessibility: "1,204,566 messages" }
            }
            QuickActionRow { Layout.fillWidth: true; title: "Scan a cover"; systemImage: "qrcode" }
            ListingRow {
                Layout.fillWidth: true
                title: "Ada Lovelace"
                subtitle: "Performer"
                caption: "On since 9:10 PM"
                leading: AudienceAvatar { url: page.portrait; name: "Ada Lovelace"; size: 36 }
                accessory: RowChevron {}
            }
            ListingRow {
                Layout.fillWidth: true
                title: "The Lantern"
                subtitle: "Venue"
                strikethrough: true
                leading: AudienceAvatar { name: "The Lantern"; size: 36; isVenue: true }
                accessory: SelectedMark { label: "Selected" }
            }
            RowLayout {
                spacing: 12
                EntryAvatars { avatarsModel: page.avatars; size: 32 }
                EntryAvatars { avatarsModel: page.nobody; size: 32 }
                ListingThumbnail { systemImage: "photo"; size: 44 }
                AudienceAvatar { name: "Bo"; size: 28 }
            }
            ErrorText { Layout.fillWidth: true; text: "That isn't available." }
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: 360
            spacing: 14

            Eyebrow { label: "Update required" }
            PrimaryButton { Layout.fillWidth: true; text: "Show on this Mac" }
            PrimaryButton { Layout.fillWidth: true; text: "Stop showing"; enabled: false }
            ToastView { Layout.fillWidth: true; text: "Saved" }
            ChatShowMoreButton { Layout.fillWidth: true; loading: false }
            ChatGuestDivider { Layout.fillWidth: true }
            RowLayout {
                spacing: 8
                EnvironmentChip { kind: BuildKind.Next }
                EnvironmentChip { kind: BuildKind.Development }
                CountdownText { prefix: "Ends in "; date: page.countdownTo; color: StaffColors.inkSecondary }
            }
            EmptyCard {
                Layout.fillWidth: true
                Text {
                    width: parent.width
                    padding: 16
                    horizontalAlignment: Text.AlignHCenter
                    text: "Nobody is banned from The Lantern"
                    textFormat: Text.PlainText
                    color: StaffColors.inkSecondary
                }
            }
            FloatingComposer {
                Layout.fillWidth: true
                Text { padding: 14; text: "Message the room"; textFormat: Text.PlainText; color: StaffColors.inkTertiary }
            }
            BusyOverlay {}
        }
    }
}
)";

} // namespace

TEST_F(KitTest, GalleryOfTheKitIsSavedAsAScreenshot) {
    platform::HttpServer server;
    ASSERT_TRUE(server.listen());
    const QByteArray picture = portrait();
    server.setSyncHandler([&](const platform::HttpRequest &) { return platform::HttpReply::text(200, picture, "image/png"); });
    QUrl address = server.baseUrl();
    address.setPath(QStringLiteral("/ada.png"));

    EntryAvatarsModel avatars;
    LineupEntry group;
    group.role = QStringLiteral("PERFORMER");
    for (int i = 0; i < 4; ++i) {
        group.people.push_back({QString::number(i), QStringLiteral("P%1").arg(i),
                                i == 0 ? std::optional<QString>(address.toString()) : std::nullopt});
    }
    avatars.setEntry(group);
    EntryAvatarsModel nobody;
    LineupEntry intermission;
    intermission.kind = LineupEntry::Kind::Intermission;
    nobody.setEntry(intermission);

    for (bool dark : {false, true}) {
        setDark(dark);
        QmlHarness harness(QSize(880, 720));
        auto *page = harness.loadSource(gallery,
                                        {{QStringLiteral("portrait"), address},
                                         {QStringLiteral("avatars"), QVariant::fromValue(&avatars)},
                                         {QStringLiteral("nobody"), QVariant::fromValue(&nobody)},
                                         {QStringLiteral("countdownTo"), QDateTime::currentDateTimeUtc().addSecs(25 * 60)}},
                                        true);
        ASSERT_NE(page, nullptr);
        const QString path = harness.saveScreenshot(dark ? QStringLiteral("staff-kit-gallery-dark.png")
                                                         : QStringLiteral("staff-kit-gallery-light.png"));
        EXPECT_FALSE(path.isEmpty());
    }
}
