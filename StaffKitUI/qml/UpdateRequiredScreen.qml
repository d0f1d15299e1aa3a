import QtQuick
import QtQuick.Layouts
import Corvanta.Ui
import Corvanta.StaffKitUI

// Shown instead of everything else when the platform says this build is too old. It does not
// scroll; the block from the brand mark to the actions is centred above the footer.
Rectangle {
    id: root

    property url brandImage
    property string headline
    property string message
    property string footer
    default property alias actions: actionsColumn.data

    color: StaffColors.background

    ColumnLayout {
        id: column
        objectName: "updateColumn"
        width: Math.min(StaffMetrics.formMaxWidth, root.width - 56)
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.topMargin: 28
        anchors.bottomMargin: 28
        spacing: 24

        Item {
            Layout.fillHeight: true
        }
        AssetImage {
            objectName: "brandImage"
            Layout.preferredWidth: WelcomeRules.updateRequiredBrandSize
            Layout.preferredHeight: WelcomeRules.updateRequiredBrandSize
            source: root.brandImage
            radius: WelcomeRules.updateRequiredBrandRadius
            fillMode: AssetImage.PreserveAspectFit
            Accessible.ignored: true
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 12

            Eyebrow {
                objectName: "updateEyebrow"
                label: qsTr("Update required")
            }
            Text {
                objectName: "updateHeadline"
                Layout.fillWidth: true
                text: root.headline
                textFormat: Text.PlainText
                color: StaffColors.ink
                font: StaffLayout.serifLargeTitleMedium
                wrapMode: Text.Wrap
                Accessible.role: Accessible.Heading
                Accessible.name: root.headline
            }
            Text {
                objectName: "updateMessage"
                Layout.fillWidth: true
                text: root.message
                textFormat: Text.PlainText
                color: StaffColors.inkSecondary
                font: Typography.font(Typography.Body)
                wrapMode: Text.Wrap
            }
        }
        ColumnLayout {
            id: actionsColumn
            objectName: "updateActions"
            Layout.fillWidth: true
            visible: children.length > 0
            spacing: 12
        }
        Item {
            Layout.fillHeight: true
        }
        Text {
            objectName: "updateFooter"
            Layout.fillWidth: true
            text: root.footer
            textFormat: Text.PlainText
            color: StaffColors.inkTertiary
            font: Typography.font(Typography.Caption)
            wrapMode: Text.Wrap
        }
    }
}
