import QtQuick
import QtQuick.Templates as T
import Qorvane.App

// The theme's list row: icon, title (15 px) and optional subtitle (13 px); selected rows take the
// accent for their content and the accent at 10 % behind it.
T.ItemDelegate {
    id: control
    property string iconName
    property string subtitle
    property bool selected: false
    leftPadding: 16
    rightPadding: 16
    topPadding: 4
    bottomPadding: 4
    implicitWidth: parent ? parent.width : 320
    implicitHeight: Math.max(56, implicitContentHeight + topPadding + bottomPadding)
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: if (control.enabled) control.clicked()

    contentItem: Row {
        spacing: 16
        QorIcon {
            visible: control.iconName.length > 0
            anchors.verticalCenter: parent.verticalCenter
            name: control.iconName
            color: control.selected ? Theme.current.primary : Theme.current.secondaryText
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            Text {
                text: control.text
                font.family: Theme.fontFamily
                font.pixelSize: 15
                font.weight: Font.Medium
                color: control.selected ? Theme.current.primary : Theme.current.primaryText
            }
            Text {
                visible: control.subtitle.length > 0
                text: control.subtitle
                font.family: Theme.fontFamily
                font.pixelSize: 13
                color: control.selected ? Theme.current.primary : Theme.current.secondaryText
            }
        }
    }
    background: Rectangle {
        radius: 16
        color: control.selected ? Qt.rgba(0x3B / 255, 0x82 / 255, 0xF6 / 255, 0.10)
                                : control.down ? Qt.rgba(0x3B / 255, 0x82 / 255, 0xF6 / 255, 0.06) : "transparent"
    }
}
