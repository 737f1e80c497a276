import QtQuick
import Qorvane.App

// The purple notice under the streaming capsule while the mode is on; its close button turns the
// mode off (and puts back the earlier server, protocol and kill switch). Only the close target
// reacts. Height 0 while the mode is off.
Item {
    id: root

    readonly property bool on: StreamingMode.isEnabled
    readonly property color purple: "#8B5CF6"

    objectName: "streamingModeBanner"
    implicitHeight: on ? card.height + 8 : 0
    clip: true
    opacity: on ? 1 : 0
    visible: opacity > 0
    Behavior on implicitHeight { NumberAnimation { duration: 300; easing.type: Easing.InOutQuad } }
    Behavior on opacity { NumberAnimation { duration: 300; easing.type: Easing.InOutQuad } }

    Rectangle {
        id: card
        y: 8
        width: root.width
        height: Math.max(text.implicitHeight, 32) + 20
        radius: 12
        color: Qt.rgba(0x8B / 255, 0x5C / 255, 0xF6 / 255, 0.10)
        border.width: 1
        border.color: Qt.rgba(0x8B / 255, 0x5C / 255, 0xF6 / 255, 0.25)

        Row {
            anchors.fill: parent
            anchors.leftMargin: 14
            anchors.rightMargin: 14 - 8
            spacing: 8
            QorIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "movie"
                size: 16
                color: root.purple
            }
            Text {
                id: text
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 16 - close.width - 16
                text: "Modo streaming activo · Optimizado para video"
                font.pixelSize: 12
                font.weight: 600
                color: root.purple
                wrapMode: Text.Wrap
            }
            Item {
                id: close
                objectName: "streamingModeClose"
                anchors.verticalCenter: parent.verticalCenter
                width: 32
                height: 32
                activeFocusOnTab: root.on
                Accessible.role: Accessible.Button
                Accessible.name: "Cerrar modo streaming"
                Accessible.focusable: true
                Accessible.onPressAction: close.fire()
                Keys.onPressed: event => {
                    if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                        event.accepted = true
                        close.fire()
                    }
                }
                function fire() {
                    Haptics.selection()
                    StreamingMode.disableMode()
                }
                QorIcon {
                    anchors.centerIn: parent
                    name: "close"
                    size: 16
                    color: Qt.rgba(0x8B / 255, 0x5C / 255, 0xF6 / 255, 0.7)
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 6
                    visible: close.activeFocus
                    color: "transparent"
                    border.width: 1
                    border.color: root.purple
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: close.fire()
                }
            }
        }
    }
}
