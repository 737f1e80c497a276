import QtQuick
import Qorvane.App

// The one-time hint under the idle connect button: "Desliza hacia arriba para conectar", fading
// in, bouncing up twice and fading out over 3.5 s, once per installation. Taken away before the
// end, it is not marked shown and will run again next time.
Item {
    id: root

    property bool active: true
    // Set once the run has begun (the key was not set when the hint appeared).
    property bool running: false
    readonly property alias run: run
    property real progress: 0

    // Piecewise values over the eased run: opacity 0→1 (15 %), hold (55 %), 1→0 (30 %); two
    // 8 px bounces up.
    readonly property real eased: progress
    readonly property real fade: eased < 0.15 ? eased / 0.15 : eased < 0.70 ? 1 : Math.max(0, (1 - eased) / 0.30)
    readonly property real lift: {
        const segment = Math.min(3, Math.floor(eased / 0.25))
        const t = (eased - segment * 0.25) / 0.25
        return segment % 2 === 0 ? -8 * t : -8 * (1 - t)
    }

    objectName: "gestureHint"
    implicitHeight: running ? column.implicitHeight : 0
    implicitWidth: running ? column.implicitWidth : 0
    visible: running

    Component.onCompleted: {
        if (!GestureHint.shown) {
            running = true
            run.start()
        }
    }

    HomeSight {
        id: sight
        anchors.fill: parent
        active: root.active
        // A hidden window pauses the run rather than letting it pass unseen.
        onSeenChanged: if (root.running) run.paused = !seen
    }

    NumberAnimation {
        id: run
        target: root
        property: "progress"
        from: 0
        to: 1
        duration: 3500
        easing.type: Easing.Bezier
        easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
        onFinished: {
            root.running = false
            GestureHint.markShown()
        }
    }

    Column {
        id: column
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        spacing: 4
        opacity: root.fade
        transform: Translate { y: root.lift }
        QorIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "keyboard_arrow_up"
            size: 36
            color: Qt.rgba(0x3B / 255, 0x82 / 255, 0xF6 / 255, 0.7)
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Desliza hacia arriba para conectar"
            font.pixelSize: 13
            font.weight: 500
            color: Theme.textSecondary
            opacity: 0.8
        }
    }
}
