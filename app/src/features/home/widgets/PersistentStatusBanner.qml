import QtQuick
import Qorvane.App

// The thin strip above the shell's other pages: whether the tunnel is up, coming up, going down
// or broken; its chevron leads home (tapped()). It takes no height while disconnected, and the
// shell's size transition opens and closes it.
Item {
    id: root

    readonly property var status: Connection.status
    readonly property int connectionState: status.state
    readonly property var look: BannerRules.stripLook(connectionState)
    // The last visible look, so the strip keeps its colours while it closes.
    property var shownLook: look
    onLookChanged: if (look.visible) shownLook = look
    readonly property color tone: shownLook && shownLook.visible ? shownLook.color : "transparent"
    readonly property string line: look.visible ? BannerRules.stripLine(connectionState, Strings.tr(look.key), status.serverName) : ""
    property bool active: true
    signal tapped()

    objectName: "persistentStatusBanner"
    implicitHeight: look.visible ? 40 : 0
    clip: true

    HomeSight {
        id: sight
        anchors.fill: parent
        active: root.active
    }

    Rectangle {
        id: fill
        anchors.fill: parent
        color: Qt.rgba(root.tone.r, root.tone.g, root.tone.b, 0.15)
        Behavior on color { ColorAnimation { duration: 300; easing.type: Easing.InOutQuad } }
    }
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Qt.rgba(root.tone.r, root.tone.g, root.tone.b, 0.3)
        Behavior on color { ColorAnimation { duration: 300; easing.type: Easing.InOutQuad } }
    }

    Row {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16
        anchors.rightMargin: 16 - 8
        height: 40
        spacing: 8

        QorIcon {
            id: icon
            objectName: "stripIcon"
            anchors.verticalCenter: parent.verticalCenter
            name: root.shownLook ? root.shownLook.icon || "" : ""
            size: 14
            color: root.tone
            RotationAnimator on rotation {
                running: root.look.turning && sight.seen
                from: 0
                to: 360
                duration: 1000
                loops: Animation.Infinite
            }
        }
        Text {
            objectName: "stripText"
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - icon.width - chevron.width - 16
            text: root.line
            textFormat: Text.PlainText
            font.pixelSize: 12
            font.weight: 600
            color: root.tone
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Item {
            id: chevron
            objectName: "stripChevron"
            // No strip, no target: nothing to name or reach while disconnected.
            visible: root.look.visible
            width: 16 + 16
            height: 16 + 16
            anchors.verticalCenter: parent.verticalCenter
            activeFocusOnTab: root.look.visible
            Accessible.role: Accessible.Button
            Accessible.name: root.line
            Accessible.focusable: true
            Accessible.onPressAction: root.tapped()
            Keys.onPressed: event => {
                if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                    event.accepted = true
                    root.tapped()
                }
            }
            QorIcon {
                anchors.centerIn: parent
                name: "chevron_right"
                size: 16
                color: Qt.rgba(root.tone.r, root.tone.g, root.tone.b, 0.6)
            }
            Rectangle {
                anchors.fill: parent
                radius: 6
                visible: chevron.activeFocus
                color: "transparent"
                border.width: 1
                border.color: root.tone
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: root.tapped()
            }
        }
    }
}
