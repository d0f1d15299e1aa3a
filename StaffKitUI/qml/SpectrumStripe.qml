import QtQuick
import Corvanta.StaffKitUI

// Six colours side by side, 3 px tall, on top of a prompt card. `cornerRadius` cuts its ends along
// the corners of the card it tops.
CardShape {
    id: root

    property real cornerRadius: 0

    implicitWidth: 120
    implicitHeight: 3
    segments: RichCardStyle.spectrum
    topRadius: root.cornerRadius
    Accessible.ignored: true
}
