import QtQuick
import Qorvane.App

// The simple home layout: the big button, a status line, the quality badge and speeds while
// connected, the data-use card and the server card. It decides nothing: tap(), doubleTap() and
// serverTap() go to the home screen.
//
//   SimpleDashboard {
//       status: Connection.status
//       downloadMbps: Stats.state.downloadMbps; uploadMbps: Stats.state.uploadMbps
//       hasLatency: Stats.state.hasLatency; latencyMs: Stats.state.latencyMs
//       active: <the home page is on top>
//       onTap: …; onDoubleTap: …; onServerTap: …
//   }
Item {
    id: root

    // A connectionStatus value (Connection.status).
    property var status: ({ state: 0 })
    property real downloadMbps: 0
    property real uploadMbps: 0
    property bool hasLatency: false
    property int latencyMs: 0
    property bool active: true
    // AccountData of the signed-in person, or undefined; read from the account by default.
    property var account: Account.state.account
    readonly property int connectionState: status ? status.state : 0
    readonly property alias button: button
    signal tap()
    signal doubleTap()
    signal serverTap()

    readonly property real fixedHeight: button.height + 20 + statusLine.height + 16 + connectedBlock.height
                                        + traffic.height + 16 + serverCard.height
    readonly property real freeHeight: Math.max(0, height - fixedHeight)

    implicitWidth: 360
    implicitHeight: fixedHeight + 40

    Column {
        anchors.fill: parent

        Item { width: 1; height: root.freeHeight * 2 / 5 }

        SimpleConnectButton {
            id: button
            objectName: "simpleConnectButton"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 260
            height: 260
            connectionState: root.connectionState
            active: root.active
            onTap: root.tap()
            onDoubleTap: root.doubleTap()
        }

        Item { width: 1; height: 20 }

        // The status line, with dots while busy.
        Item {
            id: statusLine
            objectName: "simpleStatusLine"
            readonly property var line: SimpleDashboardRules.status(root.connectionState, Theme.textSecondary)
            width: parent.width
            height: 26
            Row {
                anchors.centerIn: parent
                width: Math.min(implicitWidth, statusLine.width - 32)
                Text {
                    id: statusText
                    objectName: "simpleStatusText"
                    width: Math.min(implicitWidth, statusLine.width - 32 - (dots.visible ? dots.width : 0))
                    text: Strings.tr(statusLine.line.key)
                    color: statusLine.line.color
                    font.pixelSize: statusLine.line.size
                    font.weight: statusLine.line.weight
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    Behavior on color { ColorAnimation { duration: 300 } }
                }
                Text {
                    id: dots
                    objectName: "simpleStatusDots"
                    visible: SimpleDashboardRules.busy(root.connectionState)
                    width: 24
                    text: ".".repeat(button.driver.dots)
                    color: statusLine.line.color
                    font.pixelSize: 18
                    font.weight: 600
                }
            }
        }

        Item { width: 1; height: 16 }

        DashboardReveal {
            id: connectedBlock
            objectName: "simpleConnectedBlock"
            width: parent.width
            shown: root.connectionState === 2
            Column {
                width: connectedBlock.width
                ConnectionQualityBadge {
                    anchors.horizontalCenter: parent.horizontalCenter
                    downloadMbps: root.downloadMbps
                    hasLatency: root.hasLatency
                    latencyMs: root.latencyMs
                }
                Item { width: 1; height: 8 }
                Row {
                    id: speeds
                    objectName: "simpleSpeedLine"
                    visible: root.downloadMbps > 0 || root.uploadMbps > 0
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 0
                    scale: Math.min(1, (connectedBlock.width - 16) / Math.max(1, implicitWidth))
                    Text { text: "⬇ "; font.pixelSize: 12; color: Qt.rgba(0x3B / 255, 0x82 / 255, 0xF6 / 255, 0.7) }
                    Text {
                        objectName: "simpleDownload"
                        text: SimpleDashboardRules.speed(root.downloadMbps)
                        font.pixelSize: 12
                        font.family: "JetBrains Mono"
                        color: Theme.textSecondary
                    }
                    Item { width: 16; height: 1 }
                    Text { text: "⬆ "; font.pixelSize: 12; color: Qt.rgba(0x8B / 255, 0x5C / 255, 0xF6 / 255, 0.7) }
                    Text {
                        objectName: "simpleUpload"
                        text: SimpleDashboardRules.speed(root.uploadMbps)
                        font.pixelSize: 12
                        font.family: "JetBrains Mono"
                        color: Theme.textSecondary
                    }
                }
                Item { width: 1; height: speeds.visible ? 12 : 0 }
            }
        }

        Item { width: 1; height: root.freeHeight / 5 }

        SimpleTrafficUsage {
            id: traffic
            x: 32
            width: parent.width - 64
            height: implicitHeight
            account: root.account
        }

        Item { width: 1; height: 16 }

        SimpleServerCard {
            id: serverCard
            x: 32
            width: parent.width - 64
            server: root.status ? root.status.selectedServer : undefined
            onServerTap: root.serverTap()
        }

        Item { width: 1; height: root.freeHeight * 2 / 5 }
    }
}
