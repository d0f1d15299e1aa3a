import QtQuick
import Corvanta.Ui
import Corvanta.StaffKitUI

SymbolIcon {
    id: root

    property string label

    name: "checkmark"
    size: Typography.pixelSize(Typography.Body)
    color: root.AppSignature.accentInk
    Accessible.ignored: false
    Accessible.role: Accessible.Graphic
    Accessible.name: root.label
}
