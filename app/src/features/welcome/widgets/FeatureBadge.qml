import QtQuick
import QtQuick.Controls.Basic

// A welcome-page pill: a small icon and a label in blue.
Rectangle {
    id: root

    property string iconName
    property string label
    readonly property color tint: Qt.rgba(0x3B / 255, 0x82 / 255, 0xF6 / 255, 0.9)

    implicitWidth: row.implicitWidth + 24
    implicitHeight: row.implicitHeight + 14
    radius: 20
    color: Qt.rgba(0x3B / 255, 0x82 / 255, 0xF6 / 255, 0.12)
    border.color: Qt.rgba(0x3B / 255, 0x82 / 255, 0xF6 / 255, 0.15)
    border.width: 0.5
    Accessible.role: Accessible.StaticText
    Accessible.name: label

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 5
        AuthIcon {
            name: root.iconName
            size: 14
            strokeWidth: 2.2
            color: root.tint
            anchors.verticalCenter: parent.verticalCenter
        }
        Label {
            text: root.label
            color: root.tint
            font.pixelSize: 12
            font.weight: Font.DemiBold
            font.letterSpacing: 0.1
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
