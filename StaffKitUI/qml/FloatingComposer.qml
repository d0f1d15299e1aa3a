import QtQuick
import Corvanta.StaffKitUI

// The surface a composer floats on: the material in a 24 px rounded rectangle.
Rectangle {
    id: root

    default property alias content: inner.data

    implicitWidth: inner.childrenRect.width
    implicitHeight: inner.childrenRect.height
    radius: StaffMetrics.radiusXl
    color: StaffColors.material

    Item {
        id: inner
        anchors.fill: parent
    }
}
