import QtQuick
import Qorvane.App

// The home screen's detailed layout, top to bottom: the connect button, the state line, the
// connection time and protocol chip (while connected), the streaming control, the server card,
// the quality chip and the statistics card (while connected) and the error banner. The streaming
// control, the server card and the error banner belong to other parts of the home screen, which
// hand them in as components; the rest follows `status` and `stats`.
//
//   DetailedDashboard {
//       status: Connection.status; stats: Stats.state
//       onConnectionTapped: …
//       streamingControl: Component { … }; serverCard: Component { … }; errorBanner: Component { … }
//   }
Column {
    id: root

    // A connectionStatus value (Connection.status) and a StatsState value (Stats.state).
    property var status: Connection.status
    property var stats: Stats.state
    // False while the page is not the top page: every clock holds still.
    property bool active: true
    property Component streamingControl
    property Component serverCard
    property Component errorBanner
    readonly property int connectionState: status ? status.state : 0
    readonly property bool connected: connectionState === 2
    // An invalid date while the tunnel is not up.
    readonly property date connectedAt: status && status.connectedAt ? status.connectedAt : new Date(NaN)
    readonly property alias button: button
    signal connectionTapped()

    spacing: 0

    Item { width: 1; height: 24 }
    ConnectionButton {
        id: button
        objectName: "connectionButton"
        anchors.horizontalCenter: parent.horizontalCenter
        connectionState: root.connectionState
        size: 180
        active: root.active
        onTapped: root.connectionTapped()
    }
    Item { width: 1; height: 14 }
    StatusLabel {
        objectName: "statusLabel"
        width: parent.width
        status: root.status
        active: root.active
    }
    DashboardReveal {
        objectName: "timerReveal"
        width: parent.width
        shown: root.connected && root.connectedAt.getTime() > 0
        collapsedHeight: 4
        ConnectionTimer {
            y: 6
            width: parent.width
            connectedAt: root.connectedAt
            active: root.active && root.connected
        }
    }
    DashboardReveal {
        objectName: "protocolReveal"
        width: parent.width
        shown: root.connected
        Item {
            width: parent.width
            height: protocol.implicitHeight + 8
            ProtocolIndicator {
                id: protocol
                y: 8
                anchors.horizontalCenter: parent.horizontalCenter
                protocol: root.status && root.status.activeProtocol ? root.status.activeProtocol : ""
            }
        }
    }
    Item { width: 1; height: 12 }
    Loader {
        width: parent.width
        active: root.streamingControl !== null
        sourceComponent: root.streamingControl
    }
    Item { width: 1; height: 12 }
    Loader {
        width: parent.width
        active: root.serverCard !== null
        sourceComponent: root.serverCard
    }
    DashboardReveal {
        objectName: "qualityReveal"
        width: parent.width
        shown: root.connected
        Item {
            width: parent.width
            height: quality.implicitHeight + 10
            ConnectionQuality {
                id: quality
                y: 10
                anchors.horizontalCenter: parent.horizontalCenter
                downloadMbps: root.stats ? root.stats.downloadMbps : 0
                hasLatency: root.stats ? root.stats.hasLatency : false
                latencyMs: root.stats ? root.stats.latencyMs : 0
            }
        }
    }
    Item { width: 1; height: 12 }
    DashboardReveal {
        objectName: "statsReveal"
        width: parent.width
        shown: root.connected
        duration: 400
        ConnectionStats {
            width: parent.width
            stats: root.stats
            active: root.active && root.connected
        }
    }
    Loader {
        width: parent.width
        active: root.errorBanner !== null && root.connectionState === 4
                && !!root.status.errorMessage
        sourceComponent: root.errorBanner
    }
}
