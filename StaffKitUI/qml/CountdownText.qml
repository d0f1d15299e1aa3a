import QtQuick
import Corvanta.Ui
import Corvanta.StaffKitUI

// Counts down to `date` once a minute: "<prefix>12 min", then "ended".
Text {
    id: root

    property alias date: countdown.date
    property alias prefix: countdown.prefix

    text: countdown.text
    textFormat: Text.PlainText
    font: Typography.font(Typography.Body)

    CountdownModel {
        id: countdown
    }
}
