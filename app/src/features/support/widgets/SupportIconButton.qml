import QtQuick
import QtQuick.Controls.Basic
import Qorvane.App

// A round icon button for the support pages' bars, named for screen readers and shown as a tooltip.
AbstractButton {
    id: button
    property string iconName
    property string label
    property color iconColor: Theme.current.primaryText

    implicitWidth: 44
    implicitHeight: 44
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: button.label
    Accessible.onPressAction: if (button.enabled) button.clicked()
    Keys.onReturnPressed: button.clicked()
    Keys.onEnterPressed: button.clicked()
    ToolTip.visible: button.hovered && button.label.length > 0
    ToolTip.text: button.label
    ToolTip.delay: 600

    background: Rectangle {
        radius: width / 2
        color: button.hovered || button.down ? Qt.rgba(0.5, 0.5, 0.5, 0.15) : "transparent"
        border.color: Theme.current.primary
        border.width: button.visualFocus ? 2 : 0
    }
    contentItem: Item {
        QorIcon {
            anchors.centerIn: parent
            name: button.iconName
            size: 24
            color: button.enabled ? button.iconColor : Theme.current.secondaryText
        }
    }
    HoverHandler { cursorShape: Qt.PointingHandCursor }
}
