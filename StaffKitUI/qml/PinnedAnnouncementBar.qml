import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Corvanta.Ui
import Corvanta.StaffKitUI

// The pinned announcement above a chat: the pin, its title and first line, and a chevron. A tap
// anywhere on the bar emits `activated` (the caller shows the message in the chat); the bar itself
// never expands.
AbstractButton {
    id: root

    property var message
    signal activated()

    PinnedAnnouncementModel {
        id: bar
        message: root.message
    }

    implicitWidth: 360
    implicitHeight: Math.max(52, row.implicitHeight + 16)
    padding: 0
    hoverEnabled: true
    onClicked: root.activated()

    Accessible.role: Accessible.Button
    Accessible.name: bar.accessibilityLabel
    Accessible.description: bar.accessibilityHint

    background: Rectangle {
        color: StaffColors.material

        Rectangle {
            objectName: "pinnedBarHairline"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 1
            color: StaffColors.hairline
        }
    }

    contentItem: Item {
        RowLayout {
            id: row
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            anchors.topMargin: 8
            anchors.bottomMargin: 8
            spacing: 12

            PinGlyph {
                Layout.alignment: Qt.AlignVCenter
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                spacing: 2

                Text {
                    objectName: "pinnedBarTitle"
                    Layout.fillWidth: true
                    text: bar.title
                    textFormat: Text.PlainText
                    color: StaffColors.ink
                    font: Typography.font(Typography.Subheadline, Typography.Semibold)
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    Accessible.ignored: true
                }
                Text {
                    objectName: "pinnedBarBody"
                    Layout.fillWidth: true
                    visible: bar.showsBody
                    text: bar.body
                    textFormat: Text.PlainText
                    color: StaffColors.inkSecondary
                    font: Typography.font(Typography.Caption)
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    Accessible.ignored: true
                }
            }
            SymbolIcon {
                objectName: "pinnedBarChevron"
                Layout.alignment: Qt.AlignVCenter
                name: "chevron.down"
                size: Typography.pixelSize(Typography.Caption)
                color: StaffColors.inkTertiary
                font.weight: Font.DemiBold
            }
        }
    }
}
