import QtQuick
import Qorvane.App

// A choice of the servers tab (a region chip, a sort chip, the list/map toggle): accent fill and
// label while chosen, plain otherwise, 200 ms between the two. Only a press on a chip that is not
// chosen does anything.
Rectangle {
    id: chip

    property string label
    property string iconName
    property bool active: false
    property bool bordered: true
    signal chosen()

    implicitWidth: Math.max(64, row.implicitWidth + 24)
    implicitHeight: 36
    radius: 10
    color: active ? Qt.rgba(0.23, 0.51, 0.96, 0.2) : (bordered ? Theme.card : "transparent")
    border.width: chip.activeFocus ? 2 : (bordered ? 1 : 0)
    border.color: chip.activeFocus ? Theme.accent : (active ? Qt.rgba(0.23, 0.51, 0.96, 0.6) : Theme.border)
    Behavior on color { ColorAnimation { duration: 200 } }

    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.checkable: true
    Accessible.checked: active
    Accessible.onPressAction: chip.press()
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            event.accepted = true
            chip.press()
        }
    }
    function press() {
        if (!active)
            chosen()
    }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        QorIcon {
            visible: chip.iconName !== ""
            anchors.verticalCenter: parent.verticalCenter
            name: chip.iconName
            size: 16
            color: chip.active ? Theme.accent : Theme.textSecondary
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: chip.label
            font.family: Theme.fontFamily
            font.pixelSize: 13
            font.weight: chip.active ? Font.DemiBold : Font.Normal
            color: chip.active ? Theme.accent : Theme.textSecondary
            Behavior on color { ColorAnimation { duration: 200 } }
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: chip.press()
    }
}
