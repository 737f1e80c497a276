import QtQuick
import QtQuick.Controls.Basic
import Qorvane.App

// A round icon button with a name for screen readers and a tooltip on hover.
AbstractButton {
    id: button
    property string iconName
    property string label
    property color iconColor: Theme.current.primaryText
    property int iconSize: 24

    implicitWidth: 48
    implicitHeight: 48
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: button.label
    Accessible.onPressAction: if (button.enabled) button.clicked()
    Keys.onReturnPressed: if (button.enabled) button.clicked()
    Keys.onEnterPressed: if (button.enabled) button.clicked()

    background: Rectangle {
        radius: width / 2
        color: button.hovered || button.pressed ? Qt.rgba(0.5, 0.5, 0.5, 0.15) : "transparent"
        border.color: Theme.current.primaryText
        border.width: button.visualFocus ? 1.5 : 0
    }
    contentItem: Item {
        QorIcon {
            anchors.centerIn: parent
            name: button.iconName
            size: button.iconSize
            color: button.enabled ? button.iconColor : Theme.current.secondaryText
        }
    }
    QorToolTip {
        visible: button.hovered && button.label.length > 0
        text: button.label
    }
    HoverHandler { cursorShape: Qt.PointingHandCursor }
}
