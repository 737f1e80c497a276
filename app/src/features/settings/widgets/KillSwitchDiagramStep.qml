import QtQuick
import Qorvane.App

// One step of the kill-switch diagram: a tinted circle with an icon, a title in the step's colour
// and a detail line; `last` hides the connector below it.
Column {
    id: root
    property string iconName
    property string title
    property string detail
    property color tint
    property bool last: false

    width: parent ? parent.width : 320
    Accessible.role: Accessible.StaticText
    Accessible.name: title + ". " + detail

    Row {
        width: root.width
        spacing: 14
        Rectangle {
            width: 40
            height: 40
            radius: 20
            color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.15)
            QorIcon {
                anchors.centerIn: parent
                name: root.iconName
                size: 20
                color: root.tint
            }
        }
        Column {
            width: root.width - 54
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Text {
                objectName: "stepTitle"
                width: parent.width
                text: root.title
                font.family: Theme.fontFamily
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: root.tint
                wrapMode: Text.WordWrap
                textFormat: Text.PlainText
            }
            Text {
                width: parent.width
                text: root.detail
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: Theme.textSecondary
                wrapMode: Text.WordWrap
                textFormat: Text.PlainText
            }
        }
    }
    Item {
        visible: !root.last
        width: 40
        height: 18
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 2
            height: parent.height
            radius: 1
            color: Theme.border
        }
    }
}
