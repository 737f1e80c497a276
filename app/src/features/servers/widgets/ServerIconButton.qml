import QtQuick
import QtQuick.Controls.Basic
import Qorvane.App

// A round icon button of the servers screens' headers and panels: named for screen readers and
// as a tooltip, a ring while it has the keyboard's focus, a light fill while hovered or pressed.
ToolButton {
    id: button

    property string iconName
    property string label
    property color iconColor: Theme.textSecondary

    implicitWidth: 48
    implicitHeight: 48
    focusPolicy: Qt.StrongFocus
    Accessible.name: label
    Accessible.onPressAction: button.clicked()
    ToolTip.visible: hovered && label !== ""
    ToolTip.text: label
    contentItem: QorIcon { name: button.iconName; size: 22; color: button.iconColor }
    background: Rectangle {
        radius: width / 2
        color: button.down || button.hovered ? Qt.rgba(0.5, 0.5, 0.5, 0.15) : "transparent"
        border.width: button.visualFocus ? 2 : 0
        border.color: Theme.accent
    }
}
