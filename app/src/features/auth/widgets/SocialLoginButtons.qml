import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Qorvane.App

// "Continue with Google" (its `clicked`). While busy it shows a ring and "Conectando..." and
// ignores presses, even while its action is enabled.
AbstractButton {
    id: root

    property bool busy: false
    property bool actionEnabled: true

    objectName: "googleButton"
    enabled: !busy && actionEnabled
    implicitHeight: 48
    Layout.fillWidth: true
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: busy ? "Conectando..." : "Continuar con Google"
    Accessible.onPressAction: if (root.enabled) root.clicked()

    Keys.onReturnPressed: if (root.enabled) root.clicked()
    Keys.onEnterPressed: if (root.enabled) root.clicked()

    background: Rectangle {
        radius: 12
        color: root.hovered && root.enabled ? Qt.lighter(AuthPalette.field, 1.15) : AuthPalette.field
        border.color: root.visualFocus ? AuthPalette.accent : AuthPalette.border
        border.width: root.visualFocus ? 1.5 : 1
    }

    contentItem: Item {
        RowLayout {
            anchors.centerIn: parent
            spacing: 12

            Item {
                implicitWidth: 20
                implicitHeight: 20
                Label {
                    anchors.centerIn: parent
                    visible: !root.busy
                    text: "G"
                    color: AuthPalette.googleBlue
                    font.family: "Google Sans"
                    font.pixelSize: 20
                    font.weight: Font.Bold
                }
                ProgressRing {
                    anchors.fill: parent
                    visible: root.busy
                    ringColor: AuthPalette.googleBlue
                    strokeWidth: 2
                }
            }
            Label {
                objectName: "googleLabel"
                text: root.busy ? "Conectando..." : "Continuar con Google"
                color: "white"
                font.pixelSize: 15
                font.weight: Font.Medium
            }
        }
    }
    HoverHandler { cursorShape: root.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor }
}
