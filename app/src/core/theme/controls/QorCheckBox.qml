import QtQuick
import QtQuick.Templates as T
import Qorvane.App

// The theme's check box: accent fill with a white mark when checked, a 1.5 px outline otherwise.
T.CheckBox {
    id: control
    implicitWidth: 20 + (text.length > 0 ? spacing + contentItem.implicitWidth : 0)
    implicitHeight: Math.max(24, contentItem.implicitHeight)
    spacing: 8
    Accessible.role: Accessible.CheckBox
    Accessible.name: text
    Accessible.onPressAction: if (control.enabled) control.toggle()
    Accessible.onToggleAction: if (control.enabled) control.toggle()

    indicator: Rectangle {
        width: 20
        height: 20
        anchors.verticalCenter: parent.verticalCenter
        radius: 4
        color: control.checked ? Theme.current.primary : "transparent"
        border.width: control.checked ? 0 : 1.5
        border.color: Theme.current.fixedBorder
        QorIcon {
            anchors.centerIn: parent
            visible: control.checked
            name: "check"
            size: 16
            color: "white"
        }
    }
    contentItem: Text {
        leftPadding: control.indicator.width + control.spacing
        text: control.text
        verticalAlignment: Text.AlignVCenter
        font.family: Theme.fontFamily
        font.pixelSize: 14
        color: Theme.current.primaryText
    }
}
