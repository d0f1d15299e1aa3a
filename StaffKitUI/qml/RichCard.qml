import QtQuick
import Corvanta.Ui
import Corvanta.StaffKitUI

// A chat message that carries more than text, drawn as a card: an announcement, a special, a
// shared event, a photo or a prompt (trivia). RichCardModel decides everything the card shows;
// this file only lays it out. The card is one accessibility element; a tap is the caller's to
// handle (`opens` only announces it and shows the event card's "See event").
Item {
    id: root

    // A VenueChatMessage (carried from C++).
    property var message
    // The venue's zone: a QTimeZone or an IANA identifier.
    property var timeZone
    property bool opens: false
    // A QImage already on this device; it takes the place of the message's photo address.
    property var localPhoto
    // A fixed current time for a special's clock; undefined follows the clock minute by minute.
    property var now

    readonly property RichCardModel cardModel: card
    readonly property real cardWidth: Math.min(root.width, card.maximumWidth)
    readonly property color overlineColor: card.overlineTone === OverlineTone.Secondary ? StaffColors.inkSecondary
                                         : card.overlineTone === OverlineTone.Warning ? StaffColors.warning
                                         : card.overlineTone === OverlineTone.White ? "white"
                                         : root.AppSignature.accentInk
    readonly property color inkColor: card.ended ? StaffColors.inkSecondary : StaffColors.ink
    readonly property font headlineFont: Typography.font(Typography.Headline)
    readonly property font subheadlineFont: Typography.font(Typography.Subheadline)

    implicitWidth: card.maximumWidth
    implicitHeight: layout.height

    Accessible.role: Accessible.StaticText
    Accessible.name: card.accessibilityLabel

    RichCardModel {
        id: card
        message: root.message
        timeZone: root.timeZone
        opens: root.opens
        localPhoto: root.localPhoto
        now: root.now
    }

    Loader {
        id: layout
        objectName: "richCardLayout"
        width: root.cardWidth
        Accessible.ignored: true
        sourceComponent: card.kind === RichCardKind.Special ? specialLayout
                       : card.kind === RichCardKind.Event ? eventLayout
                       : card.kind === RichCardKind.Photo ? photoLayout
                       : card.kind === RichCardKind.Prompt ? promptLayout
                       : announcementLayout
    }

    // Announcement (and every kind without a layout of its own): an optional 16 : 9 photo on top.
    Component {
        id: announcementLayout

        Item {
            objectName: "announcementCard"
            implicitHeight: announcementColumn.implicitHeight

            Rectangle {
                objectName: "richCardBackground"
                anchors.fill: parent
                radius: 16
                color: StaffColors.surface
            }
            Column {
                id: announcementColumn
                width: parent.width

                CardPhoto {
                    objectName: "richCardPhoto"
                    width: parent.width
                    visible: card.hasPhoto
                    aspect: card.photoAspect
                    remoteUrl: card.photoUrl
                    localImage: card.photoImage
                    topRadius: 16
                }
                Column {
                    width: parent.width
                    padding: 12
                    spacing: 4

                    Overline {
                        objectName: "richCardOverline"
                        width: parent.width - 24
                        text: card.overlineText
                        systemImage: card.overlineSymbol
                        color: root.overlineColor
                    }
                    Text {
                        objectName: "richCardTitle"
                        width: parent.width - 24
                        visible: card.showsTitle
                        text: card.title
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: StaffColors.ink
                        font: root.headlineFont
                    }
                    Text {
                        objectName: "richCardText"
                        width: parent.width - 24
                        visible: card.showsText
                        text: card.text
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: StaffColors.ink
                        font: card.textIsHeadline ? root.headlineFont : root.subheadlineFont
                    }
                }
            }
            Rectangle {
                objectName: "richCardOutline"
                anchors.fill: parent
                visible: card.venueOutline
                radius: 16
                color: "transparent"
                border.width: 1.5
                border.color: root.AppSignature.accent
            }
        }
    }

    // Special: the heading follows the end (sparkles, then the urgent clock, then ended).
    Component {
        id: specialLayout

        Item {
            objectName: "specialCard"
            implicitHeight: specialColumn.implicitHeight

            Rectangle {
                objectName: "richCardBackground"
                anchors.fill: parent
                radius: 16
                color: card.sunken ? StaffColors.sunken : StaffColors.surface
            }
            Column {
                id: specialColumn
                width: parent.width
                padding: 12
                spacing: 4

                Overline {
                    objectName: "richCardOverline"
                    width: parent.width - 24
                    text: card.overlineText
                    systemImage: card.overlineSymbol
                    color: root.overlineColor
                }
                Text {
                    objectName: "richCardTitle"
                    width: parent.width - 24
                    visible: card.showsTitle
                    text: card.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: root.inkColor
                    font: root.headlineFont
                }
                Text {
                    objectName: "richCardText"
                    width: parent.width - 24
                    visible: card.showsText
                    text: card.text
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: root.inkColor
                    font: root.subheadlineFont
                }
            }
            Rectangle {
                objectName: "richCardOutline"
                anchors.fill: parent
                visible: card.venueOutline
                radius: 16
                color: "transparent"
                border.width: 1.5
                border.color: root.AppSignature.accent
            }
        }
    }

    // Event: white text on the cover (banner or accent), the date pill in its corner; the message
    // and "See event" under it.
    Component {
        id: eventLayout

        Column {
            objectName: "eventCard"
            spacing: 6

            Item {
                objectName: "eventCoverBlock"
                width: parent.width
                implicitHeight: Math.max(112, coverText.implicitHeight)
                height: implicitHeight

                EventCover {
                    anchors.fill: parent
                    url: card.coverUrl
                    radius: 16
                }
                Column {
                    id: coverText
                    objectName: "eventCoverText"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    leftPadding: 18
                    rightPadding: 18
                    topPadding: card.coverTopPadding
                    bottomPadding: 14
                    spacing: 2

                    Overline {
                        objectName: "richCardOverline"
                        width: parent.width - 36
                        visible: card.showsOverline
                        text: card.overlineText
                        systemImage: card.overlineSymbol
                        color: root.overlineColor
                        shadowColor: Qt.rgba(0, 0, 0, 0.35)
                    }
                    Text {
                        objectName: "eventName"
                        width: parent.width - 36
                        text: card.eventName
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        color: "white"
                        style: Text.Raised
                        styleColor: Qt.rgba(0, 0, 0, 0.35)
                        font: Typography.font(Typography.Title3, Typography.Semibold)
                    }
                    Text {
                        objectName: "eventStart"
                        width: parent.width - 36
                        visible: card.hasEventStart
                        text: card.eventStartText
                        textFormat: Text.PlainText
                        maximumLineCount: 1
                        elide: Text.ElideRight
                        color: "white"
                        style: Text.Raised
                        styleColor: Qt.rgba(0, 0, 0, 0.35)
                        font: Typography.font(Typography.Subheadline, Typography.Semibold)
                    }
                    Text {
                        objectName: "eventVenue"
                        width: parent.width - 36
                        visible: card.eventVenue.length > 0
                        text: card.eventVenue
                        textFormat: Text.PlainText
                        maximumLineCount: 1
                        elide: Text.ElideRight
                        color: "white"
                        style: Text.Raised
                        styleColor: Qt.rgba(0, 0, 0, 0.35)
                        font: Typography.font(Typography.Subheadline, Typography.Semibold)
                    }
                }
                DatePill {
                    objectName: "eventDatePill"
                    x: 12
                    y: 12
                    visible: card.hasEventStart
                    date: card.eventStart
                    timeZone: root.timeZone
                }
                Rectangle {
                    objectName: "richCardOutline"
                    anchors.fill: parent
                    visible: card.venueOutline
                    radius: 16
                    color: "transparent"
                    border.width: 1.5
                    border.color: root.AppSignature.accent
                }
            }
            Text {
                objectName: "richCardText"
                width: parent.width
                visible: card.showsText
                leftPadding: 4
                rightPadding: 4
                text: card.text
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: StaffColors.ink
                font: root.subheadlineFont
            }
            Rectangle {
                objectName: "seeEventPill"
                visible: card.seeEvent
                implicitWidth: seeEventLabel.implicitWidth + 20
                implicitHeight: seeEventLabel.implicitHeight + 10
                radius: height / 2
                color: Qt.rgba(root.AppSignature.accentInk.r, root.AppSignature.accentInk.g,
                               root.AppSignature.accentInk.b, 0.15)

                Text {
                    id: seeEventLabel
                    anchors.centerIn: parent
                    text: qsTr("See event")
                    textFormat: Text.PlainText
                    color: root.AppSignature.accentInk
                    font: Typography.font(Typography.Subheadline, Typography.Semibold)
                }
            }
        }
    }

    // Photo: the picture at 4 : 3 (or a placeholder), the message under it.
    Component {
        id: photoLayout

        Item {
            objectName: "photoCard"
            implicitHeight: photoColumn.implicitHeight

            Rectangle {
                objectName: "richCardBackground"
                anchors.fill: parent
                radius: 16
                color: StaffColors.surface
            }
            Column {
                id: photoColumn
                width: parent.width

                CardPhoto {
                    objectName: "richCardPhoto"
                    width: parent.width
                    visible: card.hasPhoto
                    aspect: card.photoAspect
                    remoteUrl: card.photoUrl
                    localImage: card.photoImage
                    topRadius: 16
                    bottomRadius: card.showsText ? 0 : 16
                }
                Item {
                    objectName: "photoPlaceholder"
                    width: parent.width
                    height: width / card.photoAspect
                    visible: !card.hasPhoto

                    CardShape {
                        anchors.fill: parent
                        color: StaffColors.sunken
                        topRadius: 16
                        bottomRadius: card.showsText ? 0 : 16
                    }
                    SymbolIcon {
                        objectName: "photoPlaceholderSymbol"
                        anchors.centerIn: parent
                        name: "photo"
                        size: Typography.pixelSize(Typography.LargeTitle)
                        color: StaffColors.inkSecondary
                    }
                }
                Text {
                    objectName: "richCardText"
                    width: parent.width
                    visible: card.showsText
                    leftPadding: 12
                    rightPadding: 12
                    topPadding: 8
                    bottomPadding: 8
                    text: card.text
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: StaffColors.ink
                    font: root.subheadlineFont
                }
            }
            Rectangle {
                objectName: "richCardOutline"
                anchors.fill: parent
                visible: card.venueOutline
                radius: 16
                color: "transparent"
                border.width: 1.5
                border.color: root.AppSignature.accent
            }
        }
    }

    // Prompt and trivia: the stripe on top, the question, and for trivia the hint and the answer.
    Component {
        id: promptLayout

        Item {
            objectName: "promptCard"
            implicitHeight: promptColumn.implicitHeight

            Rectangle {
                objectName: "richCardBackground"
                anchors.fill: parent
                radius: 16
                color: StaffColors.surface
            }
            Column {
                id: promptColumn
                width: parent.width

                SpectrumStripe {
                    objectName: "promptStripe"
                    width: parent.width
                    height: 3
                    cornerRadius: 16
                }
                Column {
                    width: parent.width
                    padding: 12
                    spacing: 4

                    Overline {
                        objectName: "richCardOverline"
                        width: parent.width - 24
                        text: card.overlineText
                        systemImage: card.overlineSymbol
                        color: root.overlineColor
                    }
                    Text {
                        objectName: "richCardTitle"
                        width: parent.width - 24
                        text: card.title
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: StaffColors.ink
                        font: root.headlineFont
                    }
                    Text {
                        objectName: "triviaHint"
                        width: parent.width - 24
                        visible: card.trivia
                        text: card.triviaHint
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: StaffColors.inkSecondary
                        font: Typography.font(Typography.Footnote)
                    }
                    Item {
                        objectName: "triviaAnswer"
                        width: parent.width - 24
                        height: answerBox.height + 4
                        visible: card.showsAnswer

                        Rectangle {
                            id: answerBox
                            objectName: "triviaAnswerBox"
                            y: 4
                            width: parent.width
                            height: answerRow.implicitHeight + 16
                            radius: 8
                            color: StaffColors.successSoft

                            Row {
                                id: answerRow
                                x: 12
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 5

                                SymbolIcon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: "checkmark"
                                    size: Typography.pixelSize(Typography.Subheadline)
                                    color: StaffColors.success
                                }
                                Text {
                                    objectName: "triviaAnswerText"
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: Math.min(implicitWidth, answerBox.width - 24 - 5 - Typography.pixelSize(Typography.Subheadline))
                                    text: card.answer
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    color: StaffColors.success
                                    font: Typography.font(Typography.Subheadline, Typography.Semibold)
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
