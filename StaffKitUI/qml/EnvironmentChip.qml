import QtQuick
import Corvanta.Ui
import Corvanta.StaffKitUI

// The build's server environment as a capsule; nothing for production.
Rectangle {
    id: root

    property int kind: BuildKind.Production
    readonly property var look: WelcomeRules.chip(root.kind)

    visible: root.look.visible
    implicitWidth: root.look.visible ? label.implicitWidth + 16 : 0
    implicitHeight: root.look.visible ? label.implicitHeight + 8 : 0
    radius: height / 2
    color: root.look.fill

    Accessible.role: Accessible.StaticText
    Accessible.name: root.look.accessibilityLabel

    SymbolLabel {
        id: label
        objectName: "chipLabel"
        anchors.centerIn: parent
        text: root.look.label
        symbol: root.look.symbol
        color: root.look.ink
        font: Typography.font(Typography.Caption, Typography.Bold)
        Accessible.ignored: true
    }
}
