import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Corvanta.Ui
import Corvanta.StaffKitUI

// A staff app's landing page before sign-in; every text, the brand mark and the sign-in
// controls come from the app.
Rectangle {
    id: root

    property url brandImage
    property real brandSize: 120
    property string eyebrow
    property string headline
    property string message
    property string footnote
    property int kind: BuildKind.Production
    property url privacyUrl
    default property alias actions: actionsColumn.data

    color: StaffColors.background

    ScrollView {
        id: scroller
        objectName: "welcomeScroll"
        anchors.fill: parent
        contentWidth: availableWidth
        ScrollBar.vertical.policy: ScrollBar.AsNeeded

        Item {
            width: scroller.availableWidth
            implicitHeight: column.implicitHeight + 56

            ColumnLayout {
                id: column
                objectName: "welcomeColumn"
                width: Math.min(StaffMetrics.formMaxWidth, parent.width - 56)
                anchors.horizontalCenter: parent.horizontalCenter
                y: 28
                spacing: 24

                Item {
                    Layout.fillWidth: true
                    implicitHeight: root.brandSize

                    AssetImage {
                        objectName: "brandImage"
                        x: WelcomeRules.brandCentered(root.brandSize) ? (parent.width - width) / 2 : 0
                        width: root.brandSize
                        height: root.brandSize
                        source: root.brandImage
                        radius: WelcomeRules.brandRadius(root.brandSize)
                        fillMode: AssetImage.PreserveAspectFit
                        Accessible.ignored: true
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 12

                    Eyebrow {
                        objectName: "welcomeEyebrow"
                        label: root.eyebrow
                    }
                    Text {
                        objectName: "welcomeHeadline"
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
                        objectName: "welcomeMessage"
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
                    Layout.fillWidth: true
                    spacing: 12
                }
                Text {
                    objectName: "welcomeFootnote"
                    Layout.fillWidth: true
                    text: root.footnote
                    textFormat: Text.PlainText
                    color: StaffColors.inkSecondary
                    font: Typography.font(Typography.Footnote)
                    wrapMode: Text.Wrap
                }
                RowLayout {
                    Layout.fillWidth: true

                    EnvironmentChip {
                        objectName: "environmentChip"
                        kind: root.kind
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                    AbstractButton {
                        id: privacy
                        objectName: "privacyLink"
                        implicitWidth: privacyLabel.implicitWidth
                        implicitHeight: Math.max(44, privacyLabel.implicitHeight)
                        Accessible.role: Accessible.Link
                        Accessible.name: qsTr("Privacy")
                        onClicked: UrlOpener.open(root.privacyUrl)
                        contentItem: Text {
                            id: privacyLabel
                            text: qsTr("Privacy")
                            textFormat: Text.PlainText
                            color: root.AppSignature.accentInk
                            font: Typography.font(Typography.Caption)
                            verticalAlignment: Text.AlignVCenter
                        }
                        background: Item {}
                    }
                }
            }
        }
    }
}
