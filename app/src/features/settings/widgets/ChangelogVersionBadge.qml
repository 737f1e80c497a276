import QtQuick
import Qorvane.App

// "v" and a version in a pill; highlighted for the running version and in the what's-new sheet.
Rectangle {
    id: root
    property string version
    property bool highlighted: false

    width: label.implicitWidth + 16
    height: label.implicitHeight + 6
    radius: height / 2
    color: highlighted ? Theme.accent : Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.15)
    Text {
        id: label
        anchors.centerIn: parent
        text: "v" + root.version
        font.family: Theme.fontFamily
        font.pixelSize: 12
        font.weight: Font.Bold
        color: root.highlighted ? "white" : Theme.accent
        textFormat: Text.PlainText
    }
}
