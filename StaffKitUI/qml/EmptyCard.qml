import QtQuick
import Corvanta.StaffKitUI

// A card around content that brings its own padding; the content gets the card's full width
// (lay it out with `width: parent.width` and centre what it holds).
StaffCard {
    id: root

    default property alias content: column.data

    implicitHeight: column.implicitHeight

    Column {
        id: column
        width: root.width
    }
}
