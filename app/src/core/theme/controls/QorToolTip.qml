import QtQuick
import QtQuick.Templates as T
import Qorvane.App

// The theme's tool tip, in the snack bar's colours.
T.ToolTip {
    id: control
    padding: 8
    delay: 500
    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: 12
        color: "white"
    }
    background: Rectangle {
        radius: 8
        color: Theme.current.snackBarBackground
    }
}
