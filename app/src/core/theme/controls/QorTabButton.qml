import QtQuick
import QtQuick.Templates as T
import Qorvane.App

// One tab: accent 14 px semi-bold label and an indicator as wide as the tab when selected.
T.TabButton {
    id: control
    implicitWidth: T.TabBar.tabBar ? T.TabBar.tabBar.width / Math.max(1, T.TabBar.tabBar.count) : 120
    implicitHeight: 48
    Accessible.role: Accessible.PageTab
    Accessible.name: text
    Accessible.onPressAction: if (control.enabled) control.clicked()

    contentItem: Text {
        text: control.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.family: Theme.fontFamily
        font.pixelSize: 14
        font.weight: control.checked ? Font.DemiBold : Font.Normal
        color: control.checked ? Theme.current.primary : Theme.current.secondaryText
    }
    background: Item {
        Rectangle {
            visible: control.checked
            anchors.bottom: parent.bottom
            width: parent.width
            height: 2
            color: Theme.current.primary
        }
    }
}
