import QtQuick
import Qorvane.App

// One app of the split-tunnelling list: its icon, name and identifier, and a switch that is on
// while the app bypasses the tunnel (the notifier's answer, not the click).
Rectangle {
    id: root
    property var app: ({})
    readonly property bool excluded: app.excluded === true

    width: parent ? parent.width : 360
    height: 64
    radius: 12
    color: Theme.card
    border.width: 1
    border.color: Theme.border

    Rectangle {
        id: iconBox
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        width: 40
        height: 40
        radius: 10
        color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.12)
        QorIcon {
            anchors.centerIn: parent
            name: (root.app.icon || "").length > 0 ? root.app.icon : "apps"
            size: 22
            color: Theme.accent
        }
    }
    Column {
        anchors.left: iconBox.right
        anchors.leftMargin: 12
        anchors.right: toggle.left
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Text {
            objectName: "appName"
            width: parent.width
            text: root.app.appName || ""
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: Theme.fontFamily
            font.pixelSize: 14
            font.weight: Font.Medium
            color: Theme.textPrimary
            textFormat: Text.PlainText
        }
        Text {
            objectName: "appPackage"
            width: parent.width
            text: root.app.packageName || ""
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: Theme.fontFamily
            font.pixelSize: 11
            color: Theme.textSecondary
            textFormat: Text.PlainText
        }
    }
    QorSwitch {
        id: toggle
        objectName: "appSwitch"
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: (root.app.appName || root.app.packageName || "") + ": bypass the VPN"
        checked: root.excluded
        onToggled: {
            const wanted = checked
            const packageName = root.app.packageName || ""
            checked = Qt.binding(() => root.excluded)
            // The change rebuilds the list, this tile included: it is sent once this handler and
            // the switch's own handling have ended.
            Qt.callLater(() => SplitTunnelNotifier.setExcludedFromView(packageName, wanted))
        }
    }
}
