import QtQuick
import Qorvane.App

// A heading of the diagnostics screens: capitals, small, bold, letter-spaced, in the accent blue.
Text {
    property string title
    text: title.toUpperCase()
    font.family: Theme.fontFamily
    font.pixelSize: 12
    font.bold: true
    font.letterSpacing: 1.4
    color: Theme.accent
    textFormat: Text.PlainText
    topPadding: 8
    bottomPadding: 4
    Accessible.role: Accessible.Heading
    Accessible.name: title
}
