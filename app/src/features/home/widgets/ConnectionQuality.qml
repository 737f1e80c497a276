import QtQuick
import Qorvane.App

// The detailed layout's quality chip: signal bars, the verdict and the latency. It judges by
// latency when there is one, else by download speed (ConnectionQualityRules).
//
//   ConnectionQuality { downloadMbps: Stats.state.downloadMbps; hasLatency: Stats.state.hasLatency
//                       latencyMs: Stats.state.latencyMs }
Rectangle {
    id: root

    property real downloadMbps: 0
    property bool hasLatency: false
    property int latencyMs: 0
    readonly property int level: ConnectionQualityRules.chipLevel(hasLatency, latencyMs, downloadMbps)
    readonly property string verdict: Strings.tr(ConnectionQualityRules.key(level))
    readonly property color green: "#00E676"

    implicitWidth: row.implicitWidth + 24
    implicitHeight: row.implicitHeight + 12
    radius: 10
    color: Qt.rgba(green.r, green.g, green.b, 0.1)
    border.width: 1
    border.color: Qt.rgba(green.r, green.g, green.b, 0.3)
    Accessible.role: Accessible.StaticText
    Accessible.name: ConnectionQualityRules.accessibleLabel(verdict, hasLatency, latencyMs)

    Row {
        id: row
        anchors.centerIn: parent
        SignalBars {
            objectName: "qualityBars"
            anchors.verticalCenter: parent.verticalCenter
            lit: ConnectionQualityRules.bars(root.level)
            tint: root.green
        }
        Item { width: 8; height: 1 }
        Text {
            objectName: "qualityVerdict"
            anchors.verticalCenter: parent.verticalCenter
            text: root.verdict
            color: root.green
            font.family: Theme.fontFamily
            font.pixelSize: 12
            font.weight: Font.DemiBold
            Accessible.ignored: true
        }
        Item { width: 6; height: 1; visible: root.hasLatency }
        Text {
            objectName: "qualityLatency"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.hasLatency
            text: root.latencyMs + "ms"
            color: Qt.rgba(root.green.r, root.green.g, root.green.b, 0.7)
            font.family: Theme.fontFamily
            font.pixelSize: 11
            font.weight: Font.Medium
            Accessible.ignored: true
        }
    }
}
