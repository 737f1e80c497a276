import QtQuick
import Qorvane.App

// The animated backdrop of the sign-in family: two slow glows and drifting, twinkling particles.
// The particles are made once for (particleCount, particleSeed), so a screen always shows the same
// pattern; the animation runs only while the backdrop is actually visible.
Item {
    id: root

    property int particleCount: 0
    property int particleSeed: 0
    property int cycleDuration: 8000
    // The welcome screen lays its own gradient underneath and keeps only glows and particles.
    property bool fillBackground: true
    readonly property bool animating: drive.running
    readonly property real progress: painter.progress

    Accessible.ignored: true

    AuthBackgroundPainter {
        id: painter
        objectName: "authBackgroundPainter"
        anchors.fill: parent
        particleCount: root.particleCount
        particleSeed: root.particleSeed
        fillBackground: root.fillBackground

        NumberAnimation on progress {
            id: drive
            from: 0
            to: 1
            duration: root.cycleDuration
            loops: Animation.Infinite
            running: root.visible && root.width > 0 && root.height > 0
        }
    }
}
