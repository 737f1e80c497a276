import QtQuick
import QtQuick.Shapes

// One glow of an onboarding background: a disc filled from its colour at the centre to
// transparent at the rim. `glow` is {x, y, radius, color} from OnboardingArt; a drifting glow only
// moves this item, so its shape is never rebuilt.
Shape {
    id: root

    property var glow: ({ x: 0, y: 0, radius: 0, color: "transparent" })
    readonly property real radius: glow ? glow.radius : 0

    x: glow ? glow.x - radius : 0
    y: glow ? glow.y - radius : 0
    width: 2 * radius
    height: 2 * radius
    visible: radius > 0
    Accessible.ignored: true

    ShapePath {
        strokeColor: "transparent"
        fillGradient: RadialGradient {
            centerX: root.radius
            centerY: root.radius
            centerRadius: root.radius
            focalX: root.radius
            focalY: root.radius
            GradientStop { position: 0; color: root.glow ? root.glow.color : "transparent" }
            GradientStop {
                position: 1
                color: root.glow ? Qt.rgba(root.glow.color.r, root.glow.color.g, root.glow.color.b, 0) : "transparent"
            }
        }
        PathAngleArc {
            centerX: root.radius
            centerY: root.radius
            radiusX: root.radius
            radiusY: root.radius
            startAngle: 0
            sweepAngle: 360
        }
    }
}
