import QtQuick
import Qorvane.App

// The top of the servers list: the "best for you" card and a row of small cards (fastest, lowest
// load, closest), all picked in C++ (RecommendedModel) from the servers the list shows. A tap on
// any card hands its server's id to `serverSelected`. Nothing at all when the list is empty.
Column {
    id: section

    required property RecommendedModel picks
    signal serverSelected(string serverId, string name)

    readonly property var best: picks.best
    visible: picks.hasBest
    height: visible ? implicitHeight : 0
    spacing: 12

    // The best card: one button.
    Rectangle {
        id: bestCard
        objectName: "recommendedBest"
        width: section.width
        height: bestColumn.implicitHeight + 28
        radius: 16
        color: Theme.card
        border.width: bestCard.activeFocus ? 2.5 : 1.5
        border.color: bestCard.activeFocus ? Theme.accent : Qt.rgba(0.23, 0.51, 0.96, 0.4)
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: section.best ? Strings.tr("bestForYou") + ": " + section.best.name + ". " + Strings.tr("connectButton") : ""
        Accessible.onPressAction: bestCard.choose()
        Keys.onPressed: event => {
            if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                event.accepted = true
                bestCard.choose()
            }
        }
        function choose() {
            if (section.best)
                section.serverSelected(section.best.id, section.best.name)
        }

        Column {
            id: bestColumn
            x: 14
            y: 14
            width: parent.width - 28
            spacing: 12
            Row {
                spacing: 6
                QorIcon { name: "star"; size: 16; color: Theme.accent }
                Text {
                    text: Strings.tr("bestForYou")
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    font.bold: true
                    color: Theme.accent
                }
            }
            Row {
                spacing: 12
                Rectangle {
                    width: 44
                    height: 44
                    radius: 22
                    color: Theme.surface
                    Text {
                        anchors.centerIn: parent
                        text: section.best ? section.best.flagEmoji : ""
                        font.pixelSize: 24
                    }
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: bestColumn.width - 56
                    spacing: 2
                    Text {
                        objectName: "recommendedBestName"
                        width: parent.width
                        text: section.best ? section.best.name : ""
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.family: Theme.fontFamily
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                        color: Theme.textPrimary
                    }
                    Text {
                        objectName: "recommendedBestSubtitle"
                        text: section.best ? section.picks.subtitleOf(section.best, Strings.tr("lowLoad")) : ""
                        font.family: Theme.fontFamily
                        font.pixelSize: 12
                        color: Theme.textSecondary
                    }
                }
            }
            Rectangle {
                width: parent.width
                height: 40
                radius: 10
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: "#3B82F6" }
                    GradientStop { position: 1; color: "#2563EB" }
                }
                Text {
                    anchors.centerIn: parent
                    text: Strings.tr("connectButton")
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    color: "white"
                }
            }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: bestCard.choose()
        }
    }

    Row {
        visible: section.picks.count > 0
        spacing: 6
        QorIcon { name: "auto_awesome"; size: 14; color: Theme.accent }
        Text {
            text: Strings.tr("recommended")
            font.family: Theme.fontFamily
            font.pixelSize: 12
            font.bold: true
            font.letterSpacing: 0.5
            color: Theme.accent
        }
    }

    ListView {
        id: cards
        objectName: "recommendedCards"
        visible: section.picks.count > 0
        width: section.width
        height: 108
        orientation: ListView.Horizontal
        spacing: 10
        clip: true
        model: section.picks
        keyNavigationEnabled: false
        // Qt 6.4's qmllint cannot see ids through a delegate.
        // qmllint disable unqualified
        delegate: Rectangle {
            id: small
            required property string serverId
            required property string name
            required property string flagEmoji
            required property string labelKey
            required property string emoji
            required property var pingMs
            required property real meanLoad
            required property var latencyColor
            required property color loadColor
            objectName: "recommendedCard:" + labelKey
            width: 140
            height: 108
            radius: 14
            color: Theme.card
            border.width: small.activeFocus ? 2 : 1
            border.color: small.activeFocus ? Theme.accent : Qt.rgba(0.23, 0.51, 0.96, 0.3)
            activeFocusOnTab: true
            Accessible.role: Accessible.Button
            Accessible.name: Strings.tr(labelKey) + ": " + name
            Accessible.onPressAction: section.serverSelected(serverId, name)
            Keys.onPressed: event => {
                if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                    event.accepted = true
                    section.serverSelected(small.serverId, small.name)
                }
            }
            onActiveFocusChanged: if (activeFocus) cards.positionViewAtIndex(index, ListView.Contain)
            required property int index

            Column {
                x: 10
                y: 10
                width: parent.width - 20
                spacing: 8
                Row {
                    spacing: 4
                    Text { text: small.emoji; font.pixelSize: 14 }
                    Text {
                        width: 100
                        text: Strings.tr(small.labelKey)
                        elide: Text.ElideRight
                        font.family: Theme.fontFamily
                        font.pixelSize: 10
                        font.weight: Font.DemiBold
                        color: Theme.accent
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                Row {
                    spacing: 6
                    Rectangle {
                        width: 34
                        height: 34
                        radius: 17
                        color: Theme.card
                        border.width: 1
                        border.color: Theme.border
                        Text { anchors.centerIn: parent; text: small.flagEmoji; font.pixelSize: 18 }
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 80
                        text: small.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.family: Theme.fontFamily
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        color: Theme.textPrimary
                    }
                }
            }
            Item {
                x: 10
                width: parent.width - 20
                height: 16
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 10
                Text {
                    text: small.pingMs === undefined ? "--" : small.pingMs + "ms"
                    font.family: Theme.fontFamily
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    color: small.latencyColor === undefined ? Theme.textSecondary : small.latencyColor
                }
                Text {
                    anchors.right: parent.right
                    text: Math.trunc(small.meanLoad) + "%"
                    font.family: Theme.fontFamily
                    font.pixelSize: 11
                    font.weight: Font.Medium
                    color: small.loadColor
                }
            }
            MouseArea {
                anchors.fill: parent
                onClicked: section.serverSelected(small.serverId, small.name)
            }
        }
    // qmllint enable unqualified
    }
}
