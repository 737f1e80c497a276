import QtQuick
import Qorvane.App

// A coloured one-line note under a switch row: green when the setting is on, orange when off. A new
// text or tone fades and slides in once (300 ms); the line is fully visible when it settles.
Text {
    id: root
    property bool positive: true

    readonly property color positiveColor: Qt.rgba(0x00 / 255, 0xE6 / 255, 0x76 / 255, 0.8)
    readonly property color negativeColor: Qt.rgba(0xFF / 255, 0x98 / 255, 0x00 / 255, 0.8)
    property real slide: 0

    topPadding: 4
    bottomPadding: 4
    leftPadding: 32
    rightPadding: 32
    wrapMode: Text.WordWrap
    font.family: Theme.fontFamily
    font.pixelSize: 12
    font.weight: Font.Medium
    lineHeight: 1.3
    color: positive ? positiveColor : negativeColor
    textFormat: Text.PlainText
    transform: Translate { y: root.slide }

    onTextChanged: entrance.restart()
    onPositiveChanged: entrance.restart()

    ParallelAnimation {
        id: entrance
        NumberAnimation { target: root; property: "opacity"; from: 0; to: 1; duration: 300; easing.type: Easing.InOutQuad }
        NumberAnimation { target: root; property: "slide"; from: -6; to: 0; duration: 300; easing.type: Easing.InOutQuad }
    }
}
