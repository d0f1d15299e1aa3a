import QtQuick
import Corvanta.Ui
import Corvanta.StaffKitUI

// A confirmation capsule; where and how long it shows is the caller's.
Item {
    id: root

    property string text

    implicitWidth: capsule.implicitWidth + 48
    implicitHeight: capsule.implicitHeight

    Rectangle {
        id: capsule
        anchors.centerIn: parent
        implicitWidth: label.implicitWidth + 32
        implicitHeight: label.implicitHeight + 24
        width: Math.min(implicitWidth, root.width - 48)
        radius: height / 2
        color: StaffColors.material
        border.width: 1
        border.color: Qt.rgba(root.AppSignature.accent.r, root.AppSignature.accent.g, root.AppSignature.accent.b, 0.5)

        Accessible.role: Accessible.StaticText
        Accessible.name: root.text

        SymbolLabel {
            id: label
            anchors.centerIn: parent
            text: root.text
            symbol: "checkmark.circle.fill"
            symbolColor: StaffColors.success
            color: StaffColors.ink
            font: Typography.font(Typography.Subheadline, Typography.Semibold)
        }
    }
}
