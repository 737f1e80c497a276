import QtQuick
import Qorvane.App

// The simple layout's server card: the chosen server (flag, name, country, ping) or, without
// one, "Best server". A completed tap emits serverTap(). `server` is a ServerModel value or
// undefined.
TapScale {
    id: root

    property var server
    readonly property bool hasServer: !!root.server && root.server.id !== undefined && root.server.id !== ""
    readonly property bool hasPing: hasServer && root.server.pingMs !== undefined && root.server.pingMs !== null
    signal serverTap()

    objectName: "simpleServerCard"
    height: 64
    accessibleName: hasServer ? Strings.tr("servers") + ": " + root.server.name + ", " + root.server.country
                              : Strings.tr("simpleBestServer")
    onTap: root.serverTap()

    Rectangle {
        width: root.width
        height: 64
        color: Theme.card
        border.width: 1
        border.color: Theme.border
        radius: 14

        Row {
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            spacing: 0

            Rectangle {
                width: 3
                height: 36
                radius: 2
                anchors.verticalCenter: parent.verticalCenter
                color: root.hasServer ? Qt.rgba(0x8B / 255, 0x5C / 255, 0xF6 / 255, 0.7) : Qt.rgba(0x3B / 255, 0x82 / 255, 0xF6 / 255, 0.5)
            }
            Item { width: 12; height: 1 }
            Rectangle {
                width: 40
                height: 40
                radius: 20
                anchors.verticalCenter: parent.verticalCenter
                color: Theme.surface
                gradient: root.hasServer ? null : bestGradient
                Gradient {
                    id: bestGradient
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: "#3B82F6" }
                    GradientStop { position: 1; color: "#2563EB" }
                }
                Text {
                    visible: root.hasServer
                    anchors.centerIn: parent
                    text: root.hasServer ? root.server.flagEmoji : ""
                    font.pixelSize: 22
                    font.family: "Noto Color Emoji"
                    textFormat: Text.PlainText
                }
                QorIcon {
                    visible: !root.hasServer
                    anchors.centerIn: parent
                    name: "auto_awesome"
                    size: 18
                    color: "white"
                }
            }
            Item { width: 12; height: 1 }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 3 - 12 - 40 - 12 - (chip.visible ? chip.width + 8 : 0) - 20
                Text {
                    objectName: "simpleServerName"
                    width: parent.width
                    text: root.hasServer ? root.server.name : Strings.tr("simpleBestServer")
                    font.pixelSize: 14
                    font.weight: 600
                    color: Theme.textPrimary
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                }
                Text {
                    visible: root.hasServer
                    width: parent.width
                    text: root.hasServer ? root.server.country : ""
                    font.pixelSize: 12
                    color: Theme.textSecondary
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                }
            }
            Rectangle {
                id: chip
                objectName: "simplePingChip"
                visible: root.hasPing
                readonly property color tone: root.hasPing ? SimpleDashboardRules.ping(root.server.pingMs) : "transparent"
                anchors.verticalCenter: parent.verticalCenter
                width: pingText.implicitWidth + 16
                height: pingText.implicitHeight + 8
                radius: 8
                color: Qt.rgba(tone.r, tone.g, tone.b, 0.1)
                Text {
                    id: pingText
                    anchors.centerIn: parent
                    text: root.hasPing ? root.server.pingMs + "ms" : ""
                    font.pixelSize: 11
                    font.weight: 600
                    color: chip.tone
                }
            }
            Item { width: chip.visible ? 8 : 0; height: 1 }
            QorIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron_right"
                size: 20
                color: Theme.textSecondary
            }
        }
    }
}
