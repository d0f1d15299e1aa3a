import QtQuick
import Corvanta.StaffKitUI

// A small upper-case heading in the accent ink.
Text {
    id: root

    property string label

    text: StaffLayout.eyebrow(root.label)
    textFormat: Text.PlainText
    color: root.AppSignature.accentInk
    font.family: StaffLayout.captionSemibold.family
    font.pixelSize: StaffLayout.captionSemibold.pixelSize
    font.weight: StaffLayout.captionSemibold.weight
    font.letterSpacing: 2
}
