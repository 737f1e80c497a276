import QtQuick
import Qorvane.App

// One row of the servers tab: flag, name, country, protocol chips, load bar, latency bars (or a
// shimmer while a measurement runs), the favourite star and the connect pill or, when selected,
// the check badge that pops in. The tile never changes its own flags; new values come from the
// list. A tap on the row or the pill selects the server; the star toggles the favourite.
FocusScope {
    id: tile

    // A ServerModel value.
    required property var server
    property bool isSelected: false
    property bool isPinging: false
    // The latency shown: the server's own unless the list has a fresher one.
    property var latencyMs: server.pingMs
    property bool isFavorite: false
    signal tapped()
    signal favoriteToggled()

    readonly property real load: (server.cpuLoad + server.ramLoad) / 2
    readonly property int decoration: ServerTileStyle.decoration(isSelected, isFavorite)
    readonly property color gold: "#FFD700"
    // 0 .. 1 through an elastic-out curve; a tile made already selected starts at 1.
    property real selectValue: isSelected ? 1 : 0
    // Animations play only while set: a tile being made (or handed another server by its list)
    // shows its state at once.
    property bool ready: false

    Behavior on selectValue {
        enabled: tile.ready
        NumberAnimation { duration: 350; easing.type: Easing.OutElastic }
    }
    Component.onCompleted: ready = true

    function select() {
        Haptics.selection()
        tile.tapped()
    }

    implicitHeight: Math.max(88, content.implicitHeight + 24)
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: server.name + ", " + server.country
    Accessible.onPressAction: tile.select()
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            event.accepted = true
            tile.select()
        }
    }

    // The selected row's soft shadow.
    Rectangle {
        anchors.fill: card
        anchors.topMargin: 2
        anchors.bottomMargin: -2
        radius: 14
        color: Qt.rgba(0.23, 0.51, 0.96, 0.15)
        opacity: tile.decoration === ServerTileStyle.Selected ? 1 : 0
        Behavior on opacity { enabled: tile.ready; NumberAnimation { duration: 250 } }
    }

    Rectangle {
        id: card
        objectName: "serverTileCard"
        anchors.fill: parent
        radius: 14
        color: tile.decoration === ServerTileStyle.Selected ? Qt.rgba(0.23, 0.51, 0.96, 0.12) : Theme.card
        border.width: tile.decoration === ServerTileStyle.Selected ? 1.5 : 1
        border.color: tile.decoration === ServerTileStyle.Selected ? Qt.rgba(0.23, 0.51, 0.96, 0.5) : Theme.border
        Behavior on color { enabled: tile.ready; ColorAnimation { duration: 250 } }
        Behavior on border.color { enabled: tile.ready; ColorAnimation { duration: 250 } }

        // The favourite's gold left edge.
        Rectangle {
            objectName: "serverTileGoldEdge"
            width: 3
            height: parent.height
            color: tile.gold
            opacity: tile.decoration === ServerTileStyle.Favorite ? 1 : 0
            Behavior on opacity { enabled: tile.ready; NumberAnimation { duration: 250 } }
        }

        MouseArea {
            anchors.fill: parent
            onClicked: tile.select()
        }
    }

    // Focus ring.
    Rectangle {
        anchors.fill: card
        anchors.margins: -2
        radius: 16
        color: "transparent"
        border.width: 2
        border.color: Theme.accent
        visible: tile.activeFocus
    }

    Row {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 14
        anchors.rightMargin: 12
        spacing: 12

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 46
            height: 46
            radius: 23
            color: Qt.rgba(Theme.border.r, Theme.border.g, Theme.border.b, 0.5)
            Text {
                anchors.centerIn: parent
                text: tile.server.flagEmoji
                font.pixelSize: 26
                Accessible.ignored: true
            }
        }

        Column {
            id: texts
            anchors.verticalCenter: parent.verticalCenter
            width: content.width - 46 - star.width - status.width - 3 * content.spacing
            spacing: 3

            Text {
                objectName: "serverTileName"
                width: parent.width
                text: tile.server.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: tile.isSelected ? Theme.accent : Theme.textPrimary
            }
            Text {
                width: parent.width
                text: tile.server.country
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: Theme.textSecondary
            }
            Flow {
                objectName: "serverTileChips"
                width: parent.width
                spacing: 4
                visible: tile.server.protocols.length > 0
                Repeater {
                    model: tile.server.protocols
                    delegate: Rectangle {
                        id: chipBox
                        required property string modelData
                        readonly property color tint: {
                            const c = ServerTileStyle.chipColor(modelData)
                            return c === undefined ? Theme.textSecondary : c
                        }
                        objectName: "serverTileChip"
                        width: chipText.implicitWidth + 10
                        height: chipText.implicitHeight + 4
                        radius: 6
                        color: Qt.rgba(tint.r, tint.g, tint.b, 0.15)
                        border.width: 1
                        border.color: Qt.rgba(tint.r, tint.g, tint.b, 0.35)
                        Text {
                            id: chipText
                            anchors.centerIn: parent
                            text: ServerTileStyle.chipLabel(parent.modelData)
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily
                            font.pixelSize: 9
                            font.weight: Font.DemiBold
                            font.letterSpacing: 0.3
                            color: chipBox.tint
                        }
                    }
                }
            }
            // The load bar and its figure.
            Row {
                id: loadRow
                spacing: 6
                readonly property color tint: ServerTileStyle.loadColor(tile.load)
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(80, texts.width - 40)
                    height: 3
                    radius: 3
                    color: Theme.border
                    Rectangle {
                        width: parent.width * ServerTileStyle.loadFraction(tile.load)
                        height: parent.height
                        radius: 3
                        color: loadRow.tint
                    }
                }
                Text {
                    objectName: "serverTileLoad"
                    text: ServerTileStyle.loadText(tile.load)
                    font.family: Theme.fontFamily
                    font.pixelSize: 10
                    font.weight: Font.Medium
                    color: loadRow.tint
                }
            }
        }

        // The favourite star, in its own padded touch target.
        Item {
            id: star
            objectName: "serverTileStar"
            anchors.verticalCenter: parent.verticalCenter
            width: 34
            height: 34
            activeFocusOnTab: true
            Accessible.role: Accessible.CheckBox
            Accessible.checkable: true
            Accessible.checked: tile.isFavorite
            Accessible.name: Strings.tr("favorites") + ": " + tile.server.name
            Accessible.onPressAction: star.toggle()
            Accessible.onToggleAction: star.toggle()
            Keys.onPressed: event => {
                if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                    event.accepted = true
                    star.toggle()
                }
            }
            function toggle() {
                Haptics.light()
                tile.favoriteToggled()
            }

            QorIcon {
                id: starIcon
                anchors.centerIn: parent
                name: tile.isFavorite ? "star" : "star_border"
                size: 22
                color: tile.isFavorite ? tile.gold : Theme.textSecondary
            }
            // The old icon shrinks away and the new one grows in.
            SequentialAnimation {
                id: swap
                NumberAnimation { target: starIcon; property: "scale"; to: 0.4; duration: 100 }
                NumberAnimation { target: starIcon; property: "scale"; to: 1; duration: 100 }
            }
            Connections {
                target: tile
                function onIsFavoriteChanged() { if (tile.ready) swap.restart() }
            }
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: "transparent"
                border.width: 2
                border.color: Theme.accent
                visible: star.activeFocus
            }
            MouseArea {
                anchors.fill: parent
                onClicked: star.toggle()
            }
        }

        // Latency above, connect pill or check badge below.
        Column {
            id: status
            anchors.verticalCenter: parent.verticalCenter
            width: 64
            spacing: 6

            Item {
                width: parent.width
                height: 31
                Column {
                    id: pingColumn
                    visible: !tile.isPinging
                    anchors.right: parent.right
                    spacing: 2
                    readonly property var ping: tile.latencyMs
                    readonly property color tint: {
                        const c = ServerTileStyle.pingColor(ping)
                        return c === undefined ? Theme.textSecondary : c
                    }
                    // Three bars, lit from the left; plain items, no repeater, for a quick tile.
                    Row {
                        anchors.right: parent.right
                        spacing: 2
                        readonly property int lit: ServerTileStyle.litBars(pingColumn.ping)
                        Rectangle {
                            anchors.bottom: parent.bottom
                            width: 4
                            height: 6
                            radius: 2
                            color: parent.lit > 0 ? pingColumn.tint : Theme.border
                        }
                        Rectangle {
                            anchors.bottom: parent.bottom
                            width: 4
                            height: 10
                            radius: 2
                            color: parent.lit > 1 ? pingColumn.tint : Theme.border
                        }
                        Rectangle {
                            anchors.bottom: parent.bottom
                            width: 4
                            height: 14
                            radius: 2
                            color: parent.lit > 2 ? pingColumn.tint : Theme.border
                        }
                    }
                    Text {
                        objectName: "serverTilePing"
                        anchors.right: parent.right
                        text: ServerTileStyle.pingText(pingColumn.ping)
                        font.family: Theme.fontFamily
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                        color: pingColumn.tint
                    }
                }
                // Made only while a measurement runs: most tiles never need it.
                Loader {
                    anchors.right: parent.right
                    active: tile.isPinging
                    sourceComponent: Column {
                        objectName: "serverTilePingShimmer"
                        spacing: 3
                        ShimmerPlaceholder { anchors.right: parent.right; width: 32; height: 14; radius: 4 }
                        ShimmerPlaceholder { anchors.right: parent.right; width: 28; height: 11; radius: 4 }
                    }
                }
            }

            Item {
                width: parent.width
                height: 24
                Rectangle {
                    objectName: "serverTileBadge"
                    visible: tile.isSelected
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: 22
                    height: 22
                    radius: 11
                    color: Theme.accent
                    scale: 0.5 + 0.5 * tile.selectValue
                    QorIcon { anchors.centerIn: parent; name: "check"; size: 14; color: "white" }
                }
                Rectangle {
                    id: pill
                    objectName: "serverTileConnect"
                    visible: !tile.isSelected
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: pillText.implicitWidth + 16
                    height: 24
                    radius: 8
                    color: Qt.rgba(0.23, 0.51, 0.96, 0.15)
                    border.width: pill.activeFocus ? 2 : 1
                    border.color: pill.activeFocus ? Theme.accent : Qt.rgba(0.23, 0.51, 0.96, 0.4)
                    activeFocusOnTab: true
                    Accessible.role: Accessible.Button
                    Accessible.name: Strings.tr("connectButton") + ": " + tile.server.name
                    Accessible.onPressAction: tile.select()
                    Keys.onPressed: event => {
                        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                            event.accepted = true
                            tile.select()
                        }
                    }
                    Text {
                        id: pillText
                        anchors.centerIn: parent
                        text: Strings.tr("connectButton")
                        font.family: Theme.fontFamily
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                        color: Theme.accent
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: tile.select()
                    }
                }
            }
        }
    }
}
