import QtQuick
import Corvanta.Ui
import Corvanta.StaffKitUI

// A small capsule of one line: text, with a symbol before it when one is given.
Rectangle {
    id: root

    property string text
    property string systemImage
    property int style: BadgeStyle.Neutral

    readonly property color ink: root.style === BadgeStyle.Accent ? AppSignature.accentInk
                               : root.style === BadgeStyle.Warning ? StaffColors.warning
                               : root.style === BadgeStyle.Danger ? StaffColors.danger
                               : root.style === BadgeStyle.Success ? StaffColors.success
                               : StaffColors.inkSecondary
    readonly property color fill: root.style === BadgeStyle.Accent ? AppSignature.accentSoft
                                : root.style === BadgeStyle.Warning ? StaffColors.warningSoft
                                : root.style === BadgeStyle.Danger ? StaffColors.dangerSoft
                                : root.style === BadgeStyle.Success ? StaffColors.successSoft
                                : StaffColors.hairline

    implicitWidth: label.implicitWidth + 16
    implicitHeight: label.implicitHeight + 6
    radius: height / 2
    color: root.fill

    Accessible.role: Accessible.StaticText
    Accessible.name: root.text

    SymbolLabel {
        id: label
        objectName: "badgeLabel"
        anchors.centerIn: parent
        text: root.text
        symbol: root.systemImage
        color: root.ink
        font: StaffLayout.captionSemibold
    }
}
