import QtQuick
import Corvanta.Ui
import Corvanta.StaffKitUI

// A person's or a venue's picture in a square: a circle for a person, a rounded square for a
// venue; the person or building symbol on a faint fill until the picture is there.
Item {
    id: root

    property url url
    property string name
    property real size: 36
    property bool isVenue: false

    readonly property real cornerRadius: StaffComponents.avatarRadius(root.size, root.isVenue)

    implicitWidth: root.size
    implicitHeight: root.size
    width: root.size
    height: root.size

    Accessible.role: Accessible.Graphic
    Accessible.name: root.name

    Rectangle {
        objectName: "avatarBackground"
        anchors.fill: parent
        radius: root.cornerRadius
        color: StaffColors.hierarchicalQuaternary
    }
    SymbolIcon {
        objectName: "avatarPlaceholder"
        anchors.centerIn: parent
        name: StaffComponents.avatarSymbol(root.isVenue)
        size: Math.min(Typography.pixelSize(Typography.Body) + 2, root.size)
        color: StaffColors.hierarchicalSecondary
        visible: !picture.ready
    }
    RemoteImage {
        id: picture
        objectName: "avatarPicture"
        anchors.fill: parent
        source: root.url
        radius: root.cornerRadius
        fillMode: RemoteImage.PreserveAspectCrop
    }
}
