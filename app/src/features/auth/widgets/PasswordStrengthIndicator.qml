import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Qorvane.App

// Four bars and a label for the sign-up password's strength (0 to 4; see AuthValidators).
RowLayout {
    id: root

    property int level: 0
    readonly property int shownLevel: Math.max(0, Math.min(4, level))
    readonly property color levelColor: AuthValidators.strengthColor(shownLevel)

    spacing: 10
    Layout.fillWidth: true
    Accessible.role: Accessible.StaticText
    Accessible.name: "Seguridad de la contraseña: " + label.text

    RowLayout {
        spacing: 4
        Layout.fillWidth: true
        Repeater {
            model: 4
            // Qt 6.4's qmllint does not see that this inline component only lives inside this file.
            // qmllint disable unqualified
            Rectangle {
                required property int index
                Layout.fillWidth: true
                height: 3
                radius: 2
                color: index < root.shownLevel ? root.levelColor : AuthPalette.border
                Behavior on color { ColorAnimation { duration: 300 } }
            }
            // qmllint enable unqualified
        }
    }
    Label {
        id: label
        objectName: "strengthLabel"
        text: AuthValidators.strengthLabel(root.shownLevel)
        color: root.levelColor
        font.pixelSize: 12
        font.weight: Font.Medium
        Behavior on text {
            SequentialAnimation {
                NumberAnimation { target: label; property: "opacity"; to: 0; duration: 100 }
                PropertyAction {}
                NumberAnimation { target: label; property: "opacity"; to: 1; duration: 100 }
            }
        }
    }
}
