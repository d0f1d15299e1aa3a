import QtQuick
import Corvanta.StaffKitUI

// Beside a guest's message: it answers the prompt (or the trivia question). On an accent fill it
// takes the app's on-accent colour.
SymbolLabel {
    id: root

    property bool trivia: false
    property bool onAccent: false

    text: RichCardStyle.promptAnswerTitle(root.trivia)
    symbol: "arrowshape.turn.up.left.fill"
    font: StaffLayout.captionSemibold
    color: root.onAccent ? root.AppSignature.onAccent : StaffColors.inkSecondary
    Accessible.role: Accessible.StaticText
    Accessible.name: RichCardStyle.promptAnswerAccessibility(root.trivia)
}
