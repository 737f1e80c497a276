import QtQuick
import Qorvane.App

// One leak test: header with its mark, the detail box, and its actions.
Rectangle {
    id: root
    property string iconName
    property string title
    property string subtitle
    property string status: "idle"
    property string detail
    property bool canRun: true
    property bool browserButton: false
    signal run()
    signal openBrowser()

    readonly property color statusColor: status === "passed" ? "#22C55E" : status === "failed" ? "#EF4444"
                                       : status === "running" ? "#FF9800" : Theme.accent
    width: parent ? parent.width : 360
    height: content.implicitHeight + 32
    radius: 16
    color: status === "idle" ? Theme.current.cardColor
                             : Qt.rgba(statusColor.r, statusColor.g, statusColor.b, Theme.isDark ? 0.10 : 0.07)
    border.width: 1
    border.color: status === "idle" ? Theme.glassBorder : Qt.rgba(statusColor.r, statusColor.g, statusColor.b, 0.45)
    Behavior on color { ColorAnimation { duration: 350; easing.type: Easing.OutCubic } }

    Column {
        id: content
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 12
        Item {
            width: parent.width
            height: 44
            Accessible.role: Accessible.StaticText
            Accessible.name: root.title + ": " + root.status
            Rectangle {
                id: iconBox
                width: 40; height: 40; radius: 10
                anchors.verticalCenter: parent.verticalCenter
                color: Qt.rgba(root.statusColor.r, root.statusColor.g, root.statusColor.b, 0.15)
                QorIcon { anchors.centerIn: parent; name: root.iconName; size: 22; color: root.statusColor }
            }
            Column {
                anchors.left: iconBox.right
                anchors.leftMargin: 12
                anchors.right: markBox.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                Text { width: parent.width; text: root.title; elide: Text.ElideRight; font.family: Theme.fontFamily; font.pixelSize: 16; font.weight: Font.DemiBold; color: Theme.current.primaryText }
                Text { width: parent.width; text: root.subtitle; elide: Text.ElideRight; font.family: Theme.fontFamily; font.pixelSize: 12; color: Theme.current.secondaryText }
            }
            Item {
                id: markBox
                width: 24; height: 24
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                Rectangle {
                    visible: root.status === "idle"
                    anchors.fill: parent
                    radius: 12
                    color: "transparent"
                    border.width: 2
                    border.color: Theme.current.dividerColor
                }
                DiagSpinner { visible: root.status === "running"; spinning: visible; anchors.centerIn: parent; size: 20; color: "#FF9800" }
                QorIcon {
                    visible: root.status === "passed" || root.status === "failed"
                    anchors.centerIn: parent
                    name: root.status === "passed" ? "check_circle" : "cancel"
                    color: root.statusColor
                }
            }
        }
        Rectangle {
            objectName: "leakDetail"
            visible: root.detail !== ""
            width: parent.width
            height: detailText.implicitHeight + 20
            radius: 10
            color: Theme.isDark ? Qt.rgba(0, 0, 0, 0.25) : Qt.rgba(0, 0, 0, 0.04)
            Text {
                id: detailText
                x: 10
                y: 10
                width: parent.width - 20
                wrapMode: Text.Wrap
                text: root.detail
                font.family: "monospace"
                font.pixelSize: 12
                color: root.status === "passed" ? "#22C55E" : root.status === "failed" ? "#EF4444" : Theme.current.secondaryText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
        Row {
            visible: root.browserButton || (root.canRun && root.status !== "running")
            anchors.right: parent.right
            spacing: 4
            DiagTextButton {
                objectName: "openBrowserButton"
                visible: root.browserButton
                iconName: "open_in_browser"
                text: Strings.tr("openInBrowser")
                onClicked: root.openBrowser()
            }
            DiagTextButton {
                objectName: "runTestButton"
                visible: root.canRun && root.status !== "running"
                iconName: "play_arrow"
                text: Strings.tr("runTest")
                Accessible.name: Strings.tr("runTest") + ": " + root.title
                onClicked: root.run()
            }
        }
    }
}
