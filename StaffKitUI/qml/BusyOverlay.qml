import QtQuick
import QtQuick.Controls.Basic
import Corvanta.StaffKitUI

// A spinner on the material in a rounded rectangle; it dims nothing behind it.
Rectangle {
    implicitWidth: spinner.implicitWidth + 48
    implicitHeight: spinner.implicitHeight + 48
    radius: StaffMetrics.radiusLg
    color: StaffColors.material

    BusyIndicator {
        id: spinner
        anchors.centerIn: parent
        running: true
    }
}
