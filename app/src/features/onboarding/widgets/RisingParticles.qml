import QtQuick
import Qorvane.App

// The 30 rising particles of the auto-connect step's success (the same pattern on every run).
// Each is a small item the driver moves; nothing is repainted.
Item {
    id: root

    // The screen runs the rise only while somebody can see it.
    property bool running: false
    property real t: 0

    Accessible.ignored: true

    // Qt 6.4's qmllint cannot see outer ids and model roles from a delegate.
    // qmllint disable unqualified
    Repeater {
        model: OnboardingArt.particleCount
        Rectangle {
            required property int index
            readonly property var look: OnboardingArt.particle(index)
            readonly property var frame: OnboardingArt.particleFrame(index, root.t)
            x: frame.x * root.width - look.size
            y: frame.y * root.height - look.size
            width: 2 * look.size
            height: width
            radius: look.size
            color: look.color
            opacity: frame.alpha
        }
    }
    // qmllint enable unqualified

    NumberAnimation {
        target: root
        property: "t"
        from: 0
        to: 1
        duration: 3000
        loops: Animation.Infinite
        running: root.running
    }
}
