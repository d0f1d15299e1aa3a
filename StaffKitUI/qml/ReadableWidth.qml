import QtQuick
import Corvanta.StaffKitUI

// A column at most 600 px wide, centred, in a regular-width window; the full width otherwise.
Item {
    id: root

    property bool regularWidth: true
    default property alias content: column.data

    Item {
        id: column
        objectName: "readableColumn"
        width: StaffLayout.readableWidth(root.width, root.regularWidth)
        height: root.height
        anchors.horizontalCenter: parent.horizontalCenter
    }
}
