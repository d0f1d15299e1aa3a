import QtQuick
import QtQuick.Layouts
import Corvanta.StaffKitUI

Item {
    id: root

    property string eyebrow
    property string title

    implicitWidth: column.implicitWidth + 8
    implicitHeight: column.implicitHeight + 8

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 4
        anchors.rightMargin: 4
        spacing: 4

        Eyebrow {
            label: root.eyebrow
        }
        Text {
            objectName: "sidebarTitle"
            Layout.fillWidth: true
            text: root.title
            textFormat: Text.PlainText
            color: StaffColors.ink
            font: StaffLayout.serifTitleMedium
            maximumLineCount: 2
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            Accessible.role: Accessible.Heading
            Accessible.name: root.title
        }
    }
}
