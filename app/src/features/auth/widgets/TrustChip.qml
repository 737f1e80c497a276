import QtQuick
import QtQuick.Controls.Basic

// A small pill of the quick sign-up: an emoji and a label.
Rectangle {
    id: root

    property string emoji
    property string label

    implicitWidth: row.implicitWidth + 20
    implicitHeight: row.implicitHeight + 12
    radius: 20
    color: Qt.rgba(0x45 / 255, 0x45 / 255, 0x60 / 255, 0.4)
    Accessible.role: Accessible.StaticText
    Accessible.name: label

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 4
        Text {
            text: root.emoji
            font.pixelSize: 12
            anchors.verticalCenter: parent.verticalCenter
            Accessible.ignored: true
        }
        Label {
            text: root.label
            color: "#AAAAAC"
            font.pixelSize: 11
            font.weight: Font.Medium
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
