import QtQuick
import Qorvane.App

// One side of the home app bar's layout pill; the pill as a whole takes the taps.
Rectangle {
    id: option
    property string label
    property bool selected: false

    implicitWidth: text.implicitWidth + 20
    implicitHeight: text.implicitHeight + 8
    width: implicitWidth
    height: 28
    radius: 14
    color: selected ? Qt.rgba(0.231, 0.510, 0.965, 0.2) : "transparent"
    Behavior on color { ColorAnimation { duration: 200; easing.type: Easing.Bezier; easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1] } }

    Text {
        id: text
        anchors.centerIn: parent
        text: option.label
        font.family: Theme.fontFamily
        font.pixelSize: 11
        font.weight: option.selected ? Font.DemiBold : Font.Normal
        color: option.selected ? Theme.accent : Theme.textSecondary
        Behavior on color { ColorAnimation { duration: 200; easing.type: Easing.Bezier; easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1] } }
        Accessible.ignored: true
    }
}
