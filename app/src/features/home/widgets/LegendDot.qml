import QtQuick
import Qorvane.App

// One legend entry of the speed chart: a soft-shadowed dot in the series colour and its name.
Row {
    id: root

    property color tint: "#3B82F6"
    property string text

    spacing: 5
    Accessible.ignored: true

    Item {
        anchors.verticalCenter: parent.verticalCenter
        width: 8
        height: 8
        Rectangle {
            x: -2
            y: -1
            width: 12
            height: 12
            radius: 6
            color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.2)
        }
        Rectangle {
            anchors.fill: parent
            radius: 4
            color: root.tint
        }
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: root.text
        color: Theme.textSecondary
        font.family: Theme.fontFamily
        font.pixelSize: 10
        font.weight: Font.Medium
    }
}
