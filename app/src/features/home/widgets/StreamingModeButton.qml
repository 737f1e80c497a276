import QtQuick
import Qorvane.App

// The "Streaming" capsule of the detailed layout: toggles streaming mode. Its word never changes;
// colours, weight and a dot say whether the mode is on.
Item {
    id: root

    readonly property bool on: StreamingMode.isEnabled
    readonly property color purple: "#8B5CF6"

    objectName: "streamingModeButton"
    implicitWidth: capsule.width
    implicitHeight: capsule.height
    activeFocusOnTab: true
    Accessible.role: Accessible.CheckBox
    Accessible.checkable: true
    Accessible.checked: root.on
    Accessible.name: "Streaming " + (root.on ? "activo" : "inactivo")
    Accessible.focusable: true
    Accessible.onPressAction: root.toggle()
    Accessible.onToggleAction: root.toggle()
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            event.accepted = true
            root.toggle()
        }
    }

    function toggle() {
        Haptics.medium()
        StreamingMode.toggleMode()
    }

    Rectangle {
        id: capsule
        property real sidePadding: root.on ? 14 : 14
        width: row.implicitWidth + 2 * sidePadding
        height: row.implicitHeight + 16
        radius: 20
        color: root.on ? Qt.rgba(0x8B / 255, 0x5C / 255, 0xF6 / 255, 0.15) : Theme.card
        border.width: root.on ? 1.5 : 1
        border.color: root.on ? root.purple : Theme.border
        Behavior on color { ColorAnimation { duration: 300; easing.type: Easing.InOutQuad } }
        Behavior on border.color { ColorAnimation { duration: 300; easing.type: Easing.InOutQuad } }
        Behavior on width { NumberAnimation { duration: 300; easing.type: Easing.InOutQuad } }

        Row {
            id: row
            anchors.centerIn: parent
            spacing: 6
            QorIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "movie"
                size: 16
                color: root.on ? root.purple : Theme.textSecondary
            }
            Text {
                objectName: "streamingModeLabel"
                anchors.verticalCenter: parent.verticalCenter
                text: "Streaming"
                font.pixelSize: 13
                font.weight: root.on ? 700 : 500
                color: root.on ? root.purple : Theme.textSecondary
            }
            Item {
                visible: root.on
                width: 4 + 6
                height: 6
                anchors.verticalCenter: parent.verticalCenter
                Rectangle { x: 4; width: 6; height: 6; radius: 3; color: root.purple }
            }
        }
        Rectangle {
            anchors.fill: parent
            anchors.margins: -3
            radius: 23
            visible: root.activeFocus
            color: "transparent"
            border.width: 2
            border.color: Theme.accent
        }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.toggle()
    }
}
