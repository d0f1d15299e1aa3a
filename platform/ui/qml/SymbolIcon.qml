import QtQuick
import Corvanta.Ui

// One symbol of the catalog, drawn as a glyph of the bundled icon font.
Text {
    id: root

    property string name
    property real size: 16

    text: Symbols.glyph(root.name)
    textFormat: Text.PlainText
    font.family: Symbols.family
    font.pixelSize: root.size
    verticalAlignment: Text.AlignVCenter
    horizontalAlignment: Text.AlignHCenter
    Accessible.ignored: true
}
