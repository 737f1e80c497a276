import QtQuick
import Qorvane.App

// A compact text button of the error banner, in its red.
Item {
    id: root

    property string text
    property int weight: 600
    signal clicked()

    implicitWidth: label.implicitWidth + 16
    implicitHeight: Math.max(32, label.implicitHeight + 12)
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: root.text
    Accessible.focusable: true
    Accessible.onPressAction: root.clicked()
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            event.accepted = true
            root.clicked()
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: area.pressed ? Qt.rgba(1, 0x44 / 255, 0x44 / 255, 0.15) : "transparent"
        border.width: root.activeFocus ? 1 : 0
        border.color: "#FF4444"
    }
    Text {
        id: label
        anchors.centerIn: parent
        text: root.text
        font.pixelSize: 12
        font.weight: root.weight
        color: "#FF4444"
    }
    MouseArea {
        id: area
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
