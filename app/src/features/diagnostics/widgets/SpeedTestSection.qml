import QtQuick
import Qorvane.App

// The speed test's live state: phase, figure, progress, the start button, the figures of a
// completed run and the kept history. Everything follows the SpeedTest state.
Column {
    id: root
    objectName: "speedTestSection"
    width: parent ? parent.width : 360
    spacing: 12

    readonly property string status: SpeedTest.status
    readonly property string phase: SpeedTest.phase
    readonly property bool testing: status === "testing"
    readonly property bool showsFigure: testing || status === "completed"
    readonly property color phaseColor: phase === "ping" ? "#00E676" : phase === "download" ? "#3B82F6" : "#8B5CF6"
    readonly property string figure: showsFigure ? SpeedTest.displayValue : "--"

    DiagSectionHeader { title: "Test de velocidad" }

    GlassCard {
        width: root.width
        Column {
            width: parent.width
            spacing: 10
            Text {
                objectName: "speedPhase"
                visible: root.testing
                anchors.horizontalCenter: parent.horizontalCenter
                text: (root.phase === "ping" ? "Latencia" : root.phase === "download" ? "Descarga" : "Subida").toUpperCase()
                font.family: Theme.fontFamily
                font.pixelSize: 12
                font.letterSpacing: 1.6
                color: Theme.current.secondaryText
            }
            Text {
                id: figureText
                objectName: "speedFigure"
                anchors.horizontalCenter: parent.horizontalCenter
                text: root.figure
                font.family: Theme.fontFamily
                font.pixelSize: 48
                font.bold: true
                color: root.phaseColor
                Accessible.role: Accessible.StaticText
                Accessible.name: text + " " + unitText.text
                onTextChanged: fade.restart()
                NumberAnimation on opacity { id: fade; from: 0.2; to: 1; duration: 200 }
            }
            Text {
                id: unitText
                objectName: "speedUnit"
                anchors.horizontalCenter: parent.horizontalCenter
                text: root.showsFigure ? (root.phase === "ping" ? "ms" : "Mbps") : " "
                font.family: Theme.fontFamily
                font.pixelSize: 14
                color: Theme.current.secondaryText
            }
            Column {
                visible: root.testing
                width: parent.width
                spacing: 6
                Rectangle {
                    width: parent.width
                    height: 4
                    radius: 2
                    color: Theme.current.dividerColor
                    Rectangle {
                        width: parent.width * Math.max(0, Math.min(1, SpeedTest.progress))
                        height: parent.height
                        radius: 2
                        color: root.phaseColor
                    }
                }
                Text {
                    objectName: "speedPercent"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: SpeedTest.progressPercent + "%"
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    color: Theme.current.secondaryText
                }
            }
            DiagActionButton {
                objectName: "speedStartButton"
                visible: !root.testing
                width: parent.width
                iconName: "speed"
                text: root.status === "completed" ? "Repetir test" : "Iniciar test"
                onClicked: SpeedTest.start()
            }
            Text {
                objectName: "speedError"
                visible: root.status === "error" && SpeedTest.errorMessage !== ""
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: SpeedTest.errorMessage
                font.family: Theme.fontFamily
                font.pixelSize: 13
                color: "#FF4444"
            }
        }
    }

    SpeedResultsCard {
        objectName: "speedResults"
        visible: root.status === "completed" && SpeedTest.hasResult
        width: root.width
        download: SpeedTest.downloadText
        upload: SpeedTest.uploadText
        latency: SpeedTest.pingText
    }

    DiagSectionHeader {
        visible: SpeedTest.history.length > 0
        title: "Historial"
    }
    Repeater {
        objectName: "speedHistory"
        model: SpeedTest.history
        delegate: Rectangle {
            id: tile
            required property var modelData
            width: parent ? parent.width : 0
            height: 44
            radius: 12
            color: Theme.current.cardColor
            border.color: Theme.glassBorder
            Accessible.role: Accessible.StaticText
            Accessible.name: modelData.time + ", descarga " + modelData.download + " Mbps, subida " + modelData.upload
                             + " Mbps, " + modelData.ping + " ms"
            Row {
                anchors.left: parent.left
                anchors.leftMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                spacing: 14
                Text { text: tile.modelData.time; font.family: "monospace"; font.pixelSize: 13; color: Theme.current.primaryText }
                Row {
                    spacing: 2
                    QorIcon { name: "arrow_downward"; size: 14; color: "#3B82F6"; anchors.verticalCenter: parent.verticalCenter }
                    Text { text: tile.modelData.download; font.family: Theme.fontFamily; font.pixelSize: 13; color: "#3B82F6" }
                }
                Row {
                    spacing: 2
                    QorIcon { name: "arrow_upward"; size: 14; color: "#8B5CF6"; anchors.verticalCenter: parent.verticalCenter }
                    Text { text: tile.modelData.upload; font.family: Theme.fontFamily; font.pixelSize: 13; color: "#8B5CF6" }
                }
            }
            Text {
                anchors.right: parent.right
                anchors.rightMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                text: tile.modelData.ping + "ms"
                font.family: Theme.fontFamily
                font.pixelSize: 13
                color: "#00E676"
            }
        }
    }
}
