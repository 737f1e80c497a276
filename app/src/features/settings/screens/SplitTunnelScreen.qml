import QtQuick
import QtQuick.Controls.Basic
import Qorvane.App

// "/settings/split-tunnel": the apps the engine can route around the tunnel. A switch that is on
// means the app bypasses the VPN; every change goes to the engine at once (SplitTunnelNotifier).
Item {
    id: root
    objectName: "splitTunnelScreen"

    property string search: ""
    readonly property var apps: SplitTunnelNotifier.apps
    readonly property var shown: SplitTunnelNotifier.filtered(apps, search)
    readonly property var quick: SplitTunnelNotifier.quickAccess(apps)

    SettingsPageBar {
        id: bar
        title: "Split Tunneling"
    }

    Column {
        id: top
        anchors.top: bar.bottom
        anchors.topMargin: 8
        x: 16
        width: parent.width - 32
        spacing: 12

        Rectangle {
            width: parent.width
            height: modeColumn.implicitHeight + 28
            radius: 14
            color: Theme.card
            border.width: 1
            border.color: Theme.border
            Column {
                id: modeColumn
                x: 14
                y: 14
                width: parent.width - 28
                spacing: 10
                Text {
                    width: parent.width
                    text: "Choose which apps bypass the VPN"
                    wrapMode: Text.WordWrap
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    font.weight: Font.Medium
                    color: Theme.textPrimary
                    textFormat: Text.PlainText
                }
                // The engine takes one rule per app, "excluded": the only mode there is.
                Rectangle {
                    objectName: "modeExclude"
                    width: modeText.implicitWidth + 24
                    height: 32
                    radius: 16
                    color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.18)
                    border.width: 1
                    border.color: Theme.accent
                    Accessible.role: Accessible.StaticText
                    Accessible.name: modeText.text
                    Text {
                        id: modeText
                        anchors.centerIn: parent
                        text: "Exclude from VPN"
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: Theme.accent
                        textFormat: Text.PlainText
                    }
                }
            }
        }

        Rectangle {
            width: parent.width
            height: 48
            radius: 12
            color: Theme.input
            border.width: searchInput.activeFocus ? 1.5 : 1
            border.color: searchInput.activeFocus ? Theme.accent : Theme.border
            QorIcon {
                id: searchIcon
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                name: "search"
                size: 20
                color: Theme.textSecondary
            }
            TextInput {
                id: searchInput
                objectName: "searchInput"
                anchors.left: searchIcon.right
                anchors.leftMargin: 10
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                font.family: Theme.fontFamily
                font.pixelSize: 14
                color: Theme.textPrimary
                selectByMouse: true
                clip: true
                Accessible.role: Accessible.EditableText
                Accessible.name: "Search apps..."
                onTextChanged: root.search = text.toLowerCase()
                Text {
                    visible: searchInput.text.length === 0
                    text: "Search apps..."
                    font: searchInput.font
                    color: Theme.textDisabled
                }
            }
        }
    }

    Item {
        id: area
        anchors.top: top.bottom
        anchors.topMargin: 12
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        BusyIndicator {
            objectName: "appsLoading"
            anchors.centerIn: parent
            visible: SplitTunnelNotifier.loading
            running: visible && root.visible
        }

        Column {
            objectName: "emptyApps"
            anchors.centerIn: parent
            width: parent.width - 48
            spacing: 8
            visible: !SplitTunnelNotifier.loading && root.apps.length === 0
            QorIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "apps"
                size: 48
                color: Theme.textSecondary
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "No apps found"
                font.family: Theme.fontFamily
                font.pixelSize: 16
                font.weight: Font.DemiBold
                color: Theme.textPrimary
                textFormat: Text.PlainText
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "Install apps on your device to manage\nwhich ones bypass the VPN."
                font.family: Theme.fontFamily
                font.pixelSize: 13
                color: Theme.textSecondary
                textFormat: Text.PlainText
            }
        }

        // Qt 6.4's qmllint does not see the ids around a delegate from inside it.
        // qmllint disable unqualified
        ListView {
            id: list
            objectName: "appList"
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            visible: !SplitTunnelNotifier.loading && root.apps.length > 0
            clip: true
            spacing: 8
            boundsBehavior: Flickable.StopAtBounds
            model: root.shown
            ScrollBar.vertical: ScrollBar {}
            header: Column {
                width: list.width
                spacing: 8
                bottomPadding: root.quick.length > 0 ? 8 : 0
                Text {
                    visible: root.quick.length > 0
                    text: "QUICK ACCESS"
                    font.family: Theme.fontFamily
                    font.pixelSize: 11
                    font.bold: true
                    font.letterSpacing: 1.4
                    color: Theme.accent
                    textFormat: Text.PlainText
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Repeater {
                    model: root.quick
                    SplitTunnelAppTile {
                        required property var modelData
                        objectName: "quickApp:" + modelData.packageName
                        width: list.width
                        app: modelData
                    }
                }
                Text {
                    visible: root.quick.length > 0
                    topPadding: 8
                    text: "ALL APPS"
                    font.family: Theme.fontFamily
                    font.pixelSize: 11
                    font.bold: true
                    font.letterSpacing: 1.4
                    color: Theme.accent
                    textFormat: Text.PlainText
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
            }
            delegate: SplitTunnelAppTile {
                required property var modelData
                objectName: "app:" + modelData.packageName
                width: list.width
                app: modelData
            }
            footer: Item { width: 1; height: 16 }
        }
        // qmllint enable unqualified
    }
}
