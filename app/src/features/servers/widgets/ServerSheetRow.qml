import QtQuick
import Qorvane.App

// One server of the server sheet: flag, name over country, latency, load bar, star and, when it
// is the connection's server, a check. The whole card picks the server; the 44 px star square
// only stars it. Both are Tab stops (Space/Enter presses them).
Item {
    id: row

    required property int index
    required property string serverId
    required property string name
    required property string country
    required property string flagEmoji
    required property real meanLoad
    required property var latency
    required property bool isFavorite
    required property bool isSelected

    signal picked()
    signal starred(bool wanted)

    readonly property color blue: "#3B82F6"

    objectName: "serverRow_" + serverId
    width: ListView.view ? ListView.view.width : 360
    height: 64
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: name + ", " + country + ", " + ServerLatency.text(latency)
    Accessible.focusable: true
    Accessible.onPressAction: row.picked()
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            event.accepted = true
            row.picked()
        }
    }
    // A row reached by Tab comes into sight.
    onActiveFocusChanged: if (activeFocus && ListView.view) ListView.view.positionViewAtIndex(index, ListView.Contain)

    Rectangle {
        id: card
        x: 16
        y: 3
        width: parent.width - 32
        height: parent.height - 6
        radius: 12
        color: row.isSelected ? Qt.rgba(0.231, 0.510, 0.965, 0.10) : Theme.card
        border.width: row.isSelected ? 1.5 : 1
        border.color: row.isSelected ? Qt.rgba(0.231, 0.510, 0.965, 0.40) : Theme.border
        Behavior on color { ColorAnimation { duration: 200 } }
        Behavior on border.color { ColorAnimation { duration: 200 } }

        MouseArea {
            objectName: "serverRowArea"
            anchors.fill: parent
            onClicked: row.picked()
        }

        Rectangle {
            id: flagCircle
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            width: 36
            height: 36
            radius: 18
            color: Qt.rgba(Theme.border.r, Theme.border.g, Theme.border.b, 0.5)
            Text {
                anchors.centerIn: parent
                text: row.flagEmoji
                font.pixelSize: 20
                Accessible.ignored: true
            }
        }
        Column {
            anchors.left: flagCircle.right
            anchors.leftMargin: 10
            anchors.right: latencyText.left
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Text {
                width: parent.width
                text: row.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.family: Theme.fontFamily
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: row.isSelected ? row.blue : Theme.textPrimary
            }
            Text {
                width: parent.width
                text: row.country
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.family: Theme.fontFamily
                font.pixelSize: 11
                color: Theme.textSecondary
            }
        }
        Text {
            id: latencyText
            objectName: "serverRowLatency"
            anchors.right: load.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            width: 42
            horizontalAlignment: Text.AlignRight
            text: ServerLatency.text(row.latency)
            font.family: Theme.fontFamily
            font.pixelSize: 11
            font.weight: Font.DemiBold
            color: ServerLatency.color(row.latency, Theme.textSecondary)
        }
        ServerLoadIndicator {
            id: load
            anchors.right: star.left
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            load: row.meanLoad
        }
        Item {
            id: star
            objectName: "serverRowStar"
            anchors.right: check.visible ? check.left : parent.right
            anchors.rightMargin: check.visible ? 4 : 6
            anchors.verticalCenter: parent.verticalCenter
            width: 44
            height: 44
            activeFocusOnTab: true
            Accessible.role: Accessible.Button
            Accessible.name: row.isFavorite ? "Quitar de favoritos" : "Agregar a favoritos"
            Accessible.focusable: true
            Accessible.onPressAction: row.starred(!row.isFavorite)
            Keys.onPressed: event => {
                if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                    event.accepted = true
                    row.starred(!row.isFavorite)
                }
            }
            onActiveFocusChanged: if (activeFocus && row.ListView.view) row.ListView.view.positionViewAtIndex(row.index, ListView.Contain)

            // Over the card's own area: a tap here stars and never picks.
            MouseArea {
                anchors.fill: parent
                onClicked: row.starred(!row.isFavorite)
            }
            QorIcon {
                id: starIcon
                anchors.centerIn: parent
                name: row.isFavorite ? "star" : "star_border"
                size: 20
                color: row.isFavorite ? "#FFD700" : Theme.textSecondary
            }
            // The new star scales in.
            Connections {
                target: row
                function onIsFavoriteChanged() { grow.restart() }
            }
            NumberAnimation {
                id: grow
                target: starIcon
                property: "scale"
                from: 0.5
                to: 1
                duration: 200
                easing.type: Easing.OutBack
            }
            Rectangle {
                anchors.fill: parent
                anchors.margins: 4
                visible: star.activeFocus
                color: "transparent"
                radius: 8
                border.width: 2
                border.color: Theme.accent
            }
        }
        Rectangle {
            id: check
            visible: row.isSelected
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            width: 18
            height: 18
            radius: 9
            color: row.blue
            QorIcon {
                anchors.centerIn: parent
                name: "check"
                size: 12
                color: "white"
            }
        }
    }

    Rectangle {
        anchors.fill: card
        anchors.margins: -2
        visible: row.activeFocus
        color: "transparent"
        radius: 14
        border.width: 2
        border.color: Theme.accent
    }
}
