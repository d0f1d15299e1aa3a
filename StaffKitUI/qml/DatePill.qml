import QtQuick
import Corvanta.Ui
import Corvanta.StaffKitUI

// The month and day of an event on its cover, read in the venue's zone, white on a dark pill in
// either appearance.
Item {
    id: root

    property date date
    property var timeZone

    implicitWidth: Math.max(30, column.implicitWidth) + 16
    implicitHeight: column.implicitHeight + 8
    Accessible.ignored: true

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: RichCardStyle.datePillMaterial
    }
    Rectangle {
        objectName: "datePillFill"
        anchors.fill: parent
        radius: 8
        color: Qt.rgba(0, 0, 0, 0.3)
    }
    Column {
        id: column
        anchors.centerIn: parent

        Text {
            objectName: "datePillMonth"
            anchors.horizontalCenter: parent.horizontalCenter
            text: RichCardStyle.datePillMonth(root.date, root.timeZone)
            textFormat: Text.PlainText
            color: "white"
            font: Typography.font(Typography.Caption2, Typography.Semibold)
        }
        Text {
            objectName: "datePillDay"
            anchors.horizontalCenter: parent.horizontalCenter
            text: RichCardStyle.datePillDay(root.date, root.timeZone)
            textFormat: Text.PlainText
            color: "white"
            font: Typography.font(Typography.Title3, Typography.Semibold)
        }
    }
}
