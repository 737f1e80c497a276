import QtQuick
import Qorvane.App

// The detailed layout's big round connect button. It shows the connection state (`connectionState`,
// a VpnConnectionState index) through its icon, colours and animated layers, and emits tapped()
// for a completed tap; what a tap does is its owner's choice. While connecting or disconnecting
// it takes no touch at all: no press, no haptic, no tap.
//
//   ConnectionButton { connectionState: Connection.status.state; onTapped: … }
Item {
    id: root

    property int connectionState: 0
    // The main circle's diameter; every layer follows from it.
    property real size: 180
    // False while the page is not the top page: the clocks hold still.
    property bool active: true
    readonly property bool busy: driver.busy
    readonly property alias driver: driver
    readonly property bool pressed: area.pressed
    signal tapped()

    function tap() {
        if (!root.busy)
            root.tapped()
    }

    implicitWidth: size + 48
    implicitHeight: size + 48
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: connectionState === 2 ? Strings.tr("disconnect")
                   : connectionState === 1 ? Strings.tr("connecting")
                   : connectionState === 3 ? Strings.tr("disconnecting")
                   : Strings.tr("connect")
    Accessible.focusable: true
    Accessible.onPressAction: root.tap()
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            event.accepted = true
            root.tap()
        }
    }

    ConnectButtonDriver {
        id: driver
        objectName: "connectButtonDriver"
        anchors.fill: parent
        active: root.active
        connectionState: root.connectionState
        dark: Theme.isDark
        neutralText: Theme.textSecondary
        neutralBorder: Theme.border
        size: root.size
    }

    Item {
        id: square
        objectName: "connectButtonSquare"
        anchors.fill: parent
        scale: root.pressed ? 0.95 : 1.0
        transform: Translate { x: driver.shakeOffset }
        Behavior on scale {
            NumberAnimation { duration: 100; easing.type: Easing.Bezier; easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1] }
        }

        // Glows: painted once per colour, faded by the pulse.
        ConnectButtonLayer {
            objectName: "ambientGlow"
            kind: ConnectButtonLayer.Glow
            diameter: root.size + 80
            spread: 20
            blur: 60
            width: diameter + 2 * (spread + blur)
            height: width
            anchors.centerIn: parent
            color: driver.glowColor
            opacity: driver.ambientAlpha
        }
        ConnectButtonLayer {
            objectName: "glowRing"
            kind: ConnectButtonLayer.Glow
            diameter: root.size + 40
            spread: 4
            blur: 28
            width: diameter + 2 * (spread + blur)
            height: width
            anchors.centerIn: parent
            color: driver.glowColor
            opacity: driver.glowRingAlpha
        }
        ConnectButtonLayer {
            objectName: "mainCircle"
            kind: ConnectButtonLayer.Circle
            diameter: root.size
            width: diameter + 52
            height: width
            anchors.centerIn: parent
            color: driver.glowColor
            gradientStart: driver.gradientStart
            gradientEnd: driver.gradientEnd
            borderColor: driver.borderColor
            borderWidth: driver.borderWidth
            scale: driver.circleScale
        }
        ConnectButtonLayer {
            objectName: "spinningArc"
            kind: ConnectButtonLayer.Arc
            visible: driver.showsArc
            width: root.size + 16
            height: width
            anchors.centerIn: parent
            color: driver.spinColor
            rotation: driver.spin * 360
        }
        ConnectButtonDots {
            objectName: "dotRing"
            kind: ConnectButtonDots.DotRing
            visible: driver.showsRing
            width: root.size + 32
            height: width
            anchors.centerIn: parent
            progress: visible ? driver.ring : 0
        }
        ConnectButtonDots {
            objectName: "particles"
            kind: ConnectButtonDots.Particles
            visible: driver.showsParticles
            width: root.size + 48
            height: width
            anchors.centerIn: parent
            progress: visible ? driver.particles : 0
            pulse: visible ? driver.pulse : 1
        }
        QorIcon {
            objectName: "connectButtonIcon"
            anchors.centerIn: parent
            name: driver.iconName
            size: Math.round(root.size * 0.36)
            color: driver.iconColor
            scale: driver.iconScale
        }
    }

    MouseArea {
        id: area
        objectName: "connectButtonArea"
        anchors.centerIn: parent
        width: root.size
        height: root.size
        enabled: !root.busy
        cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        onPressed: Haptics.medium()
        onClicked: root.tapped()
    }

    Rectangle {
        anchors.centerIn: parent
        width: root.size + 8
        height: width
        radius: width / 2
        visible: root.activeFocus
        color: "transparent"
        border.width: 2
        border.color: Theme.accent
    }
}
