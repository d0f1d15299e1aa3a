import QtQuick
import Corvanta.Ui
import Corvanta.StaffKitUI

// The pin in a soft accent circle.
Rectangle {
    id: root

    implicitWidth: 32
    implicitHeight: 32
    radius: width / 2
    color: root.AppSignature.accentSoft
    Accessible.ignored: true

    SymbolIcon {
        objectName: "pinGlyphSymbol"
        anchors.centerIn: parent
        name: "pin.fill"
        size: Typography.pixelSize(Typography.Subheadline)
        color: root.AppSignature.accentInk
    }
}
