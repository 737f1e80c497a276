import QtQuick
import Qorvane.App

// One sidebar entry: icon, label and, when selected, a short accent bar at the row's end.
Item {
    id: tile
    property string path
    property string label
    property string icon
    property string activeIcon
    property bool selected: false
    property bool isHome: false
    property int connectionState: 0
    signal tapped()

    objectName: "sidebarTile:" + path
    implicitHeight: 42 + 4
    Accessible.role: Accessible.Button
    Accessible.name: label
    // The entry of the page shown reports itself checked.
    Accessible.checkable: true
    Accessible.checked: tile.selected
    Accessible.onPressAction: if (tile.enabled) tile.tapped()
    activeFocusOnTab: true
    Keys.onReturnPressed: tile.tapped()
    Keys.onSpacePressed: tile.tapped()

    Rectangle {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        anchors.topMargin: 2
        anchors.bottomMargin: 2
        radius: 10
        border.color: "#3B82F6"
        border.width: tile.activeFocus ? 1.5 : 0
        color: tap.pressed ? Qt.rgba(0x3B / 255, 0x82 / 255, 0xF6 / 255, 0.10)
             : tile.selected ? Qt.rgba(0x3B / 255, 0x82 / 255, 0xF6 / 255, 0.12)
             : hover.hovered ? Qt.rgba(0x45 / 255, 0x45 / 255, 0x60 / 255, 0.4) : "transparent"
        Behavior on color { ColorAnimation { duration: 150 } }

        HoverHandler { id: hover }
        TapHandler { id: tap; onTapped: tile.tapped() }

        Row {
            anchors.verticalCenter: parent.verticalCenter
            anchors.left: parent.left
            anchors.leftMargin: 12
            spacing: 12

            Loader {
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: tile.isHome ? homeIcon : plainIcon
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: tile.label
                color: tile.selected ? "white" : "#AAAAAC"
                font.family: Theme.fontFamily
                font.pixelSize: 14
                font.weight: tile.selected ? Font.DemiBold : Font.Normal
            }
        }
        Rectangle {
            visible: tile.selected
            anchors.verticalCenter: parent.verticalCenter
            anchors.right: parent.right
            anchors.rightMargin: 12
            width: 3
            height: 18
            radius: 2
            color: Theme.current.primary
        }
    }

    // Qt 6.4's qmllint does not see that this inline component only lives inside this file.
    // qmllint disable unqualified
    Component {
        id: plainIcon
        QorIcon {
            name: tile.selected ? tile.activeIcon : tile.icon
            size: 22
            color: tile.selected ? Theme.current.primary : "#AAAAAC"
        }
    }
    Component {
        id: homeIcon
        HomeIconWithDot {
            iconName: tile.selected ? tile.activeIcon : tile.icon
            iconColor: tile.selected ? Theme.current.primary : "#AAAAAC"
            connectionState: tile.connectionState
        }
    }
    // qmllint enable unqualified
}
