import QtQuick
import QtQuick.Controls.Basic
import Qorvane.App

// The third introduction page's drawing: a privacy mark in a glowing green tile inside two rings,
// with three labelled check badges around it.
Item {
    id: root

    implicitWidth: 220
    implicitHeight: 220
    width: implicitWidth
    height: implicitHeight
    Accessible.ignored: true

    readonly property color accent: "#00E676"

    Rectangle {
        anchors.centerIn: parent
        width: 220; height: 220; radius: 110
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.1)
    }
    Rectangle {
        anchors.centerIn: parent
        width: 170; height: 170; radius: 85
        color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.03)
        border.width: 1
        border.color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.15)
    }
    OnboardingGlow {
        glow: ({ x: 110, y: 122, radius: 85, color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.35) })
    }
    DiagonalGradientBox {
        anchors.centerIn: parent
        width: 110; height: 110; radius: 28
        startColor: "#00A050"
        endColor: "#00E676"
        QorIcon { anchors.centerIn: parent; name: "privacy_tip"; size: 58; color: "white" }
    }
    // Qt 6.4's qmllint cannot see outer ids and model roles from a delegate.
    // qmllint disable unqualified
    Repeater {
        model: [
            { angle: -60, key: "illustrationNoLogs" },
            { angle: 60, key: "illustrationAudited" },
            { angle: 180, key: "illustrationEU" }
        ]
        Column {
            required property var modelData
            readonly property point at: OnboardingArt.onCircle(92, modelData.angle)
            x: 110 + at.x - 22
            y: 110 + at.y - 22
            spacing: 2
            Rectangle {
                width: 36; height: 36; radius: 18
                color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.12)
                border.width: 1
                border.color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.4)
                QorIcon { anchors.centerIn: parent; name: "check"; size: 18; color: root.accent }
            }
            Label {
                text: Strings.tr(modelData.key)
                color: root.accent
                font.pixelSize: 9
                font.weight: Font.DemiBold
            }
        }
    }
    // qmllint enable unqualified
}
