import QtQuick
import Corvanta.Ui
import Corvanta.StaffKitUI

// The small upper-case heading at the top of a rich card: an optional symbol, then the text with
// wide letter spacing, at most two lines, in `color` (the app's accent ink unless told otherwise).
Item {
    id: root

    property string text
    property string systemImage
    property color color: root.AppSignature.accentInk
    // A dark copy one pixel under the letters, for text on a picture.
    property color shadowColor: "transparent"

    readonly property font overlineFont: StaffLayout.captionSemibold
    readonly property real symbolWidth: symbol.visible ? symbol.implicitWidth + row.spacing : 0

    implicitWidth: root.symbolWidth + label.implicitWidth
    implicitHeight: row.implicitHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: label.text

    Row {
        id: row
        spacing: 4

        SymbolIcon {
            id: symbol
            objectName: "overlineSymbol"
            anchors.verticalCenter: parent.verticalCenter
            name: root.systemImage
            visible: root.systemImage.length > 0
            size: Math.round(root.overlineFont.pixelSize * 1.15)
            color: root.color
            style: root.shadowColor.a > 0 ? Text.Raised : Text.Normal
            styleColor: root.shadowColor
        }
        Text {
            id: label
            objectName: "overlineText"
            anchors.verticalCenter: parent.verticalCenter
            width: root.width > 0 ? Math.min(implicitWidth, Math.max(0, root.width - root.symbolWidth)) : implicitWidth
            text: StaffLayout.eyebrow(root.text)
            textFormat: Text.PlainText
            color: root.color
            font.family: root.overlineFont.family
            font.pixelSize: root.overlineFont.pixelSize
            font.weight: root.overlineFont.weight
            font.letterSpacing: 2
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            style: root.shadowColor.a > 0 ? Text.Raised : Text.Normal
            styleColor: root.shadowColor
        }
    }
}
