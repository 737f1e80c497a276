import QtQuick
import Qorvane.App

// The home icon with a small dot over its top-right corner coloured by the connection state.
Item {
    id: root
    property string iconName: "home"
    property color iconColor
    property int size: 22
    property int connectionState: 0
    property color ringColor: Theme.current.pageBackground
    width: size
    height: size

    QorIcon {
        anchors.fill: parent
        name: root.iconName
        size: root.size
        color: root.iconColor
    }
    Rectangle {
        objectName: "homeStatusDot"
        width: 8
        height: 8
        radius: 4
        x: root.width + 4 - width
        y: -2
        color: ShellRules.dotColor(root.connectionState)
        border.width: 1.5
        border.color: root.ringColor
    }
}
