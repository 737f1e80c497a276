import QtQuick
import QtQuick.Controls.Basic
import Qorvane.App

// "/servers/map": the full-screen server map. Over the dotted world, one glowing dot per country
// of the tab's filtered list, its label and best latency; the person's own marker where their
// real address is (none when unknown); while connected, a line from there to the server's
// country with a dot running along it. A press on a dot opens that country's panel; a server
// there connects and returns home.
Item {
    id: root
    objectName: "serverMapScreen"

    readonly property bool connected: Connection.status.isConnected
    readonly property bool hasSelected: Connection.status.selectedServerId !== ""
    readonly property string selectedCode: hasSelected ? Connection.status.serverCountryCode : ""
    readonly property var selectedServer: {
        countries.serverCount // follows the catalogue
        return hasSelected ? countries.findServer(Connection.status.selectedServerId) : undefined
    }
    property string openCode: ""
    // The real address's country when known and placed; nothing else tells where the person is.
    property string originCode: MapScreenLayout.placeCodeFor(RealAddress.country)

    function selectServer(serverId, name) {
        Haptics.selection()
        page.logSelection(name, serverId)
        if (Connection.status.isConnected || Connection.status.isBusy)
            Connection.switchToServer(serverId)
        else
            Connection.connectToServer(serverId)
        Router.go("/home")
    }

    ServerListPage { id: page }
    CountryGroupModel { id: countries; sourceModel: ServerTab.filter }
    HomeSight { id: sight; anchors.fill: parent }

    Rectangle { anchors.fill: parent; color: Theme.background }

    // App bar.
    Item {
        id: bar
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: 60
        ServerIconButton {
            id: back
            objectName: "serverMapBack"
            anchors.left: parent.left
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            iconName: "arrow_back"
            iconColor: Theme.textPrimary
            label: Strings.tr("back")
            onClicked: Router.pop()
        }
        Text {
            anchors.left: back.right
            anchors.leftMargin: 8
            anchors.right: count.left
            anchors.verticalCenter: parent.verticalCenter
            text: "Mapa de servidores"
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: 18
            font.bold: true
            color: Theme.textPrimary
        }
        Rectangle {
            id: count
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            width: countText.implicitWidth + 20
            height: 28
            radius: 14
            color: Qt.rgba(0.23, 0.51, 0.96, 0.1)
            Text {
                id: countText
                objectName: "serverMapCount"
                anchors.centerIn: parent
                text: ServerTab.filter.count + " servidores"
                font.family: Theme.fontFamily
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: "#3B82F6"
            }
        }
    }

    Column {
        id: bars
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 8
        visible: root.connected && root.hasSelected
        height: visible ? implicitHeight : 0

        Rectangle {
            width: parent.width
            height: 36
            radius: 10
            color: Qt.rgba(0.23, 0.51, 0.96, 0.1)
            Row {
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                spacing: 8
                QorIcon { anchors.verticalCenter: parent.verticalCenter; name: "route"; size: 18; color: "#3B82F6" }
                Text {
                    objectName: "serverMapPathText"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 26
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    readonly property string target: MapScreenLayout.nameOf(Connection.status.serverCountryCode,
                                                                            Connection.status.serverCountry)
                    text: dots.hasOrigin
                          ? "Tu conexión: " + MapScreenLayout.nameOf(root.originCode, root.originCode) + " → " + target
                          : "Tu conexión: " + target
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    color: "#3B82F6"
                }
            }
        }
        Rectangle {
            width: parent.width
            height: 40
            radius: 10
            color: Qt.rgba(0, 0.9, 0.46, 0.1)
            Row {
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                spacing: 8
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: CountryFlags.flag(Connection.status.serverCountryCode)
                    font.pixelSize: 18
                }
                Rectangle { anchors.verticalCenter: parent.verticalCenter; width: 8; height: 8; radius: 4; color: "#00E676" }
                Text {
                    objectName: "serverMapConnectedText"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 120
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    text: "Conectado a " + Connection.status.serverName
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    color: Theme.textPrimary
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.selectedServer !== undefined && root.selectedServer.pingMs !== undefined
                    text: visible ? root.selectedServer.pingMs + "ms" : ""
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: "#00E676"
                }
            }
        }
    }

    Item {
        id: area
        objectName: "serverMapArea"
        anchors.top: bars.bottom
        anchors.topMargin: 8
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: legend.top
        anchors.bottomMargin: 8

        Image {
            anchors.fill: parent
            source: "qrc:/Qorvane/App/assets/images/world_map_dots.svg"
            fillMode: Image.Stretch
            sourceSize.width: Math.max(1, width)
            sourceSize.height: Math.max(1, height)
            opacity: Theme.isDark ? 0.5 : 0.2
            asynchronous: true
        }

        ServerDotsItem {
            id: dots
            objectName: "serverDots"
            anchors.fill: parent
            groups: countries
            selectedCode: root.selectedCode
            connected: root.connected
            openCode: root.openCode
            dark: Theme.isDark
            originCode: root.originCode
            activeFocusOnTab: true
            Accessible.role: Accessible.Graphic
            Accessible.name: "Mapa de servidores"
        }

        // Moving parts, each a small item: they never repaint the map.
        SequentialAnimation {
            running: sight.seen && (dots.hasOrigin || (root.connected && root.hasSelected))
            loops: Animation.Infinite
            NumberAnimation { target: motion; property: "pulse"; from: 0; to: 1; duration: 1500; easing.type: Easing.InOutSine }
            NumberAnimation { target: motion; property: "pulse"; from: 1; to: 0; duration: 1500; easing.type: Easing.InOutSine }
        }
        NumberAnimation {
            target: motion
            property: "line"
            from: 0
            to: 1
            duration: 800
            loops: Animation.Infinite
            running: sight.seen && dots.hasLine
        }
        QtObject {
            id: motion
            property real pulse: 0
            property real line: 0
        }

        // The connected country's pulse ring.
        Rectangle {
            readonly property point at: { dots.revision; return dots.positionOf(root.selectedCode) }
            readonly property real r: { dots.revision; return dots.radiusOf(root.selectedCode) }
            visible: root.connected && r > 0
            readonly property real ringRadius: r + 6 + 12 * motion.pulse
            x: at.x - ringRadius
            y: at.y - ringRadius
            width: 2 * ringRadius
            height: width
            radius: ringRadius
            color: "transparent"
            border.width: 2
            border.color: Qt.rgba(0, 0.9, 0.46, Math.max(0, 0.25 - 0.15 * motion.pulse))
        }
        // The own marker's pulse ring.
        Rectangle {
            visible: dots.hasOrigin
            readonly property real ringRadius: 12 + 6 * motion.pulse
            x: dots.originPoint.x - ringRadius
            y: dots.originPoint.y - ringRadius
            width: 2 * ringRadius
            height: width
            radius: ringRadius
            color: "transparent"
            border.width: 2
            border.color: Qt.rgba(0.23, 0.51, 0.96, 0.3 - 0.2 * motion.pulse)
        }
        // The dot running along the line.
        Rectangle {
            objectName: "serverMapLineDot"
            readonly property point at: { dots.revision; return dots.linePointAt(motion.line) }
            visible: dots.hasLine && at.x >= 0
            x: at.x - 6
            y: at.y - 6
            width: 12
            height: 12
            radius: 6
            color: Qt.rgba(1, 1, 1, 0.3)
            Rectangle { anchors.centerIn: parent; width: 8; height: 8; radius: 4; color: "white" }
        }

        // Presses choose on touch-down, as the dots are small.
        MouseArea {
            anchors.fill: parent
            onPressed: mouse => {
                Haptics.selection()
                root.openCode = dots.tapAt(Qt.point(mouse.x, mouse.y))
            }
        }

        // Keyboard: one button per placed country.
        // Qt 6.4's qmllint cannot see ids through a delegate.
        // qmllint disable unqualified
        Repeater {
            model: countries
            delegate: Item {
                id: key
                required property string code
                required property int serverCount
                readonly property point at: { dots.revision; return dots.positionOf(code) }
                objectName: "serverMapCountry:" + code
                visible: at.x >= 0
                x: at.x - 12
                y: at.y - 12
                width: 24
                height: 24
                activeFocusOnTab: visible
                Accessible.role: Accessible.Button
                Accessible.name: MapScreenLayout.nameOf(code, code) + ", " + MapScreenLayout.serverCountText(serverCount)
                Accessible.onPressAction: key.open()
                Keys.onPressed: event => {
                    if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                        event.accepted = true
                        key.open()
                    }
                }
                function open() {
                    Haptics.selection()
                    root.openCode = root.openCode === code ? "" : code
                }
                Rectangle {
                    anchors.centerIn: parent
                    width: 30
                    height: 30
                    radius: 15
                    color: "transparent"
                    border.width: 2
                    border.color: Theme.accent
                    visible: key.activeFocus
                }
            }
        }

        // qmllint enable unqualified

        // The open country's servers.
        Rectangle {
            id: panel
            objectName: "serverMapPanel"
            readonly property var servers: {
                countries.serverCount
                return root.openCode !== "" ? countries.serversOf(root.openCode) : []
            }
            visible: servers.length > 0
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 12
            height: Math.min(parent.height * 0.6, panelColumn.implicitHeight + 24)
            radius: 16
            color: Theme.card
            border.width: 1
            border.color: Theme.border

            Column {
                id: panelColumn
                x: 12
                y: 12
                width: parent.width - 24
                spacing: 8
                Row {
                    width: parent.width
                    spacing: 10
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: panel.servers.length > 0 ? MapScreenLayout.flagEmoji(panel.servers[0].countryCode) : ""
                        font.pixelSize: 24
                    }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 90
                        Text {
                            objectName: "serverMapPanelTitle"
                            width: parent.width
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                            text: panel.servers.length > 0
                                  ? MapScreenLayout.nameOf(panel.servers[0].countryCode, panel.servers[0].country) : ""
                            font.family: Theme.fontFamily
                            font.pixelSize: 16
                            font.bold: true
                            color: Theme.textPrimary
                        }
                        Text {
                            objectName: "serverMapPanelCount"
                            text: MapScreenLayout.serverCountText(panel.servers.length)
                            font.family: Theme.fontFamily
                            font.pixelSize: 12
                            color: Theme.textSecondary
                        }
                    }
                    ServerIconButton {
                        objectName: "serverMapPanelClose"
                        width: 40
                        height: 40
                        iconName: "close"
                        label: Strings.tr("close")
                        onClicked: root.openCode = ""
                    }
                }
                ListView {
                    id: rows
                    width: parent.width
                    height: Math.min(contentHeight, panel.parent.height * 0.6 - 90)
                    clip: true
                    spacing: 4
                    model: panel.servers
                    keyNavigationEnabled: false
                    // qmllint disable unqualified
                    delegate: Rectangle {
                        id: row
                        required property var modelData
                        objectName: "serverMapRow:" + modelData.id
                        width: rows.width
                        height: 44
                        radius: 10
                        color: row.activeFocus ? Qt.rgba(0.23, 0.51, 0.96, 0.1) : "transparent"
                        border.width: row.activeFocus ? 2 : 0
                        border.color: Theme.accent
                        activeFocusOnTab: true
                        Accessible.role: Accessible.Button
                        Accessible.name: "Conectar: " + modelData.name
                        Accessible.onPressAction: root.selectServer(modelData.id, modelData.name)
                        Keys.onPressed: event => {
                            if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                                event.accepted = true
                                root.selectServer(row.modelData.id, row.modelData.name)
                            }
                        }
                        Row {
                            anchors.fill: parent
                            anchors.leftMargin: 8
                            anchors.rightMargin: 8
                            spacing: 10
                            Rectangle {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 8
                                height: 8
                                radius: 4
                                color: row.modelData.isHealthy ? "#00E676" : "#9E9E9E"
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width - 150
                                elide: Text.ElideRight
                                textFormat: Text.PlainText
                                text: row.modelData.name
                                font.family: Theme.fontFamily
                                font.pixelSize: 14
                                font.weight: Font.Medium
                                color: Theme.textPrimary
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 50
                                horizontalAlignment: Text.AlignRight
                                text: row.modelData.pingMs === undefined ? "" : row.modelData.pingMs + "ms"
                                font.family: Theme.fontFamily
                                font.pixelSize: 12
                                font.weight: Font.DemiBold
                                color: row.modelData.pingMs < 50 ? "#00E676" : "#FF9800"
                            }
                            Rectangle {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 72
                                height: 28
                                radius: 8
                                color: Qt.rgba(0.23, 0.51, 0.96, 0.1)
                                Text {
                                    anchors.centerIn: parent
                                    text: "Conectar"
                                    font.family: Theme.fontFamily
                                    font.pixelSize: 12
                                    font.weight: Font.DemiBold
                                    color: "#3B82F6"
                                }
                            }
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: root.selectServer(row.modelData.id, row.modelData.name)
                        }
                    }
                    // qmllint enable unqualified
                }
            }
        }
    }

    // Legend.
    Row {
        id: legend
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 12
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 18
        Repeater {
            model: [
                { color: "#00E676", text: "Online", shown: true },
                { color: "#3B82F6", text: "Tu ubicación", shown: dots.hasOrigin },
                { color: "#9E9E9E", text: "Saturado", shown: true }
            ]
            delegate: Row {
                required property var modelData
                visible: modelData.shown
                spacing: 6
                Rectangle { anchors.verticalCenter: parent.verticalCenter; width: 10; height: 10; radius: 5; color: parent.modelData.color }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: parent.modelData.text
                    font.family: Theme.fontFamily
                    font.pixelSize: 11
                    font.weight: Font.Medium
                    color: Theme.textSecondary
                }
            }
        }
    }
}
