import QtQuick
import QtQuick.Controls.Basic
import Corvanta.Ui
import Corvanta.StaffKitUI

// Brings in messages from over two days ago; a spinner stands in for its title while they load,
// and presses are ignored meanwhile.
AbstractButton {
    id: root

    property bool loading: false

    enabled: !root.loading
    implicitWidth: Math.max(content.implicitWidth, 200)
    implicitHeight: Math.max(44, content.implicitHeight + 8)
    hoverEnabled: true

    Accessible.role: Accessible.Button
    Accessible.name: qsTr("Show more")
    Accessible.description: qsTr("Shows messages from over 2 days ago")

    background: Item {}
    contentItem: Item {
        Column {
            id: content
            anchors.centerIn: parent
            spacing: 2

            BusyIndicator {
                objectName: "showMoreSpinner"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: root.loading
                running: root.loading
                implicitWidth: 20
                implicitHeight: 20
            }
            Text {
                objectName: "showMoreTitle"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: !root.loading
                text: qsTr("Show more")
                textFormat: Text.PlainText
                color: StaffColors.ink
                font: Typography.font(Typography.Subheadline, Typography.Semibold)
            }
            Text {
                objectName: "showMoreSubtitle"
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("Messages from over 2 days ago")
                textFormat: Text.PlainText
                color: StaffColors.inkSecondary
                font: Typography.font(Typography.Caption)
            }
        }
    }
}
