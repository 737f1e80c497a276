import QtQuick
import QtQuick.Controls.Basic
import Qorvane.App

// A full-width button with an icon: while `busy` its icon turns and taps do nothing.
AbstractButton {
    id: root
    property string iconName: "play_arrow"
    property bool busy: false
    property color accent: Theme.accent
    property bool outlined: false

    implicitWidth: parent ? parent.width : 320
    implicitHeight: 52
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: if (root.enabled && !root.busy) root.clicked()
    Keys.onReturnPressed: if (!root.busy) root.clicked()
    Keys.onEnterPressed: if (!root.busy) root.clicked()

    background: Rectangle {
        radius: 14
        color: root.outlined ? "transparent"
                             : (!root.enabled || root.busy) ? Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.55)
                                                            : root.down ? Qt.darker(root.accent, 1.15) : root.accent
        border.width: root.outlined ? 1.5 : (root.visualFocus ? 2 : 0)
        border.color: root.outlined ? root.accent : Theme.current.primaryText
    }
    contentItem: Item {
        implicitHeight: 24
        Row {
            anchors.centerIn: parent
            spacing: 10
            QorIcon {
                visible: !root.busy
                name: root.iconName
                size: 20
                color: root.outlined ? root.accent : "white"
                anchors.verticalCenter: parent.verticalCenter
            }
            DiagSpinner {
                visible: root.busy
                spinning: root.busy
                size: 20
                color: root.outlined ? root.accent : "white"
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                text: root.text
                font.family: Theme.fontFamily
                font.pixelSize: 16
                font.weight: Font.DemiBold
                color: root.outlined ? root.accent : "white"
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}
