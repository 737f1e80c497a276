import QtQuick
import Qorvane.App

// One row of the account menu: an icon in a tinted square, title, one-line subtitle and a
// chevron. A row that is not available shows why in its subtitle and does nothing.
TapScale {
    id: tile
    property string iconName
    property string title
    property string subtitle
    // A destructive row: red accent and title.
    property bool danger: false
    property color accent: danger ? "#FF4444" : "#3B82F6"
    property bool available: true

    width: parent ? parent.width : 300
    implicitHeight: 64
    enabled: available
    accessibleName: title
    Accessible.description: subtitle

    Item {
        width: tile.width
        height: tile.implicitHeight
        opacity: tile.available ? 1 : 0.55
        Rectangle {
            id: square
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            width: 36
            height: 36
            radius: 10
            color: Qt.rgba(tile.accent.r, tile.accent.g, tile.accent.b, 0.15)
            QorIcon {
                anchors.centerIn: parent
                name: tile.iconName
                size: 20
                color: tile.accent
            }
        }
        Column {
            anchors.left: square.right
            anchors.leftMargin: 12
            anchors.right: chevron.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Text {
                width: parent.width
                text: tile.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: 15
                font.weight: Font.Medium
                color: tile.danger ? tile.accent : Theme.current.primaryText
            }
            Text {
                width: parent.width
                text: tile.subtitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: Theme.current.secondaryText
            }
        }
        QorIcon {
            id: chevron
            visible: tile.available
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron_right"
            size: 22
            color: Theme.current.secondaryText
        }
        Rectangle {
            anchors.fill: parent
            anchors.margins: 2
            radius: 12
            color: "transparent"
            border.width: tile.activeFocus ? 2 : 0
            border.color: "#3B82F6"
        }
    }
}
