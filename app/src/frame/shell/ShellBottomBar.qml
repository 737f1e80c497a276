import QtQuick
import Qorvane.App

// The narrow layout's navigation bar with the three main entries.
Rectangle {
    id: bar
    objectName: "shellBottomBar"
    property int currentIndex: 0
    property int connectionState: 0
    property var entries: []
    signal navigate(string path)

    height: 80
    color: Theme.current.navigationBackground

    Rectangle {
        anchors.top: parent.top
        width: parent.width
        height: 0.5
        color: Theme.current.dividerColor
    }

    Row {
        anchors.fill: parent
        // Qt 6.4's qmllint does not see that this inline component only lives inside this file.
        // qmllint disable unqualified
        Repeater {
            model: bar.entries
            Item {
                id: tab
                required property var modelData
                required property int index
                objectName: "bottomTab:" + modelData.path
                readonly property bool selected: index === bar.currentIndex
                width: bar.width / bar.entries.length
                height: bar.height
                Accessible.role: Accessible.PageTab
                Accessible.name: Strings.tr(modelData.label)
                // The tab of the page shown reports itself checked and selected.
                Accessible.checkable: true
                Accessible.checked: tab.selected
                Accessible.selectable: true
                Accessible.selected: tab.selected
                Accessible.onPressAction: if (tab.enabled) bar.navigate(modelData.path)
                activeFocusOnTab: true
                Keys.onReturnPressed: bar.navigate(modelData.path)
                Keys.onSpacePressed: bar.navigate(modelData.path)

                TapHandler { onTapped: bar.navigate(modelData.path) }

                Rectangle {
                    id: indicator
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 12
                    width: 64
                    height: 32
                    radius: 16
                    color: tab.selected ? Qt.rgba(0x3B / 255, 0x82 / 255, 0xF6 / 255, 0.18) : "transparent"
                    border.color: "#3B82F6"
                    border.width: tab.activeFocus ? 1.5 : 0
                }
                Loader {
                    anchors.centerIn: indicator
                    sourceComponent: index === 0 ? homeIcon : plainIcon
                    Component {
                        id: plainIcon
                        QorIcon {
                            name: tab.selected ? modelData.activeIcon : modelData.icon
                            color: tab.selected ? Theme.current.primary : Theme.current.secondaryText
                        }
                    }
                    Component {
                        id: homeIcon
                        HomeIconWithDot {
                            size: 24
                            iconName: tab.selected ? modelData.activeIcon : modelData.icon
                            iconColor: tab.selected ? Theme.current.primary : Theme.current.secondaryText
                            connectionState: bar.connectionState
                            ringColor: Theme.current.navigationBackground
                        }
                    }
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.top: indicator.bottom
                    anchors.topMargin: 4
                    text: Strings.tr(modelData.label)
                    color: tab.selected ? Theme.current.primary : Theme.current.secondaryText
                    font.family: Theme.fontFamily
                    font.pixelSize: 11
                    font.weight: tab.selected ? Font.DemiBold : Font.Normal
                }
            }
        }
        // qmllint enable unqualified
    }
}
