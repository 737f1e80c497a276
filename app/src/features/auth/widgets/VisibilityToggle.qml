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
    focusPolicy: Qt.NoFocus
    Accessible.role: Accessible.Button
    Accessible.name: revealed ? "Ocultar contraseña" : "Mostrar contraseña"
    Accessible.onPressAction: root.clicked()

    contentItem: Item {
        AuthIcon {
            anchors.centerIn: parent
            name: root.revealed ? "eyeOff" : "eye"
            size: 20
            color: root.hovered ? "white" : AuthPalette.secondaryText
        }
    }
    background: Item {}
    HoverHandler { cursorShape: Qt.PointingHandCursor }
}
