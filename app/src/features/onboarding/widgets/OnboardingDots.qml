import QtQuick

// The introduction's page dots: a bar per page, the current one long and in the accent.
Row {
    id: root

    property int count: 4
    property int current: 0

    spacing: 6
    Accessible.role: Accessible.StaticText
    Accessible.name: (current + 1) + " / " + count

    // Qt 6.4's qmllint cannot see outer ids and model roles from a delegate.
    // qmllint disable unqualified
    Repeater {
        model: root.count
        Rectangle {
            required property int index
            readonly property bool isCurrent: index === root.current
            width: isCurrent ? 22 : 6
            height: 6
            radius: 3
            color: isCurrent ? "#6C63FF" : "#454560"
            Behavior on width { NumberAnimation { duration: 300; easing.type: Easing.InOutCubic } }
            Behavior on color { ColorAnimation { duration: 300; easing.type: Easing.InOutCubic } }
        }
    }
    // qmllint enable unqualified
}
