import QtQuick
import Qorvane.App

// One step of a leak check: a tick when done, a turning mark while active, else its number.
Row {
    id: root
    property int number
    property string label
    property bool active
    property bool done
    spacing: 12
    Accessible.role: Accessible.StaticText
    Accessible.name: label

    Rectangle {
        width: 28; height: 28; radius: 14
        color: root.done ? Qt.rgba(0, 0.9, 0.46, 0.15) : root.active ? Qt.rgba(0.23, 0.51, 0.96, 0.15) : "transparent"
        border.width: root.active || root.done ? 0 : 1.5
        border.color: Theme.current.dividerColor
        QorIcon { visible: root.done; anchors.centerIn: parent; name: "check"; size: 18; color: "#00E676" }
        DiagSpinner { visible: root.active && !root.done; spinning: visible; anchors.centerIn: parent; size: 18; color: "#3B82F6" }
        Text {
            visible: !root.active && !root.done
            anchors.centerIn: parent
            text: root.number
            font.family: Theme.fontFamily
            font.pixelSize: 13
            color: Theme.current.secondaryText
            opacity: 0.6
        }
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: root.label
        font.family: Theme.fontFamily
        font.pixelSize: 15
        font.weight: root.active ? Font.DemiBold : Font.Normal
        color: root.active ? Theme.current.primaryText : Theme.current.secondaryText
    }
}
