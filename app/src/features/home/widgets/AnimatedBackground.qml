import QtQuick
import Qorvane.App

// The home page's background: the base colour and a faint radial tint by state. `wave` and `glow`
// are the home screen's clock values (0 … 1); the tint is painted once per state and size, and
// only its opacity follows them, so a tick costs no painting.
//
//   AnimatedBackground { anchors.fill: parent; connectionState: …; wave: …; glow: …; isDark: Theme.isDark }
Rectangle {
    id: root

    property int connectionState: 0
    property real wave: 0
    property real glow: 0
    property bool isDark: Theme.isDark

    objectName: "animatedBackground"
    color: BackgroundGlow.base(isDark)

    BackgroundTint {
        id: tint
        objectName: "backgroundTint"
        anchors.fill: parent
        connectionState: root.connectionState
        visible: opacity > 0
        opacity: BackgroundGlow.opacity(root.connectionState, root.wave, root.glow)
    }
}
