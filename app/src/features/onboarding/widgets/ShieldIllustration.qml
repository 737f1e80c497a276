import QtQuick
import Qorvane.App

// The first introduction page's drawing: a shield in a glowing tile inside two rings, with three
// lock badges around it.
Item {
    id: root

    implicitWidth: 200
    implicitHeight: 200
    width: implicitWidth
    height: implicitHeight
    Accessible.ignored: true

    readonly property color accent: "#6C63FF"

    Rectangle {
        anchors.centerIn: parent
        width: 200; height: 200; radius: 100
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.15)
    }
    Rectangle {
        anchors.centerIn: parent
        width: 160; height: 160; radius: 80
        color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.04)
        border.width: 1
        border.color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.2)
    }
    OnboardingGlow {
        glow: ({ x: 100, y: 112, radius: 85, color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.45) })
    }
    DiagonalGradientBox {
        anchors.centerIn: parent
        width: 110; height: 110; radius: 28
        startColor: "#6C63FF"
        endColor: "#8B63FF"
        QorIcon { anchors.centerIn: parent; name: "shield"; size: 60; color: "white" }
    }
    // Qt 6.4's qmllint cannot see outer ids and model roles from a delegate.
    // qmllint disable unqualified
    Repeater {
        model: [-90, 30, 150]
        Rectangle {
            required property var modelData
            readonly property point at: OnboardingArt.onCircle(90, modelData)
            x: 100 + at.x - 14
            y: 100 + at.y - 14
            width: 28; height: 28; radius: 14
            color: "#242436"
            border.width: 1
            border.color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.4)
            QorIcon { anchors.centerIn: parent; name: "lock"; size: 14; color: root.accent }
        }
    }
    // qmllint enable unqualified
}
