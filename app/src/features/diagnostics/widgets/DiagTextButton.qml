import QtQuick
import QtQuick.Controls.Basic
import Qorvane.App

// A text button with a leading icon, in the accent colour.
AbstractButton {
    id: root
    property string iconName
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: 36
    leftPadding: 10
    rightPadding: 10
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: if (root.enabled) root.clicked()
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()
    background: Rectangle {
        radius: 10
        color: root.down || root.hovered ? Qt.rgba(0.23, 0.51, 0.96, 0.12) : "transparent"
        border.width: root.visualFocus ? 1.5 : 0
        border.color: Theme.accent
    }
    contentItem: Row {
        spacing: 6
        QorIcon { name: root.iconName; size: 18; color: Theme.accent; anchors.verticalCenter: parent.verticalCenter }
        Text { text: root.text; font.family: Theme.fontFamily; font.pixelSize: 14; font.weight: Font.Medium; color: Theme.accent; anchors.verticalCenter: parent.verticalCenter }
    }
}
