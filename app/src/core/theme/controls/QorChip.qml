import QtQuick
import QtQuick.Templates as T
import Qorvane.App

// The theme's chip: a small checkable label; selected shows the accent at 18 %.
T.Button {
    id: control
    checkable: true
    leftPadding: 12
    rightPadding: 12
    topPadding: 6
    bottomPadding: 6
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    Accessible.role: Accessible.CheckBox
    Accessible.name: text
    Accessible.onPressAction: if (control.enabled) control.toggle()

    contentItem: Text {
        text: control.text
        font.family: Theme.fontFamily
        font.pixelSize: 13
        font.weight: Font.Medium
        color: Theme.current.primaryText
    }
    background: Rectangle {
        radius: 8
        color: control.checked ? Qt.rgba(0x3B / 255, 0x82 / 255, 0xF6 / 255, 0.18) : Theme.current.chipBackground
        border.width: 1
        border.color: Theme.current.fixedBorder
    }
}
