import QtQuick
import Qorvane.App

// The detailed layout's statistics card: download, upload and latency figures, and a 120 px
// live chart of the newest 30 speed samples (a placeholder until there are two). Hovering or
// pressing the chart shows the nearest samples' values.
//
//   ConnectionStats { stats: Stats.state }
Rectangle {
    id: root

    // A StatsState value (Stats.state).
    property var stats
    property bool active: true
    readonly property real downloadMbps: stats ? stats.downloadMbps : 0
    readonly property real uploadMbps: stats ? stats.uploadMbps : 0
    readonly property bool hasLatency: stats ? stats.hasLatency : false
    readonly property int latencyMs: stats ? stats.latencyMs : 0
    readonly property var downloadSeries: stats ? stats.downloadSeries : []
    readonly property var uploadSeries: stats ? stats.uploadSeries : []
    readonly property bool charting: Math.min(downloadSeries.length, uploadSeries.length) >= 2

    implicitHeight: content.implicitHeight + 32
    radius: 16
    color: Theme.card
    border.width: 1
    border.color: Theme.border

    Column {
        id: content
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 16

        Row {
            id: header
            width: parent.width
            readonly property real cell: (width - 2) / 3
            LargeSpeedValue {
                objectName: "downloadValue"
                width: header.cell
                value: root.downloadMbps
                icon: "arrow_downward"
                tint: "#3B82F6"
                caption: "Descarga"
            }
            Rectangle { width: 1; height: 40; anchors.verticalCenter: parent.verticalCenter; color: Theme.border }
            LargeSpeedValue {
                objectName: "uploadValue"
                width: header.cell
                value: root.uploadMbps
                icon: "arrow_upward"
                tint: "#8B5CF6"
                caption: "Subida"
            }
            Rectangle { width: 1; height: 40; anchors.verticalCenter: parent.verticalCenter; color: Theme.border }
            LatencyValue {
                objectName: "latencyValue"
                width: header.cell
                hasLatency: root.hasLatency
                latencyMs: root.latencyMs
            }
        }

        Item {
            width: parent.width
            height: 120

            Column {
                objectName: "chartPlaceholder"
                anchors.centerIn: parent
                visible: !root.charting
                spacing: 6
                QorIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "show_chart"
                    size: 28
                    color: Qt.rgba(Theme.textSecondary.r, Theme.textSecondary.g, Theme.textSecondary.b, 0.3)
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Obteniendo datos..."
                    color: Qt.rgba(Theme.textSecondary.r, Theme.textSecondary.g, Theme.textSecondary.b, 0.6)
                    font.family: Theme.fontFamily
                    font.pixelSize: 11
                }
            }

            Column {
                anchors.fill: parent
                visible: root.charting
                spacing: 8
                Row {
                    id: legend
                    spacing: 14
                    LegendDot { tint: "#3B82F6"; text: "Descarga" }
                    LegendDot { tint: "#8B5CF6"; text: "Subida" }
                }
                SpeedChart {
                    id: chart
                    objectName: "speedChart"
                    width: parent.width
                    height: parent.height - legend.height - parent.spacing
                    active: root.active
                    download: root.downloadSeries
                    upload: root.uploadSeries
                    labelColor: Theme.textSecondary
                    cardColor: Theme.card
                    surfaceColor: Theme.surface
                    borderColor: Theme.border
                    Accessible.ignored: true

                    MouseArea {
                        anchors.fill: parent
                        hoverEnabled: true
                        acceptedButtons: Qt.LeftButton
                        onPositionChanged: mouse => chart.touchX = mouse.x
                        onPressed: mouse => chart.touchX = mouse.x
                        onExited: chart.touchX = -1
                        onCanceled: chart.touchX = -1
                    }
                }
            }
        }
    }
}
