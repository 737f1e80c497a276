import QtQuick
import Qorvane.App

// The latency figure of the statistics card: whole milliseconds, or "--" before the first
// measurement.
Column {
    id: root

    property bool hasLatency: false
    property int latencyMs: 0
    readonly property color violet: "#8B5CF6"
    readonly property string valueText: hasLatency ? String(latencyMs) : "--"

    spacing: 2
    Accessible.role: Accessible.StaticText
    Accessible.name: "Latencia " + valueText + " ms"

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        QorIcon {
            anchors.baseline: latency.baseline
            name: "sensors"
            size: 12
            color: root.violet
        }
        Item { width: 3; height: 1 }
        Text {
            id: latency
            objectName: "latencyText"
            text: root.valueText
            color: Theme.textPrimary
            font.family: Theme.fontFamily
            font.pixelSize: 20
            font.weight: Font.Bold
            Accessible.ignored: true
        }
        Item { width: 2; height: 1 }
        Text {
            anchors.baseline: latency.baseline
            text: "ms"
            color: Theme.textSecondary
            font.family: Theme.fontFamily
            font.pixelSize: 10
            font.weight: Font.Medium
            Accessible.ignored: true
        }
    }
    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        text: "Latencia"
        color: root.violet
        font.family: Theme.fontFamily
        font.pixelSize: 10
        font.weight: Font.Medium
        Accessible.ignored: true
    }
}
