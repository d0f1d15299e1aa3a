import QtQuick
import QtQuick.Layouts
import Corvanta.Ui
import Corvanta.StaffKitUI

// Between the history only staff see and the messages guests see.
Item {
    id: root

    implicitWidth: caption.implicitWidth + 40
    implicitHeight: caption.implicitHeight + 8

    Accessible.role: Accessible.StaticText
    Accessible.name: qsTr("Older messages above are history only staff see. Guests see the messages below.")

    RowLayout {
        anchors.fill: parent
        anchors.topMargin: 4
        anchors.bottomMargin: 4
        spacing: 8

        Rectangle {
            objectName: "dividerRule"
            Layout.fillWidth: true
            implicitHeight: 1
            color: StaffColors.hairline
        }
        SymbolLabel {
            id: caption
            objectName: "dividerCaption"
            // Never wrapped or cut: the rules give way.
            Layout.minimumWidth: implicitWidth
            text: qsTr("Guests see messages below")
            symbol: "eye"
            color: StaffColors.inkSecondary
            font: StaffLayout.captionSemibold
            Accessible.ignored: true
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: StaffColors.hairline
        }
    }
}
