import QtQuick
import QtQuick.Templates as T
import Qorvane.App

// A round icon button for a settings page's bar or rows; its tip is also its accessible name.
T.AbstractButton {
    id: root
    property string iconName
    property string tip
    property color iconColor: Theme.textPrimary

    implicitWidth: 44
    implicitHeight: 44
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: root.tip
    Accessible.onPressAction: if (root.enabled) root.clicked()
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()
    Keys.onSpacePressed: root.clicked()

    background: Rectangle {
        radius: width / 2
        color: root.down ? Qt.rgba(0.5, 0.5, 0.5, 0.25) : root.hovered ? Qt.rgba(0.5, 0.5, 0.5, 0.12) : "transparent"
        border.width: root.visualFocus ? 1.5 : 0
        border.color: Theme.accent
    }
    contentItem: QorIcon {
        name: root.iconName
        size: 22
        color: root.enabled ? root.iconColor : Theme.textDisabled
    }
    QorToolTip {
        visible: root.hovered && root.tip.length > 0
        text: root.tip
    }
    HoverHandler { cursorShape: Qt.PointingHandCursor }
}
