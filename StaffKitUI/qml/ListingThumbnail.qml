import QtQuick
import Corvanta.Ui
import Corvanta.StaffKitUI

// A listing's picture in a rounded square; the symbol on the sunken fill until it is loaded.
Rectangle {
    id: root

    property url url
    property string systemImage
    property real size: 56

    implicitWidth: root.size
    implicitHeight: root.size
    radius: 12
    color: StaffColors.sunken
    Accessible.ignored: true

    SymbolIcon {
        objectName: "thumbnailPlaceholder"
        anchors.centerIn: parent
        name: root.systemImage
        size: Math.round(root.size * 0.4)
        color: StaffColors.inkSecondary
        visible: !picture.ready
    }
    RemoteImage {
        id: picture
        anchors.fill: parent
        source: root.url
        radius: 12
        fillMode: RemoteImage.PreserveAspectCrop
    }
}
