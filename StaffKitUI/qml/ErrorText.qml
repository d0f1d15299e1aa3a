import QtQuick
import Corvanta.Ui
import Corvanta.StaffKitUI

// One error line: a warning symbol and the failure's own words, in the danger colour.
Row {
    id: root

    property string text
    property font font: Typography.font(Typography.Body)

    spacing: 6

    Accessible.role: Accessible.StaticText
    Accessible.name: root.text

    SymbolIcon {
        name: "exclamationmark.triangle.fill"
        size: root.font.pixelSize
        color: StaffColors.danger
    }
    Text {
        objectName: "errorTextLabel"
        width: root.width > 0 ? root.width - x : implicitWidth
        text: root.text
        textFormat: Text.PlainText
        color: StaffColors.danger
        font: root.font
        wrapMode: Text.Wrap
    }
}
