import QtQuick
import Qorvane.App

// The recommended server at the top of the server sheet: flag, name with the "Recommended" chip,
// the reason, latency over the load bar and, when it is the connection's server, a check. The
// whole card picks it (Tab stop; Space/Enter).
Item {
    id: card

    // The sheet model's `recommended` map: serverId, name, flagEmoji, reason, latency, meanLoad,
    // selected.
    property var recommended: ({})
    signal picked()

    readonly property color blue: "#3B82F6"

    objectName: "recommendedCard"
    implicitHeight: box.height + 12
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: Strings.tr("recommended") + ": " + (recommended.name ?? "")
    Accessible.focusable: true
    Accessible.onPressAction: card.picked()
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            event.accepted = true
            card.picked()
        }
    }

    Rectangle {
        id: box
        x: 16
        y: 4
        width: parent.width - 32
        height: content.height + 24
        radius: 14
        color: Qt.rgba(0.231, 0.510, 0.965, 0.08)
        border.width: 1.5
        border.color: Qt.rgba(0.231, 0.510, 0.965, 0.35)

        MouseArea {
            anchors.fill: parent
            onClicked: card.picked()
        }

        Item {
            id: content
            x: 14
            y: 12
            width: parent.width - 28
            height: Math.max(40, texts.height, right.height)

            Rectangle {
                id: flagCircle
                anchors.verticalCenter: parent.verticalCenter
                width: 40
                height: 40
                radius: 20
                color: Theme.surface
                Text {
                    anchors.centerIn: parent
                    text: card.recommended.flagEmoji ?? ""
                    font.pixelSize: 22
                    Accessible.ignored: true
                }
            }
            Column {
                id: texts
                anchors.left: flagCircle.right
                anchors.leftMargin: 12
                anchors.right: right.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 3
                Row {
                    width: parent.width
                    spacing: 8
                    Text {
                        width: Math.min(implicitWidth, parent.width - chip.width - parent.spacing)
                        anchors.verticalCenter: parent.verticalCenter
                        text: card.recommended.name ?? ""
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        color: Theme.textPrimary
                    }
                    Rectangle {
                        id: chip
                        anchors.verticalCenter: parent.verticalCenter
                        width: chipRow.width + 12
                        height: chipRow.height + 4
                        radius: 6
                        color: Qt.rgba(0.231, 0.510, 0.965, 0.15)
                        Row {
                            id: chipRow
                            anchors.centerIn: parent
                            spacing: 3
                            Text {
                                text: "⚡"
                                font.pixelSize: 10
                                Accessible.ignored: true
                            }
                            Text {
                                text: Strings.tr("recommended")
                                font.family: Theme.fontFamily
                                font.pixelSize: 10
                                font.weight: Font.DemiBold
                                color: card.blue
                            }
                        }
                    }
                }
                Text {
                    width: parent.width
                    text: card.recommended.reason ?? ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.family: Theme.fontFamily
                    font.pixelSize: 11
                    color: Theme.textSecondary
                }
            }
            Row {
                id: right
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    Text {
                        objectName: "recommendedLatency"
                        anchors.right: parent.right
                        text: ServerLatency.text(card.recommended.latency)
                        font.family: Theme.fontFamily
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        color: ServerLatency.color(card.recommended.latency, Theme.textSecondary)
                    }
                    ServerLoadIndicator {
                        load: card.recommended.meanLoad ?? 0
                    }
                }
                Rectangle {
                    visible: card.recommended.selected === true
                    anchors.verticalCenter: parent.verticalCenter
                    width: 20
                    height: 20
                    radius: 10
                    color: card.blue
                    QorIcon {
                        anchors.centerIn: parent
                        name: "check"
                        size: 14
                        color: "white"
                    }
                }
            }
        }
    }

    Rectangle {
        anchors.fill: box
        anchors.margins: -2
        visible: card.activeFocus
        color: "transparent"
        radius: 16
        border.width: 2
        border.color: Theme.accent
    }
}
