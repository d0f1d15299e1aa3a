import QtQuick
import QtQuick.Controls.Basic
import Corvanta.StaffKitUI

// A card's photo at a fixed aspect ratio, full width: a picture on this device (`localImage`) or
// one fetched from `remoteUrl`, cropped to fill, on the sunken colour; a spinner shows while a
// fetched picture is not there (also when it failed).
Item {
    id: root

    property url remoteUrl
    property var localImage
    property real aspect: 4 / 3
    property real topRadius: 0
    property real bottomRadius: 0

    implicitWidth: 240
    implicitHeight: root.width / Math.max(root.aspect, 0.01)
    Accessible.ignored: true

    CardShape {
        objectName: "cardPhotoBase"
        anchors.fill: parent
        color: StaffColors.sunken
        topRadius: root.topRadius
        bottomRadius: root.bottomRadius
    }
    CardPhotoImage {
        id: picture
        objectName: "cardPhotoImage"
        anchors.fill: parent
        localImage: root.localImage
        source: root.remoteUrl
        topRadius: root.topRadius
        bottomRadius: root.bottomRadius
    }
    BusyIndicator {
        objectName: "cardPhotoSpinner"
        anchors.centerIn: parent
        visible: picture.waiting
        running: picture.waiting
    }
}
