import QtQuick
import Qorvane.App

// The auto-connect step's backdrop: the page colour and one glow in the current step's colour.
Item {
    id: root

    property int step: AutoConnectSteps.Searching

    Accessible.ignored: true
    clip: true

    Rectangle {
        anchors.fill: parent
        color: OnboardingArt.base
    }
    OnboardingGlow { glow: OnboardingArt.autoConnectGlow(root.step, root.width, root.height) }
}
