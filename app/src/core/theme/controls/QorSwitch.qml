import QtQuick
import QtQuick.Templates as T
import Qorvane.App

// The theme's switch: accent track with a white knob when on; otherwise a border-coloured track
// and a knob in the secondary text colour; no track outline.
T.Switch {
    id: control
    implicitWidth: 52
    implicitHeight: 32
    Accessible.role: Accessible.CheckBox
    Accessible.name: text
    Accessible.onPressAction: if (control.enabled) control.toggle()
    Accessible.onToggleAction: if (control.enabled) control.toggle()

    indicator: Rectangle {
        width: 52
        height: 32
        radius: 16
        color: control.checked ? Theme.current.primary : Theme.current.fixedBorder
        Behavior on color { ColorAnimation { duration: 150 } }
        Rectangle {
            width: control.checked ? 24 : 16
            height: width
            radius: width / 2
            anchors.verticalCenter: parent.verticalCenter
            x: control.checked ? parent.width - width - 4 : 8
            color: control.checked ? "white" : Theme.current.secondaryText
            Behavior on x { NumberAnimation { duration: 150 } }
        }
    }
    contentItem: Item {}
}
