import QtQuick

// Text that never interprets markup: for anything that came from a server or a person.
Text {
    textFormat: Text.PlainText
}
