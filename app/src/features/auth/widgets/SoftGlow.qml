import QtQuick
import QtQuick.Shapes

// A soft round glow: a disc filled from `glowColor` at the centre to transparent at the rim.
// Drawn as a shape with a radial gradient, so it needs no effect layer.
Shape {
    id: root

    property color glowColor: "white"

    Accessible.ignored: true

    ShapePath {
        strokeColor: "transparent"
        fillGradient: RadialGradient {
            centerX: root.width / 2
            centerY: root.height / 2
            centerRadius: Math.min(root.width, root.height) / 2
            focalX: centerX
            focalY: centerY
            GradientStop { position: 0; color: root.glowColor }
            GradientStop { position: 0.45; color: Qt.rgba(root.glowColor.r, root.glowColor.g, root.glowColor.b, root.glowColor.a * 0.45) }
            GradientStop { position: 1; color: "transparent" }
        }
        PathAngleArc {
            centerX: root.width / 2
            centerY: root.height / 2
            radiusX: root.width / 2
            radiusY: root.height / 2
            startAngle: 0
            sweepAngle: 360
        }
    }
}
