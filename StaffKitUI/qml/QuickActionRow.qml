import QtQuick
import Corvanta.Ui
import Corvanta.StaffKitUI

// The look of a quick action: the caller wraps it in whatever handles the press; the whole
// rounded area is the hit area.
Rectangle {
    id: root

    property string title
    property string systemImage

    implicitWidth: label.implicitWidth + chevron.implicitWidth + 48
    implicitHeight: Math.max(52, label.implicitHeight + 16)
    radius: StaffMetrics.radiusLg
    color: StaffColors.surface

    Accessible.role: Accessible.Button
    Accessible.name: root.title

    SymbolLabel {
        id: label
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        text: root.title
        symbol: root.systemImage
        color: StaffColors.ink
        font: Typography.font(Typography.Body, Typography.Semibold)
    }
    SymbolIcon {
        id: chevron
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        name: "chevron.right"
        size: Typography.pixelSize(Typography.Caption)
        color: StaffColors.inkTertiary
    }
}
