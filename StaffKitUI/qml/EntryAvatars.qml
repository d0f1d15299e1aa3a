import QtQuick
import Corvanta.Ui
import Corvanta.StaffKitUI

// The people of a lineup entry as overlapping avatars (at most three), or the entry's symbol on
// an accent disc when it has nobody.
Item {
    id: root

    required property EntryAvatarsModel avatarsModel
    property real size: 32

    implicitWidth: root.avatarsModel.hasPeople ? people.implicitWidth : root.size
    implicitHeight: root.size
    Accessible.ignored: true

    Row {
        id: people
        visible: root.avatarsModel.hasPeople
        spacing: -0.35 * root.size

        Repeater {
            model: root.avatarsModel.avatars
            delegate: Item {
                id: slot
                required property var modelData
                width: root.size
                height: root.size

                AudienceAvatar {
                    objectName: "entryAvatar"
                    url: slot.modelData.url
                    name: slot.modelData.name
                    size: root.size
                    isVenue: false
                }
                // A ring of the background colour cuts overlapping avatars apart; the stroke sits
                // on the circle's edge, half inside and half outside.
                Rectangle {
                    objectName: "entryAvatarRing"
                    anchors.centerIn: parent
                    width: root.size + root.avatarsModel.ringWidth
                    height: width
                    radius: width / 2
                    color: "transparent"
                    border.width: root.avatarsModel.ringWidth
                    border.color: StaffColors.background
                    visible: root.avatarsModel.ringWidth > 0
                }
            }
        }
    }
    Rectangle {
        objectName: "entryPlaceholder"
        visible: !root.avatarsModel.hasPeople
        width: root.size
        height: root.size
        radius: root.size / 2
        color: root.AppSignature.accentSoft

        SymbolIcon {
            anchors.centerIn: parent
            name: root.avatarsModel.placeholderSymbol
            size: Math.round(root.size * 0.4)
            font.weight: Font.DemiBold
            color: root.AppSignature.accentInk
        }
    }
}
