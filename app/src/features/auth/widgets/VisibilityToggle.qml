import QtQuick
import QtQuick.Controls.Basic
import Qorvane.App

// The trailing eye of a password field: an open eye while the text is hidden, a struck-out eye
// while it is shown.
AbstractButton {
    id: root

    property bool revealed: false

    implicitWidth: 44
    implicitHeight: 44
    // Reached by Tab right after its field, so a keyboard user can check what was typed.
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: revealed ? "Ocultar contraseña" : "Mostrar contraseña"
    Accessible.onPressAction: if (root.enabled) root.clicked()
    Keys.onReturnPressed: root.clicked()

    contentItem: Item {
        AuthIcon {
            anchors.centerIn: parent
            name: root.revealed ? "eyeOff" : "eye"
            size: 20
            color: root.hovered ? "white" : AuthPalette.secondaryText
        }
    }
    background: Rectangle {
        radius: 22
        color: "transparent"
        border.color: AuthPalette.accent
        border.width: root.visualFocus ? 1.5 : 0
    }
    HoverHandler { cursorShape: Qt.PointingHandCursor }
}
