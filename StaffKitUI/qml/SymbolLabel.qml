import QtQuick
import Corvanta.Ui

// The title-and-icon label: a symbol before one line of text, in one colour and font.
Row {
    id: root

    property string text
    property string symbol
    property color color
    property font font: Typography.font(Typography.Body)
    property color symbolColor: root.color
    property alias label: title

    spacing: Math.round(root.font.pixelSize * 0.35)

    SymbolIcon {
        anchors.verticalCenter: parent.verticalCenter
        name: root.symbol
        visible: root.symbol.length > 0
        size: root.font.pixelSize
        color: root.symbolColor
    }
    Text {
        id: title
        anchors.verticalCenter: parent.verticalCenter
        text: root.text
        textFormat: Text.PlainText
        color: root.color
        font: root.font
    }
}
