import QtQuick
import QtQuick.Controls.Basic

// A quiet text action of the onboarding ("Mas tarde", "Omitir", "Ir al dashboard").
AbstractButton {
    id: root

    property string label
    property color textColor: "#AAAAAC"
    property int pixelSize: 14

    focusPolicy: Qt.StrongFocus
    implicitHeight: 40
    implicitWidth: contentItem.implicitWidth + 24
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: if (root.enabled) root.clicked()
    Keys.onReturnPressed: if (root.enabled) root.clicked()
    Keys.onEnterPressed: if (root.enabled) root.clicked()

    background: Rectangle {
        radius: 8
        color: root.hovered || root.down ? Qt.rgba(1, 1, 1, 0.06) : "transparent"
        border.color: "#6C63FF"
        border.width: root.visualFocus ? 2 : 0
    }
    contentItem: Label {
        text: root.label
        textFormat: Text.PlainText
        color: root.textColor
        font.pixelSize: root.pixelSize
        font.weight: Font.Medium
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    HoverHandler { cursorShape: Qt.PointingHandCursor }
}
