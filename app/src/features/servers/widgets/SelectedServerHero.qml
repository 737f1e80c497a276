import QtQuick
import Qorvane.App

// The card at the head of the servers tab for the connection's selected server: flag, name,
// country and stored latency, and the "Activo" badge while (and only while) the connection is up.
// Without a selected server it takes no room. A tap (Space/Enter) runs the host's `tapped`.
//
//   SelectedServerHero { width: parent.width; onTapped: … }
Item {
    id: hero

    // A ServerModel; by default the connection's selected server.
    property var server: source.selectedServer
    // By default whether the connection is up.
    property bool connected: source.connected
    readonly property bool hasServer: server !== undefined && server !== null
    readonly property var latency: hasServer ? server.pingMs : undefined
    readonly property color green: "#00E676"
    signal tapped()

    objectName: "selectedServerHero"
    visible: hasServer
    implicitWidth: 360
    implicitHeight: hasServer ? 76 : 0
    activeFocusOnTab: hasServer
    Accessible.role: Accessible.Button
    Accessible.name: source.labelOf(server)
    Accessible.focusable: true
    Accessible.onPressAction: hero.tapped()
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            event.accepted = true
            hero.tapped()
        }
    }

    ServerQuickCardModel { id: source }

    Rectangle {
        anchors.fill: parent
        radius: 16
        color: Qt.rgba(0.231, 0.510, 0.965, 0.12)
        border.width: 1.5
        border.color: Qt.rgba(0.231, 0.510, 0.965, 0.40)

        MouseArea {
            anchors.fill: parent
            onClicked: hero.tapped()
        }

        Rectangle {
            id: flagCircle
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            width: 44
            height: 44
            radius: 22
            color: Theme.surface
            Text {
                anchors.centerIn: parent
                text: hero.hasServer ? hero.server.flagEmoji : ""
                font.pixelSize: 24
                Accessible.ignored: true
            }
        }
        Column {
            anchors.left: flagCircle.right
            anchors.leftMargin: 12
            anchors.right: activeBadge.visible ? activeBadge.left : parent.right
            anchors.rightMargin: activeBadge.visible ? 8 : 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 3
            Row {
                width: parent.width
                spacing: 6
                QorIcon {
                    objectName: "heroCheck"
                    visible: hero.connected
                    anchors.verticalCenter: parent.verticalCenter
                    name: "check_circle"
                    size: 14
                    color: hero.green
                }
                Text {
                    objectName: "heroName"
                    width: parent.width - (hero.connected ? 20 : 0)
                    anchors.verticalCenter: parent.verticalCenter
                    text: hero.hasServer ? hero.server.name : ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    color: Theme.textPrimary
                }
            }
            Row {
                width: parent.width
                spacing: 6
                Text {
                    objectName: "heroCountry"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, parent.width - (latencyText.visible ? latencyText.width + 17 : 0))
                    text: hero.hasServer ? hero.server.country : ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    color: Theme.textSecondary
                }
                Rectangle {
                    visible: latencyText.visible
                    anchors.verticalCenter: parent.verticalCenter
                    width: 5
                    height: 5
                    radius: 2.5
                    color: latencyText.color
                }
                Text {
                    id: latencyText
                    objectName: "heroLatency"
                    visible: hero.latency !== undefined && hero.latency !== null
                    anchors.verticalCenter: parent.verticalCenter
                    text: ServerLatency.text(hero.latency)
                    font.family: Theme.fontFamily
                    font.pixelSize: 11
                    font.weight: Font.Medium
                    color: ServerLatency.heroColor(hero.latency, Theme.textSecondary)
                }
            }
        }
        Rectangle {
            id: activeBadge
            objectName: "heroActiveBadge"
            visible: hero.connected
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            width: badgeText.implicitWidth + 16
            height: badgeText.implicitHeight + 8
            radius: 8
            color: Qt.rgba(0, 0.902, 0.463, 0.15)
            border.width: 1
            border.color: Qt.rgba(0, 0.902, 0.463, 0.35)
            Text {
                id: badgeText
                anchors.centerIn: parent
                text: "Activo"
                font.family: Theme.fontFamily
                font.pixelSize: 10
                font.weight: Font.DemiBold
                font.letterSpacing: 0.3
                color: hero.green
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        anchors.margins: -2
        visible: hero.activeFocus
        color: "transparent"
        radius: 18
        border.width: 2
        border.color: Theme.accent
    }
}
