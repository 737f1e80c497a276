import QtQuick
import QtQuick.Controls.Basic
import Qorvane.App

// The main action of a sign-in screen (its `clicked`). Without an action (actionEnabled false) it
// is flat grey and cannot be pressed; while busy it shows a white ring instead of its label.
// Action and busy flag are independent: the screens withdraw the action while they are busy.
AbstractButton {
    id: root

    property string label
    property bool busy: false
    property bool actionEnabled: true

    enabled: actionEnabled
    implicitHeight: 52
    implicitWidth: 200
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: if (root.enabled) root.clicked()

    Keys.onReturnPressed: if (root.enabled) root.clicked()
    Keys.onEnterPressed: if (root.enabled) root.clicked()

    background: Item {
        // The accent shadow under an enabled button: a blurred-looking band drawn as stacked
        // translucent rounded rectangles (no effect layers, so it also draws offscreen).
        Repeater {
            model: root.enabled ? 4 : 0
            Rectangle {
                required property int index
                anchors.fill: parent
                anchors.topMargin: 6 + index * 2
                anchors.bottomMargin: -6 - index * 2
                anchors.leftMargin: -index * 2
                anchors.rightMargin: -index * 2
                radius: 12 + index * 2
                color: Qt.rgba(AuthPalette.accent.r, AuthPalette.accent.g, AuthPalette.accent.b, 0.3 / (index + 2))
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: 12
            color: AuthPalette.border
            visible: !root.enabled
        }
        Rectangle {
            anchors.fill: parent
            radius: 12
            visible: root.enabled
            opacity: root.down ? 0.85 : (root.hovered ? 0.95 : 1)
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: AuthPalette.accent }
                GradientStop { position: 1; color: AuthPalette.accentEnd }
            }
        }
        Rectangle {
            anchors.fill: parent
            anchors.margins: -3
            radius: 15
            color: "transparent"
            border.color: AuthPalette.accent
            border.width: 2
            visible: root.visualFocus
        }
    }

    contentItem: Item {
        BusyIndicator {
            objectName: "busyRing"
            anchors.centerIn: parent
            width: 22
            height: 22
            running: root.busy
            visible: root.busy
            contentItem: ProgressRing { ringColor: "white"; strokeWidth: 2.5 }
        }
        Label {
            anchors.centerIn: parent
            visible: !root.busy
            text: root.label
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: 16
            font.weight: Font.DemiBold
        }
    }
    HoverHandler { cursorShape: root.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor }
}
