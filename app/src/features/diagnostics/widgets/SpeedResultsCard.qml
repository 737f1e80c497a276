import QtQuick
import Qorvane.App

// Download, upload and latency side by side, divided by thin rules.
GlassCard {
    id: root
    property string download
    property string upload
    property string latency
    width: parent ? parent.width : 320
    Accessible.role: Accessible.StaticText
    Accessible.name: "Descarga " + download + " Mbps, Subida " + upload + " Mbps, Latencia " + latency + " ms"

    Row {
        width: parent.width
        Repeater {
            model: [
                { icon: "arrow_downward", value: root.download, unit: "Mbps", label: "Descarga", color: "#3B82F6" },
                { icon: "arrow_upward", value: root.upload, unit: "Mbps", label: "Subida", color: "#8B5CF6" },
                { icon: "timer", value: root.latency, unit: "ms", label: "Latencia", color: "#00E676" }
            ]
            delegate: Item {
                id: cell
                required property var modelData
                required property int index
                width: parent ? parent.width / 3 : 100
                height: 74
                Rectangle {
                    visible: cell.index > 0
                    width: 1
                    height: 48
                    anchors.verticalCenter: parent.verticalCenter
                    color: Theme.current.dividerColor
                }
                Column {
                    anchors.centerIn: parent
                    spacing: 4
                    QorIcon { name: cell.modelData.icon; size: 20; color: cell.modelData.color; anchors.horizontalCenter: parent.horizontalCenter }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: cell.modelData.value + " " + cell.modelData.unit
                        font.family: Theme.fontFamily
                        font.pixelSize: 16
                        font.bold: true
                        color: Theme.current.primaryText
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: cell.modelData.label
                        font.family: Theme.fontFamily
                        font.pixelSize: 12
                        color: Theme.current.secondaryText
                    }
                }
            }
        }
    }
}
