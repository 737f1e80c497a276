import QtQuick
import QtQuick.Controls.Basic
import Qorvane.App

// The back arrow of the sign-in family (48 px touch target).
AbstractButton {
    id: root

    implicitWidth: 48
    implicitHeight: 48
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: "Volver"
    Accessible.onPressAction: if (root.enabled) root.clicked()
    Keys.onReturnPressed: root.clicked()

    background: Rectangle {
        radius: 24
        color: root.hovered ? Qt.rgba(1, 1, 1, 0.08) : "transparent"
        border.color: AuthPalette.accent
        border.width: root.visualFocus ? 1.5 : 0
    }
    contentItem: Item {
        AuthIcon {
            anchors.centerIn: parent
            name: "arrowBack"
            size: 22
            color: "white"
        }
    }
    HoverHandler { cursorShape: Qt.PointingHandCursor }
}
