import QtQuick
import Qorvane.App

// The introduction's backdrop: the page colour and two glows in the page's accent; the first
// drifts on a slow circle with the background driver (0 -> 1 -> 0 over 6 s each way).
Item {
    id: root

    property int page: 0
    // The screen runs the drift only while somebody can see it.
    property bool running: false
    property real drive: 0
    readonly property var glows: OnboardingArt.introGlows(width, height, drive, page)

    Accessible.ignored: true
    clip: true

    Rectangle {
        anchors.fill: parent
        color: OnboardingArt.base
    }
    OnboardingGlow { glow: root.glows[0] }
    OnboardingGlow { glow: root.glows[1] }

    SequentialAnimation {
        running: root.running
        loops: Animation.Infinite
        NumberAnimation { target: root; property: "drive"; from: 0; to: 1; duration: 6000 }
        NumberAnimation { target: root; property: "drive"; from: 1; to: 0; duration: 6000 }
    }
}
