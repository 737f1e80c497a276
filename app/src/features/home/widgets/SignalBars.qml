import QtQuick

// Four bars rising left to right (6, 10, 14, 18 px), bottoms aligned; the first `lit` are in the
// full colour, the rest faint. Changes slide over 300 ms.
Row {
    id: root

    property int lit: 4
    property color tint: "#00E676"

    spacing: 2
    height: 18
    Accessible.ignored: true

    component Bar: Rectangle {
        property int index
        property bool on
        property color tint
        anchors.bottom: parent.bottom
        width: 4
        height: 6 + 4 * index
        radius: 1.5
        color: on ? tint : Qt.rgba(tint.r, tint.g, tint.b, 0.2)
        Behavior on color {
            ColorAnimation { duration: 300; easing.type: Easing.Bezier; easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1] }
        }
    }

    Bar { objectName: "signalBar0"; index: 0; on: root.lit > 0; tint: root.tint }
    Bar { objectName: "signalBar1"; index: 1; on: root.lit > 1; tint: root.tint }
    Bar { objectName: "signalBar2"; index: 2; on: root.lit > 2; tint: root.tint }
    Bar { objectName: "signalBar3"; index: 3; on: root.lit > 3; tint: root.tint }
}
