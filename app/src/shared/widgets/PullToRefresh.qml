import QtQuick
import Qorvane.App

// Pull-to-refresh for a list: drag the list down past its top with the mouse (or pull with two
// fingers on a touchpad) by `threshold` px and let go: refresh() fires once. While `refreshing`
// a spinner shows and further pulls do nothing. F5 and Ctrl+R do the same while the list is
// shown; pair it with a RefreshButton in the screen's header so keyboard and screen-reader users
// have a control to reach.
//
//   ListView { id: list; … }
//   PullToRefresh {
//       flickable: list                    // fills the list's area; place it after the list
//       refreshing: notifier.refreshing
//       onRefresh: notifier.refresh()
//   }
Item {
    id: root

    property Flickable flickable: null
    property bool refreshing: false
    property real threshold: 72
    property bool shortcutsEnabled: true
    signal refresh()

    // How far the list is pulled now, by drag or by touchpad.
    readonly property real pull: Math.max(dragPull, wheelPull)
    readonly property real dragPull: flickable ? Math.max(0, -flickable.verticalOvershoot) : 0
    property real wheelPull: 0
    readonly property bool armed: pull >= threshold

    function trigger() {
        if (root.refreshing || !root.enabled)
            return
        Haptics.medium()
        root.refresh()
    }

    x: flickable ? flickable.x : 0
    y: flickable ? flickable.y : 0
    width: flickable ? flickable.width : 0
    height: flickable ? flickable.height : 0
    clip: true

    onFlickableChanged: {
        if (!flickable)
            return
        // The list stays put under the pull; its overshoot tells how far it was pulled.
        flickable.boundsBehavior = Flickable.DragOverBounds
        flickable.boundsMovement = Flickable.StopAtBounds
    }

    // A drag that let go armed is one pull: one refresh.
    Connections {
        target: root.flickable
        function onDraggingVerticallyChanged() {
            if (!root.flickable.draggingVertically && root.dragPull >= root.threshold)
                root.trigger()
        }
    }

    // Touchpads scroll by pixels: at the top, scrolling on upwards pulls. A pause ends the pull.
    // Mouse wheels (no pixel delta) only scroll.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        enabled: root.flickable !== null && root.enabled
        onWheel: wheel => {
            const dy = wheel.pixelDelta.y
            if (dy === 0 || !root.flickable.atYBeginning || (dy < 0 && root.wheelPull <= 0)) {
                wheel.accepted = false
                return
            }
            root.wheelPull = Math.max(0, Math.min(root.threshold * 1.5, root.wheelPull + dy))
            wheelEnd.restart()
        }
    }
    Timer {
        id: wheelEnd
        interval: 200
        onTriggered: {
            const pulled = root.wheelPull >= root.threshold
            root.wheelPull = 0
            if (pulled)
                root.trigger()
        }
    }

    Shortcut {
        sequences: ["F5", "Ctrl+R"]
        enabled: root.shortcutsEnabled && root.visible && root.enabled && root.flickable !== null
        onActivated: root.trigger()
    }

    Rectangle {
        id: indicator
        objectName: "pullIndicator"
        readonly property real progress: Math.min(1, root.pull / root.threshold)
        width: 40
        height: 40
        radius: 20
        anchors.horizontalCenter: parent.horizontalCenter
        y: root.refreshing ? 16 : Math.min(root.pull, root.threshold) * 0.6 - height
        visible: root.refreshing || root.pull > 0
        color: Theme.surface
        border.width: 1
        border.color: Theme.border
        Accessible.role: Accessible.Indicator
        Accessible.name: Strings.tr("refresh")

        QorIcon {
            anchors.centerIn: parent
            name: "refresh"
            size: 22
            color: root.armed || root.refreshing ? Theme.accent : Theme.textSecondary
            opacity: root.refreshing ? 1 : 0.4 + 0.6 * indicator.progress
            rotation: root.refreshing ? spin.angle : indicator.progress * 270
        }
        QtObject {
            id: spin
            property real angle: 0
        }
        NumberAnimation {
            target: spin
            property: "angle"
            from: 0
            to: 360
            duration: 900
            loops: Animation.Infinite
            running: root.refreshing && indicator.visible && root.visible && indicator.Window.window !== null
                     && indicator.Window.window.visibility !== Window.Hidden
                     && indicator.Window.window.visibility !== Window.Minimized
        }
    }
}
