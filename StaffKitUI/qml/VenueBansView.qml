import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Corvanta.Ui
import Corvanta.StaffKitUI

// The people banned from one venue, each with an "Unban" that asks first.
Rectangle {
    id: root

    required property VenueBansModel bansModel

    color: StaffColors.background
    Component.onCompleted: root.bansModel.load()

    Shortcut {
        sequences: [StandardKey.Refresh]
        onActivated: root.bansModel.load()
    }

    Rectangle {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        height: 52
        color: StaffColors.background

        Text {
            objectName: "bansTitle"
            anchors.left: parent.left
            anchors.leftMargin: StaffMetrics.pageMargin
            anchors.verticalCenter: parent.verticalCenter
            text: root.bansModel.title
            textFormat: Text.PlainText
            color: StaffColors.ink
            font: Typography.font(Typography.Title3, Typography.Semibold)
            Accessible.role: Accessible.Heading
        }
        TextButton {
            objectName: "doneButton"
            anchors.right: parent.right
            anchors.rightMargin: StaffMetrics.pageMargin
            anchors.verticalCenter: parent.verticalCenter
            visible: root.bansModel.showsDone
            text: qsTr("Done")
            onClicked: root.bansModel.done()
        }
    }

    ListView {
        id: list
        objectName: "bansList"
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: StaffMetrics.pageMargin
        anchors.rightMargin: StaffMetrics.pageMargin
        clip: true
        model: root.bansModel.rows
        // Pulling the list down past its top refreshes it.
        onDragEnded: if (list.contentY - list.originY < -60) root.bansModel.load()

        header: Rectangle {
            width: list.width
            height: headerColumn.implicitHeight + (headerColumn.implicitHeight > 0 ? 24 : 0)
            color: StaffColors.surface
            radius: StaffMetrics.radiusMd

            ColumnLayout {
                id: headerColumn
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 12
                spacing: 12

                ErrorText {
                    objectName: "bansError"
                    Layout.fillWidth: true
                    visible: root.bansModel.hasError
                    text: root.bansModel.error
                }
                ColumnLayout {
                    objectName: "bansEmptyState"
                    Layout.fillWidth: true
                    visible: root.bansModel.showsEmptyState
                    spacing: 8

                    SymbolIcon {
                        Layout.alignment: Qt.AlignHCenter
                        name: root.bansModel.emptySymbol
                        size: 40
                        color: StaffColors.inkTertiary
                    }
                    Text {
                        objectName: "bansEmptyTitle"
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: root.bansModel.emptyTitle
                        textFormat: Text.PlainText
                        color: StaffColors.ink
                        font: Typography.font(Typography.Title3, Typography.Semibold)
                        wrapMode: Text.Wrap
                    }
                    Text {
                        objectName: "bansEmptyDescription"
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: root.bansModel.emptyDescription
                        textFormat: Text.PlainText
                        color: StaffColors.inkSecondary
                        font: Typography.font(Typography.Subheadline)
                        wrapMode: Text.Wrap
                    }
                }
            }
        }

        delegate: Rectangle {
            id: row
            objectName: "banRow"
            required property string banId
            required property string name
            required property url avatarUrl
            required property string detail
            required property bool automatic

            width: list.width
            height: Math.max(56, rowLayout.implicitHeight + 16)
            color: StaffColors.surface

            Accessible.role: Accessible.ListItem
            Accessible.name: row.name + ", " + row.detail
            Accessible.onPressAction: root.bansModel.requestUnban(row.banId)

            RowLayout {
                id: rowLayout
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                spacing: 12

                AudienceAvatar {
                    url: row.avatarUrl
                    name: row.name
                    size: 36
                    isVenue: false
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2

                    Text {
                        objectName: "banName"
                        Layout.fillWidth: true
                        text: row.name
                        textFormat: Text.PlainText
                        color: StaffColors.ink
                        font: Typography.font(Typography.Body)
                        elide: Text.ElideRight
                    }
                    Text {
                        objectName: "banDetail"
                        Layout.fillWidth: true
                        text: row.detail
                        textFormat: Text.PlainText
                        color: StaffColors.inkSecondary
                        font: Typography.font(Typography.Caption)
                        wrapMode: Text.Wrap
                    }
                }
                Badge {
                    objectName: "automaticBadge"
                    visible: row.automatic
                    text: qsTr("Automatic")
                    style: BadgeStyle.Warning
                }
                TextButton {
                    objectName: "unbanButton"
                    text: qsTr("Unban")
                    enabled: !root.bansModel.busy
                    onClicked: root.bansModel.requestUnban(row.banId)
                }
            }
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.leftMargin: 60
                height: 1
                color: StaffColors.hairline
            }
        }

        footer: Text {
            objectName: "bansFooter"
            width: list.width
            topPadding: 8
            text: root.bansModel.footer
            textFormat: Text.PlainText
            color: StaffColors.inkSecondary
            font: Typography.font(Typography.Footnote)
            wrapMode: Text.Wrap
        }
    }

    BusyIndicator {
        objectName: "bansSpinner"
        anchors.centerIn: parent
        visible: root.bansModel.showsSpinner
        running: root.bansModel.showsSpinner
    }

    Dialog {
        id: confirmation
        objectName: "unbanDialog"
        anchors.centerIn: parent
        modal: true
        visible: root.bansModel.confirming
        width: Math.min(root.width - 40, 420)
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        onClosed: root.bansModel.cancelUnban()
        background: Rectangle {
            radius: StaffMetrics.radiusLg
            color: StaffColors.surface
            border.color: StaffColors.hairline
        }

        contentItem: ColumnLayout {
            spacing: 12

            Text {
                objectName: "unbanDialogTitle"
                Layout.fillWidth: true
                text: root.bansModel.confirmationTitle
                textFormat: Text.PlainText
                color: StaffColors.ink
                font: Typography.font(Typography.Headline)
                wrapMode: Text.Wrap
            }
            Text {
                objectName: "unbanDialogMessage"
                Layout.fillWidth: true
                text: root.bansModel.confirmationMessage
                textFormat: Text.PlainText
                color: StaffColors.inkSecondary
                font: Typography.font(Typography.Body)
                wrapMode: Text.Wrap
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: 8

                TextButton {
                    objectName: "unbanCancel"
                    text: qsTr("Cancel")
                    onClicked: root.bansModel.cancelUnban()
                }
                TextButton {
                    objectName: "unbanConfirm"
                    text: qsTr("Unban")
                    onClicked: root.bansModel.confirmUnban()
                }
            }
        }
    }
}
