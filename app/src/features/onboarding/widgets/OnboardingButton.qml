import QtQuick
import QtQuick.Controls.Basic
import Qorvane.App

// The main action of an onboarding screen: a rounded bar with a horizontal gradient and a soft
// shadow of its first colour, an icon and a label; while busy a white ring (and the busy label,
// when given) and no presses.
AbstractButton {
    id: root

    property string label
    property string iconName: ""
    // The icon leads the label, or follows it (an arrow onwards).
    property bool iconFirst: true
    property string busyLabel: ""
    property bool busy: false
    property color startColor: "#6C63FF"
    property color endColor: "#8B63FF"
    property real shadowOpacity: 0.3
    property real radius: 12

    enabled: !busy
    implicitHeight: 54
    implicitWidth: 240
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: busy && busyLabel.length > 0 ? busyLabel : label
    Accessible.onPressAction: if (root.enabled) root.clicked()
    Keys.onReturnPressed: if (root.enabled) root.clicked()
    Keys.onEnterPressed: if (root.enabled) root.clicked()

    background: Item {
        // The shadow: stacked translucent rounded bands below the bar (no effect layer).
        // Qt 6.4's qmllint cannot see outer ids and model roles from a delegate.
        // qmllint disable unqualified
        Repeater {
            model: 4
            Rectangle {
                required property int index
                anchors.fill: parent
                anchors.topMargin: 8 + index * 2
                anchors.bottomMargin: -8 - index * 3
                anchors.leftMargin: 4 - index * 3
                anchors.rightMargin: 4 - index * 3
                radius: root.radius + index * 3
                color: Qt.rgba(root.startColor.r, root.startColor.g, root.startColor.b, root.shadowOpacity / (index + 2))
            }
        }
        // qmllint enable unqualified
        Rectangle {
            anchors.fill: parent
            radius: root.radius
            opacity: root.down ? 0.85 : (root.hovered ? 0.95 : 1)
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: root.startColor }
                GradientStop { position: 1; color: root.endColor }
            }
        }
        Rectangle {
            anchors.fill: parent
            anchors.margins: -3
            radius: root.radius + 3
            color: "transparent"
            border.color: "white"
            border.width: 2
            visible: root.visualFocus
        }
    }

    contentItem: Item {
        Row {
            anchors.centerIn: parent
            spacing: 10
            BusyIndicator {
                objectName: "busyRing"
                anchors.verticalCenter: parent.verticalCenter
                width: 20
                height: 20
                visible: root.busy
                running: root.busy
                contentItem: ProgressRing { ringColor: "white"; strokeWidth: 2.5 }
            }
            QorIcon {
                anchors.verticalCenter: parent.verticalCenter
                visible: !root.busy && root.iconName.length > 0 && root.iconFirst
                name: root.iconName
                size: 18
                color: "white"
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                visible: !root.busy || root.busyLabel.length > 0
                text: root.busy ? root.busyLabel : root.label
                textFormat: Text.PlainText
                color: "white"
                font.pixelSize: 16
                font.weight: Font.DemiBold
            }
            QorIcon {
                anchors.verticalCenter: parent.verticalCenter
                visible: !root.busy && root.iconName.length > 0 && !root.iconFirst
                name: root.iconName
                size: 18
                color: "white"
            }
        }
    }
    HoverHandler { cursorShape: root.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor }
}
