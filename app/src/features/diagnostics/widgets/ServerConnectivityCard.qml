import QtQuick
import QtQuick.Controls.Basic
import Qorvane.App

// A server's port results: a header that folds the card, then a row per port.
GlassCard {
    id: root
    property var server
    property bool expanded: true
    readonly property color stateColor: server && server.allOpen ? "#00E676" : "#FF9800"
    width: parent ? parent.width : 360

    Column {
        width: parent.width
        spacing: 8
        AbstractButton {
            id: header
            width: parent.width
            height: 36
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: (root.server ? root.server.name : "") + (root.expanded ? ", plegar" : ", desplegar")
            Keys.onReturnPressed: clicked()
            onClicked: root.expanded = !root.expanded
            background: Rectangle {
                radius: 8
                color: "transparent"
                border.width: header.visualFocus ? 1.5 : 0
                border.color: Theme.current.primaryText
            }
            contentItem: Item {
                Row {
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 10
                    QorIcon { name: "dns"; size: 20; color: root.stateColor; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.server ? root.server.name : ""
                        font.family: Theme.fontFamily
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                        color: Theme.current.primaryText
                    }
                }
                Row {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    Rectangle { width: 8; height: 8; radius: 4; color: root.stateColor; anchors.verticalCenter: parent.verticalCenter }
                    QorIcon {
                        name: root.expanded ? "expand_less" : "expand_more"
                        size: 22
                        color: Theme.current.secondaryText
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }
        }
        Repeater {
            model: root.expanded && root.server ? root.server.ports : []
            delegate: Item {
                id: portRow
                required property var modelData
                width: parent ? parent.width : 300
                height: 32
                Accessible.role: Accessible.StaticText
                Accessible.name: modelData.label + " :" + modelData.port + " " + latency.text
                QorIcon {
                    id: portMark
                    size: 18
                    name: !portRow.modelData.tested ? "help_outline" : portRow.modelData.open ? "check_circle_outline" : "highlight_off"
                    color: !portRow.modelData.tested ? Theme.current.secondaryText : portRow.modelData.open ? "#00E676" : "#FF4444"
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    id: portLabel
                    anchors.left: portMark.right
                    anchors.leftMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    text: portRow.modelData.label
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    color: Theme.current.primaryText
                }
                Rectangle {
                    anchors.left: portLabel.right
                    anchors.leftMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    width: chip.implicitWidth + 12
                    height: 20
                    radius: 6
                    color: Theme.current.chipBackground
                    Text {
                        id: chip
                        anchors.centerIn: parent
                        text: ":" + portRow.modelData.port
                        font.family: "monospace"
                        font.pixelSize: 11
                        color: Theme.current.secondaryText
                    }
                }
                Text {
                    id: latency
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: !portRow.modelData.tested ? "Sin probar" : portRow.modelData.open ? portRow.modelData.latency + "ms" : "Blocked"
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: !portRow.modelData.tested ? Theme.current.secondaryText : portRow.modelData.open ? "#00E676" : "#FF4444"
                }
            }
        }
    }
}
