import QtQuick
import Corvanta.Ui
import Corvanta.StaffKitUI

// A figure shown large over what it counts, on a card; read as one element.
StaffCard {
    id: root

    property string value
    property string label
    property string accessibility

    padding: 12
    implicitWidth: Math.max(valueText.implicitWidth, labelText.implicitWidth) + 24

    Accessible.role: Accessible.StaticText
    Accessible.name: root.accessibility

    Column {
        width: root.width - 2 * root.padding
        spacing: 2

        Text {
            id: valueText
            objectName: "statValue"
            width: parent.width
            text: root.value
            textFormat: Text.PlainText
            color: StaffColors.ink
            font: StaffLayout.serifTitle2Digits
            maximumLineCount: 1
            // Shrinks to 60 % of its size before it truncates.
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: Math.round(StaffLayout.serifTitle2Digits.pixelSize * 0.6)
            elide: Text.ElideRight
            Accessible.ignored: true
        }
        Text {
            id: labelText
            width: parent.width
            text: root.label
            textFormat: Text.PlainText
            color: StaffColors.inkSecondary
            font: Typography.font(Typography.Caption)
            wrapMode: Text.Wrap
            Accessible.ignored: true
        }
    }
}
