import QtQuick
import Qorvane.App

// The simple layout's big round button (260 px). Its look follows `connectionState` (a
// VpnConnectionState index); tap() and doubleTap() report the person's gestures, the owner
// decides what they do. While connecting or disconnecting it takes no touch at all. A double tap
// counts only while connected, and never as a tap: a single tap is reported once the double-tap
// time has passed without a second one.
Item {
    id: root

    property int connectionState: 0
    property bool active: true
    readonly property bool busy: SimpleDashboardRules.busy(connectionState)
    readonly property var look: SimpleDashboardRules.look(connectionState, Theme.isDark, Theme.textSecondary, Theme.border)
    readonly property alias driver: driver
    readonly property bool pressed: area.pressed && !busy
    // The wait before a single tap counts, so that a double tap is not also a tap.
    property int doubleTapWindow: 300
    signal tap()
    signal doubleTap()

    function handleTap() {
        if (root.busy)
            return
        if (root.connectionState === 2)
            Haptics.medium()
        else
            Haptics.heavy()
        root.tap()
    }
    function handleDoubleTap() {
        if (root.busy || !SimpleDashboardRules.doubleTaps(root.connectionState))
            return
        Haptics.medium()
        root.doubleTap()
    }

    implicitWidth: 260
    implicitHeight: 260
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: label.text
    Accessible.focusable: true
    // Busy: no touch, no keys, and announced as disabled.
    enabled: !root.busy
    Accessible.onPressAction: root.handleTap()
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            event.accepted = true
            root.handleTap()
        }
    }

    SimpleButtonDriver {
        id: driver
        objectName: "simpleButtonDriver"
        anchors.fill: parent
        active: root.active
        connectionState: root.connectionState
    }

    Item {
        id: square
        objectName: "simpleButtonSquare"
        anchors.fill: parent
        scale: root.pressed ? 0.95 : 1.0
        transform: Translate { x: driver.shakeOffset }
        Behavior on scale {
            NumberAnimation { duration: 100; easing.type: Easing.Bezier; easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1] }
        }

        // Idle ring, disconnected only.
        Rectangle {
            objectName: "idleRing"
            visible: root.connectionState === 0
            anchors.centerIn: parent
            width: 220 + 16 * driver.idleRing
            height: width
            radius: width / 2
            color: "transparent"
            border.width: 1.5
            border.color: "#8B5CF6"
            opacity: Math.min(1, 0.15 + 0.15 * driver.idleRing)
        }

        // Two rings spreading out half a cycle apart while busy.
        Rectangle {
            objectName: "waveRing0"
            visible: root.busy
            anchors.centerIn: parent
            width: 2 * SimpleDashboardRules.ringRadius(130, driver.wave, 0)
            height: width
            radius: width / 2
            color: "transparent"
            border.width: 2
            border.color: "#8B5CF6"
            opacity: SimpleDashboardRules.ringOpacity(driver.wave, 0)
        }
        Rectangle {
            objectName: "waveRing1"
            visible: root.busy
            anchors.centerIn: parent
            width: 2 * SimpleDashboardRules.ringRadius(130, driver.wave, 1)
            height: width
            radius: width / 2
            color: "transparent"
            border.width: 2
            border.color: "#8B5CF6"
            opacity: SimpleDashboardRules.ringOpacity(driver.wave, 1)
        }

        // Soft glows: painted once per colour, faded by the clocks.
        ConnectButtonLayer {
            objectName: "idleGlowViolet"
            visible: root.connectionState === 0
            kind: ConnectButtonLayer.Glow
            diameter: 230; spread: 8; blur: 40
            width: diameter + 2 * (spread + blur); height: width
            anchors.centerIn: parent
            color: "#8B5CF6"
            opacity: 0.06 + 0.04 * driver.idleRing
        }
        ConnectButtonLayer {
            objectName: "idleGlowBlue"
            visible: root.connectionState === 0
            kind: ConnectButtonLayer.Glow
            diameter: 230; spread: 5; blur: 50
            width: diameter + 2 * (spread + blur); height: width
            anchors.centerIn: parent
            anchors.horizontalCenterOffset: 8
            anchors.verticalCenterOffset: 8
            color: "#3B82F6"
            opacity: 0.7 * (0.06 + 0.04 * driver.idleRing)
        }
        ConnectButtonLayer {
            objectName: "stateGlow"
            visible: root.connectionState !== 0
            kind: ConnectButtonLayer.Glow
            diameter: 240; spread: 10; blur: 40
            width: diameter + 2 * (spread + blur); height: width
            anchors.centerIn: parent
            color: root.connectionState === 2 ? "#00E676" : root.connectionState === 4 ? "#FF9800" : "#8B5CF6"
            opacity: root.busy ? 0.12 * driver.pulse
                   : root.connectionState === 2 ? 0.15 * driver.glow
                   : 0.1
        }

        ConnectButtonLayer {
            objectName: "simpleMainCircle"
            kind: ConnectButtonLayer.Circle
            diameter: 200
            width: diameter + 52; height: width
            anchors.centerIn: parent
            // The layer's shadow is 0.3 of its colour; this one is 0.2 of the border colour.
            color: Qt.rgba(root.look.border.r, root.look.border.g, root.look.border.b, 2 / 3)
            gradientStart: root.look.gradientStart
            gradientEnd: root.look.gradientEnd
            borderColor: root.look.border
            borderWidth: root.look.borderWidth
            scale: root.look.scale === "pulse" ? driver.pulse
                 : root.look.scale === "glow" ? 0.98 + 0.02 * driver.glow
                 : 1.0
        }

        Column {
            id: content
            anchors.centerIn: parent
            spacing: 8

            Item {
                id: iconBox
                width: 48
                height: 48
                anchors.horizontalCenter: parent.horizontalCenter
                QorIcon {
                    objectName: "simpleButtonIcon"
                    anchors.fill: parent
                    name: root.look.icon
                    size: 48
                    color: root.connectionState === 0 ? Qt.rgba(root.look.accent.r, root.look.accent.g, root.look.accent.b, 1) : root.look.accent
                }
                // A bright band sweeping across the idle icon every 2.5 s.
                Item {
                    objectName: "shimmerBand"
                    visible: root.connectionState === 0
                    readonly property real centre: 3 * driver.shimmer - 1
                    x: (centre - 0.3 + 1) / 2 * iconBox.width
                    width: 0.3 * iconBox.width
                    height: iconBox.height
                    clip: true
                    QorIcon {
                        x: -parent.x
                        width: 48
                        height: 48
                        name: root.look.icon
                        size: 48
                        color: "white"
                        opacity: 0.6
                    }
                }
            }
            Text {
                id: label
                objectName: "simpleButtonLabel"
                anchors.horizontalCenter: parent.horizontalCenter
                text: Strings.tr(root.look.labelKey)
                color: root.look.accent
                font.pixelSize: root.look.labelSize
                font.weight: root.look.labelWeight
                textFormat: Text.PlainText
            }
        }
    }

    Timer {
        id: singleTap
        interval: root.doubleTapWindow
        onTriggered: root.handleTap()
    }

    MouseArea {
        id: area
        objectName: "simpleButtonArea"
        anchors.centerIn: parent
        width: 200
        height: 200
        enabled: !root.busy
        cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: singleTap.restart()
        onDoubleClicked: {
            singleTap.stop()
            root.handleDoubleTap()
        }
    }

    Rectangle {
        anchors.centerIn: parent
        width: 208
        height: width
        radius: width / 2
        visible: root.activeFocus
        color: "transparent"
        border.width: 2
        border.color: Theme.accent
    }
}
