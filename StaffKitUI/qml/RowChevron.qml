import QtQuick
import Corvanta.Ui
import Corvanta.StaffKitUI

SymbolIcon {
    name: "chevron.right"
    size: Typography.pixelSize(Typography.Caption)
    color: StaffColors.inkTertiary
}
