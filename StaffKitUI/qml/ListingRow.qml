import QtQuick
import QtQuick.Layouts
import Corvanta.Ui
import Corvanta.StaffKitUI

// A list row: a leading view, a title with an optional subtitle and caption, and an optional
// accessory at the trailing end.
Item {
    id: root

    property string title
    property string subtitle
    property string caption
    property bool strikethrough: false
    property alias leading: leadingSlot.data
    property alias accessory: accessorySlot.data

    implicitWidth: row.implicitWidth
    implicitHeight: Math.max(44, row.implicitHeight + 8)

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.topMargin: 4
        anchors.bottomMargin: 4
        spacing: 12

        Item {
            id: leadingSlot
            implicitWidth: childrenRect.width
            implicitHeight: childrenRect.height
            visible: children.length > 0
        }
        ColumnLayout {
            spacing: 4
            Layout.fillWidth: true

            Text {
                objectName: "listingTitle"
                Layout.fillWidth: true
                text: root.title
                textFormat: Text.PlainText
                color: StaffColors.ink
                font.family: Typography.font(Typography.Headline).family
                font.pixelSize: Typography.font(Typography.Headline).pixelSize
                font.weight: Typography.font(Typography.Headline).weight
                font.strikeout: root.strikethrough
                elide: Text.ElideRight
            }
            Text {
                objectName: "listingSubtitle"
                Layout.fillWidth: true
                visible: StaffComponents.showsLine(root.subtitle)
                text: root.subtitle
                textFormat: Text.PlainText
                color: StaffColors.inkSecondary
                font: Typography.font(Typography.Subheadline)
                wrapMode: Text.Wrap
            }
            Text {
                objectName: "listingCaption"
                Layout.fillWidth: true
                visible: StaffComponents.showsLine(root.caption)
                text: root.caption
                textFormat: Text.PlainText
                color: StaffColors.inkSecondary
                font: Typography.font(Typography.Caption)
                wrapMode: Text.Wrap
            }
        }
        Item {
            id: accessorySlot
            implicitWidth: childrenRect.width
            implicitHeight: childrenRect.height
            visible: children.length > 0
        }
    }
}
