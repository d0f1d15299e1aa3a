import QtQuick
import Corvanta.StaffKitUI

// The card look: the surface colour in a 16 px rounded rectangle, a hairline border only in the
// light appearance, no shadow. `padding` insets the content on every edge (none by default).
Rectangle {
    id: root

    property real padding: 0
    default property alias content: inner.data

    implicitWidth: inner.childrenRect.width + 2 * root.padding
    implicitHeight: inner.childrenRect.height + 2 * root.padding
    radius: StaffMetrics.radiusLg
    color: StaffColors.surface
    border.width: StaffColors.cardBorder ? 1 : 0
    border.color: StaffColors.hairline

    Item {
        id: inner
        anchors.fill: parent
        anchors.margins: root.padding
    }
}
