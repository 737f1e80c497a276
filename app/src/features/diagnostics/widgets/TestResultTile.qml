import QtQuick
import Qorvane.App

// One checklist entry: its mark, title, and the detail (or "Ejecutando..." or the description).
Rectangle {
    id: root
    property var test
    readonly property string status: test ? test.status : "pending"
    readonly property color statusColor: status === "passed" ? "#00E676" : status === "failed" ? "#FF4444"
                                       : status === "running" ? "#FF9800" : Theme.current.secondaryText
    width: parent ? parent.width : 360
    height: Math.max(60, body.implicitHeight + 24)
    radius: 14
    color: status === "pending" ? Theme.current.cardColor
                                : Qt.rgba(statusColor.r, statusColor.g, statusColor.b, Theme.isDark ? 0.10 : 0.08)
    border.width: 1
    border.color: status === "pending" ? Theme.glassBorder : Qt.rgba(statusColor.r, statusColor.g, statusColor.b, 0.4)
    Behavior on color { ColorAnimation { duration: 300 } }
    Accessible.role: Accessible.StaticText
    Accessible.name: (test ? test.title : "") + ": " + detailText.text

    Item {
        id: mark
        width: 24
        height: 24
        anchors.left: parent.left
        anchors.leftMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        Rectangle {
            visible: root.status === "pending"
            anchors.fill: parent
            radius: 12
            color: "transparent"
            border.width: 2
            border.color: Theme.current.dividerColor
        }
        DiagSpinner {
            visible: root.status === "running"
            spinning: visible
            size: 20
            anchors.centerIn: parent
            color: "#FF9800"
        }
        QorIcon {
            visible: root.status === "passed" || root.status === "failed" || root.status === "skipped"
            anchors.centerIn: parent
            name: root.status === "passed" ? "check_circle" : root.status === "failed" ? "cancel" : "remove_circle_outline"
            color: root.statusColor
        }
    }
    Column {
        id: body
        anchors.left: mark.right
        anchors.leftMargin: 12
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Text {
            width: parent.width
            text: root.test ? root.test.title : ""
            font.family: Theme.fontFamily
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: Theme.current.primaryText
            elide: Text.ElideRight
        }
        Text {
            id: detailText
            width: parent.width
            wrapMode: Text.Wrap
            text: !root.test ? "" : root.test.detail !== "" ? root.test.detail
                                : root.status === "running" ? "Ejecutando..." : root.test.description
            font.family: Theme.fontFamily
            font.pixelSize: 13
            color: root.test && root.test.detail !== "" ? root.statusColor : Theme.current.secondaryText
        }
    }
}
