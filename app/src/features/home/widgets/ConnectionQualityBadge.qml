import QtQuick
import Qorvane.App

// The simple layout's quality pill: a glowing dot, the verdict and the latency. Unlike the
// detailed chip it needs both a low latency and enough speed (ConnectionQualityRules). Screen
// readers hear one label: "Good, 80ms".
//
//   ConnectionQualityBadge { downloadMbps: Stats.state.downloadMbps; hasLatency: Stats.state.hasLatency
//                            latencyMs: Stats.state.latencyMs }
Rectangle {
    id: root

    property real downloadMbps: 0
    property bool hasLatency: false
    property int latencyMs: 0
    readonly property int level: ConnectionQualityRules.badgeLevel(hasLatency, latencyMs, downloadMbps)
    readonly property string verdict: Strings.tr(ConnectionQualityRules.key(level))
    readonly property color green: "#00E676"

    implicitWidth: row.implicitWidth + 28
    implicitHeight: row.implicitHeight + 12
    radius: 20
    color: Qt.rgba(green.r, green.g, green.b, 0.1)
    border.width: 1
    border.color: Qt.rgba(green.r, green.g, green.b, 0.3)
    Accessible.role: Accessible.StaticText
    Accessible.name: ConnectionQualityRules.accessibleLabel(verdict, hasLatency, latencyMs)

    Row {
        id: row
        anchors.centerIn: parent
        Item {
            anchors.verticalCenter: parent.verticalCenter
            width: 8
            height: 8
            // The soft glow: a wider faint disc behind the dot.
            Rectangle {
                anchors.centerIn: parent
                width: 14
                height: 14
                radius: 7
                color: Qt.rgba(root.green.r, root.green.g, root.green.b, 0.2)
            }
            Rectangle {
                anchors.fill: parent
                radius: 4
                color: root.green
            }
        }
        Item { width: 8; height: 1 }
        Text {
            objectName: "badgeVerdict"
            anchors.verticalCenter: parent.verticalCenter
            text: root.verdict
            color: root.green
            font.family: Theme.fontFamily
            font.pixelSize: 13
            font.weight: Font.DemiBold
            Accessible.ignored: true
        }
        Item { width: 6; height: 1; visible: root.hasLatency }
        Text {
            objectName: "badgeLatency"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.hasLatency
            text: root.latencyMs + "ms"
            color: Qt.rgba(root.green.r, root.green.g, root.green.b, 0.7)
            font.family: Theme.fontFamily
            font.pixelSize: 12
            font.weight: Font.Medium
            Accessible.ignored: true
        }
    }
}
