import QtQuick
import Qorvane.App

// A tinted explanation box: an icon and a short text.
Rectangle {
    id: root
    property string iconName: "info"
    property color tint: Theme.accent
    property string text

    width: parent ? parent.width : 360
    height: Math.max(48, label.implicitHeight + 28)
    radius: 12
    color: Qt.rgba(tint.r, tint.g, tint.b, 0.10)
    border.width: 1
    border.color: Qt.rgba(tint.r, tint.g, tint.b, 0.30)
    Accessible.role: Accessible.StaticText
    Accessible.name: root.text

    QorIcon {
        id: icon
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        name: root.iconName
        size: 20
        color: root.tint
    }
    Text {
        id: label
        objectName: "infoText"
        anchors.left: icon.right
        anchors.leftMargin: 12
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        text: root.text
        wrapMode: Text.WordWrap
        font.family: Theme.fontFamily
        font.pixelSize: 13
        lineHeight: 1.3
        color: Theme.textPrimary
        textFormat: Text.PlainText
    }
}
