import QtQuick
import QtQuick.Controls.Basic
import Qorvane.App

// A text link of the sign-in family (accent colour, underlined while hovered or focused).
AbstractButton {
    id: root

    property string label
    property color linkColor: AuthPalette.accent
    property int pixelSize: 14
    property int weight: Font.DemiBold
    property string iconName

    implicitWidth: contentItem.implicitWidth + 4
    implicitHeight: Math.max(24, contentItem.implicitHeight)
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Link
    Accessible.name: label
    Accessible.onPressAction: if (root.enabled) root.clicked()
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()

    background: Item {}
    contentItem: Item {
        implicitWidth: children[0].implicitWidth
        implicitHeight: children[0].implicitHeight
        Row {
            anchors.centerIn: parent
            spacing: 6
            AuthIcon {
                visible: root.iconName.length > 0
                name: root.iconName
                size: root.pixelSize + 2
                color: root.linkColor
                anchors.verticalCenter: parent.verticalCenter
            }
            Label {
                text: root.label
                textFormat: Text.PlainText
                color: root.linkColor
                font.pixelSize: root.pixelSize
                font.weight: root.weight
                font.underline: root.hovered || root.visualFocus
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
    HoverHandler { cursorShape: Qt.PointingHandCursor }
}
