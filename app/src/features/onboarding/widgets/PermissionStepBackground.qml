import QtQuick
import Qorvane.App

// The still backdrop of a permission step: the page colour and the step's two glows.
Item {
    id: root

    // "vpn" or "battery".
    property string step: "vpn"
    readonly property var glows: OnboardingArt.permissionGlows(step, width, height)

    Accessible.ignored: true
    clip: true

    Rectangle {
        anchors.fill: parent
        color: OnboardingArt.base
    }
    OnboardingGlow { glow: root.glows[0] }
    OnboardingGlow { glow: root.glows[1] }
}
