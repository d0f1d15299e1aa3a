import QtQuick
import QtQuick.Controls.Basic
import Corvanta.Ui
import Corvanta.StaffKitUI

// The filled call-to-action button in the app's accent.
AbstractButton {
    id: root

    // The desktop's reduced-motion setting, passed in by the app.
    property bool reduceMotion: false

    implicitWidth: Math.max(label.implicitWidth + 40, 120)
    implicitHeight: Math.max(50, label.implicitHeight + 24)
    leftPadding: 20
    rightPadding: 20
    topPadding: 12
    bottomPadding: 12
    opacity: StaffLayout.buttonOpacity(root.enabled, root.pressed)

    Accessible.role: Accessible.Button
    Accessible.name: root.text

    Behavior on opacity {
        NumberAnimation {
            duration: StaffLayout.buttonAnimationDuration(root.reduceMotion)
            easing.type: Easing.OutQuad
        }
    }

    contentItem: Text {
        id: label
        objectName: "primaryButtonLabel"
        text: root.text
        textFormat: Text.PlainText
        color: root.AppSignature.onAccent
        font: Typography.font(Typography.Body, Typography.Semibold)
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        objectName: "primaryButtonBackground"
        radius: 12
        color: root.AppSignature.accent
    }
}
