import QtQuick
import QtQuick.Shapes

// An indeterminate progress ring: a three-quarter arc turning once a second while visible.
Item {
    id: root

    property color ringColor: "white"
    property real strokeWidth: 2

    implicitWidth: 22
    implicitHeight: 22
    Accessible.role: Accessible.ProgressBar
    Accessible.name: "Cargando"

    Shape {
        id: ring
        anchors.fill: parent
        antialiasing: true
        ShapePath {
            strokeColor: root.ringColor
            strokeWidth: root.strokeWidth
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: root.width / 2
                centerY: root.height / 2
                radiusX: (root.width - root.strokeWidth) / 2
                radiusY: (root.height - root.strokeWidth) / 2
                startAngle: 0
                sweepAngle: 270
            }
        }
        RotationAnimation on rotation {
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
            running: root.visible
        }
    }
}
