import QtQuick
import Corvanta.StaffKitUI

// An event's banner, darkened towards the bottom for the white text laid over it; without a banner
// the app's accent fading from the top-leading to the bottom-trailing corner. `radius` rounds it
// to the card it sits in.
Item {
    id: root

    property url url
    property real radius: 0

    readonly property bool hasBanner: root.url.toString().length > 0
    readonly property color accent: root.AppSignature.accent

    implicitWidth: 320
    implicitHeight: 112
    Accessible.ignored: true

    CardShape {
        objectName: "eventCoverGradient"
        anchors.fill: parent
        visible: !root.hasBanner
        topRadius: root.radius
        bottomRadius: root.radius
        gradientColors: [root.accent, Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.75)]
        gradientStart: Qt.point(0, 0)
        gradientEnd: Qt.point(1, 1)
    }
    CardShape {
        objectName: "eventCoverBase"
        anchors.fill: parent
        visible: root.hasBanner
        color: StaffColors.sunken
        topRadius: root.radius
        bottomRadius: root.radius
    }
    CardPhotoImage {
        objectName: "eventCoverImage"
        anchors.fill: parent
        visible: root.hasBanner
        source: root.url
        topRadius: root.radius
        bottomRadius: root.radius
    }
    CardShape {
        objectName: "eventCoverShade"
        anchors.fill: parent
        visible: root.hasBanner
        topRadius: root.radius
        bottomRadius: root.radius
        gradientColors: [Qt.rgba(0, 0, 0, 0.6), Qt.rgba(0, 0, 0, 0.25), Qt.rgba(0, 0, 0, 0)]
        gradientStart: Qt.point(0, 1)
        gradientEnd: Qt.point(0, 0)
    }
}
