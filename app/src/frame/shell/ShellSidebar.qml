import QtQuick
import Qorvane.App

// The wide layout's sidebar: brand, the three main entries, a divider, the three extra
// entries and the platform badge. Its colours are the same in every theme.
Rectangle {
    id: sidebar
    objectName: "shellSidebar"
    property string location
    property int connectionState: 0
    property var mainEntries: []
    property var extraEntries: []
    signal navigate(string path)

    width: 240
    color: "#1A1A24"

    Rectangle {
        anchors.right: parent.right
        width: 0.5
        height: parent.height
        color: "#454560"
    }

    Column {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: 36

        Item {
            width: parent.width
            height: 20 + 36 + 12
            Row {
                x: 20
                y: 20
                spacing: 12
                Rectangle {
                    width: 36
                    height: 36
                    radius: 10
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0.0; color: Theme.current.primary }
                        GradientStop { position: 1.0; color: "#2563EB" }
                    }
                    QorIcon { anchors.centerIn: parent; name: "vpn_lock"; size: 20; color: "white" }
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Qorvane"
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: 18
                    font.weight: Font.Bold
                    font.letterSpacing: -0.3
                }
            }
        }
        Item { width: 1; height: 8 }
        // Qt 6.4's qmllint does not see that this inline component only lives inside this file.
        // qmllint disable unqualified
        Repeater {
            model: sidebar.mainEntries
            ShellSidebarTile {
                required property var modelData
                required property int index
                width: sidebar.width
                path: modelData.path
                label: Strings.tr(modelData.label)
                icon: modelData.icon
                activeIcon: modelData.activeIcon
                isHome: index === 0
                connectionState: sidebar.connectionState
                selected: ShellRules.isSelected(sidebar.location, modelData.path)
                onTapped: sidebar.navigate(modelData.path)
            }
        }
        Item {
            width: parent.width
            height: 17
            Rectangle {
                x: 20
                y: 8
                width: parent.width - 40
                height: 1
                color: Qt.rgba(0x45 / 255, 0x45 / 255, 0x60 / 255, 0.5)
            }
        }
        Repeater {
            model: sidebar.extraEntries
            ShellSidebarTile {
                required property var modelData
                width: sidebar.width
                path: modelData.path
                label: Strings.tr(modelData.label)
                icon: modelData.icon
                activeIcon: modelData.activeIcon
                selected: ShellRules.isSelected(sidebar.location, modelData.path)
                onTapped: sidebar.navigate(modelData.path)
            }
        }
        // qmllint enable unqualified
    }

    Row {
        objectName: "platformBadge"
        anchors.left: parent.left
        anchors.leftMargin: 20
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        spacing: 8
        Rectangle { anchors.verticalCenter: parent.verticalCenter; width: 6; height: 6; radius: 3; color: "#AAAAAC" }
        Text {
            text: "Linux"
            color: "#AAAAAC"
            font.family: Theme.fontFamily
            font.pixelSize: 12
        }
    }
}
