import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Shapes
import Qorvane.App

// The second introduction page's drawing: a grid "map" with three place markers and a shield.
Item {
    id: root

    implicitWidth: 280
    implicitHeight: 200
    width: implicitWidth
    height: implicitHeight
    Accessible.ignored: true

    readonly property color cyan: "#00D4FF"

    // The grid: 15 lines down, 11 across, and the rounded outline.
    Shape {
        anchors.fill: parent
        ShapePath {
            strokeColor: "#454560"
            strokeWidth: 0.5
            fillColor: "transparent"
            PathMultiline {
                paths: {
                    const lines = []
                    for (let i = 0; i <= 14; ++i)
                        lines.push([Qt.point(i * root.width / 14, 0), Qt.point(i * root.width / 14, root.height)])
                    for (let j = 0; j <= 10; ++j)
                        lines.push([Qt.point(0, j * root.height / 10), Qt.point(root.width, j * root.height / 10)])
                    return lines
                }
            }
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: 12
        color: "transparent"
        border.width: 0.5
        border.color: "#454560"
    }

    // Qt 6.4's qmllint cannot see outer ids and model roles from a delegate.
    // qmllint disable unqualified
    Repeater {
        model: [
            { name: "China", x: 0.78, y: 0.35 },
            { name: "Iran", x: 0.58, y: 0.38 },
            { name: "Russia", x: 0.62, y: 0.25 }
        ]
        Column {
            required property var modelData
            x: modelData.x * root.width - 22
            y: modelData.y * root.height - 22
            spacing: 2
            Item {
                width: 44; height: 44
                OnboardingGlow {
                    glow: ({ x: 22, y: 22, radius: 34, color: Qt.rgba(root.cyan.r, root.cyan.g, root.cyan.b, 0.3) })
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 22
                    color: Qt.rgba(root.cyan.r, root.cyan.g, root.cyan.b, 0.15)
                    border.width: 1
                    border.color: Qt.rgba(root.cyan.r, root.cyan.g, root.cyan.b, 0.5)
                    QorIcon { anchors.centerIn: parent; name: "place"; size: 22; color: root.cyan }
                }
            }
            Label {
                anchors.horizontalCenter: parent.horizontalCenter
                text: modelData.name
                color: root.cyan
                font.pixelSize: 9
                font.weight: Font.DemiBold
            }
        }
    }
    // qmllint enable unqualified

    Item {
        x: 0.48 * root.width - 16
        y: 0.28 * root.height - 16
        width: 32; height: 32
        OnboardingGlow {
            glow: ({ x: 16, y: 16, radius: 28, color: Qt.rgba(0x6C / 255, 0x63 / 255, 1, 0.5) })
        }
        Rectangle {
            anchors.fill: parent
            radius: 16
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "#6C63FF" }
                GradientStop { position: 1; color: root.cyan }
            }
            QorIcon { anchors.centerIn: parent; name: "shield"; size: 16; color: "white" }
        }
    }
}
