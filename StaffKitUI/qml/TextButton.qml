import QtQuick
import QtQuick.Controls.Basic
import Corvanta.Ui
import Corvanta.StaffKitUI

// A borderless button with a plain-text title in the accent ink.
AbstractButton {
    id: root

    implicitWidth: title.implicitWidth + 20
    implicitHeight: Math.max(32, title.implicitHeight + 12)
    opacity: root.enabled ? (root.pressed ? 0.6 : 1) : 0.4

    Accessible.role: Accessible.Button
    Accessible.name: root.text

    contentItem: Text {
        id: title
        text: root.text
        textFormat: Text.PlainText
        color: root.AppSignature.accentInk
        font: Typography.font(Typography.Body, Typography.Semibold)
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: 8
        color: root.hovered ? StaffColors.sunken : "transparent"
    }
}
