import QtQuick
import Qorvane.App

// A card-like row that does one thing when activated (tap, Space, Enter or the screen reader).
Rectangle {
    id: root
    property string iconName
    property string title
    property string subtitle
    property string trailingIcon
    property color tint: Theme.accent
    signal activated()

    width: parent ? parent.width : 360
    height: Math.max(56, texts.implicitHeight + 24)
    radius: 12
    color: Theme.card
    border.width: activeFocus ? 2 : 1
    border.color: activeFocus ? Theme.accent : Theme.border
    activeFocusOnTab: visible
    Accessible.role: Accessible.Button
    Accessible.name: root.subtitle.length > 0 ? root.title + ": " + root.subtitle : root.title
    Accessible.onPressAction: root.activated()
    Keys.onSpacePressed: root.activated()
    Keys.onReturnPressed: root.activated()
    Keys.onEnterPressed: root.activated()
    TapHandler { onTapped: root.activated() }
    HoverHandler { cursorShape: Qt.PointingHandCursor }

    QorIcon {
        id: icon
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        name: root.iconName
        size: 22
        color: root.tint
    }
    Column {
        id: texts
        anchors.left: icon.right
        anchors.leftMargin: 14
        anchors.right: trailing.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Text {
            width: parent.width
            text: root.title
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: 15
            font.weight: Font.Medium
            color: Theme.textPrimary
            textFormat: Text.PlainText
        }
        Text {
            objectName: "rowSubtitle"
            visible: root.subtitle.length > 0
            width: parent.width
            text: root.subtitle
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.textSecondary
            textFormat: Text.PlainText
        }
    }
    QorIcon {
        id: trailing
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        visible: root.trailingIcon.length > 0
        name: root.trailingIcon
        size: 22
        color: root.tint
    }
}
