import QtQuick
import Qorvane.App

// The home screen's header, the same in both layouts: the mark and name, the Simple/Advanced pill
// that switches the layout (the whole pill is one button; a tap on the selected side switches
// too), and the settings button, which the first-run coach marks point at.
Item {
    id: bar
    objectName: "homeAppBar"
    implicitHeight: 48

    readonly property bool simple: DashboardModeNotifier.simple
    readonly property alias settingsButton: gear

    Row {
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6

        Rectangle {
            width: 32
            height: 32
            radius: 16
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "#3B82F6" }
                GradientStop { position: 1; color: "#2563EB" }
            }
            QorIcon {
                anchors.centerIn: parent
                name: "shield"
                size: 16
                color: "white"
            }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "Qorvane"
            font.family: Theme.fontFamily
            font.pixelSize: 15
            font.weight: Font.Bold
            color: Theme.textPrimary
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
    }

    Row {
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        Rectangle {
            id: pill
            objectName: "dashboardModePill"
            anchors.verticalCenter: parent.verticalCenter
            width: options.implicitWidth + 4
            height: 32
            radius: 16
            color: Theme.card
            border.width: 1
            border.color: Theme.border
            activeFocusOnTab: true
            Accessible.role: Accessible.Button
            Accessible.name: bar.simple ? Strings.tr("simpleModeLabel") : Strings.tr("advancedModeLabel")
            Accessible.focusable: true
            Accessible.onPressAction: pill.toggle()
            Keys.onPressed: event => {
                if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                    event.accepted = true
                    pill.toggle()
                }
            }

            function toggle() {
                Haptics.selection()
                DashboardModeNotifier.toggleFromView()
            }

            Row {
                id: options
                anchors.centerIn: parent
                HomeModeOption {
                    objectName: "simpleModeOption"
                    label: Strings.tr("simpleModeLabel")
                    selected: bar.simple
                }
                HomeModeOption {
                    objectName: "advancedModeOption"
                    label: Strings.tr("advancedModeLabel")
                    selected: !bar.simple
                }
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: pill.toggle()
            }
            Rectangle {
                anchors.fill: parent
                anchors.margins: -2
                visible: pill.activeFocus
                color: "transparent"
                radius: 18
                border.width: 2
                border.color: Theme.accent
            }
        }

        Item {
            id: gear
            objectName: "homeSettingsButton"
            width: 48
            height: 48
            activeFocusOnTab: true
            Accessible.role: Accessible.Button
            Accessible.name: Strings.tr("settings")
            Accessible.focusable: true
            Accessible.onPressAction: gear.open()
            Keys.onPressed: event => {
                if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                    event.accepted = true
                    gear.open()
                }
            }
            function open() { Router.push("/settings") }

            QorIcon {
                anchors.centerIn: parent
                name: "settings"
                size: 22
                color: Theme.textSecondary
            }
            MouseArea {
                id: gearArea
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: gear.open()
            }
            QorToolTip {
                visible: gearArea.containsMouse
                text: Strings.tr("settings")
            }
            Rectangle {
                anchors.fill: parent
                anchors.margins: 4
                visible: gear.activeFocus
                color: "transparent"
                radius: 12
                border.width: 2
                border.color: Theme.accent
            }
            Component.onCompleted: TutorialTargetRegistry.attach("tutorial_settings", gear)
            Component.onDestruction: TutorialTargetRegistry.detach("tutorial_settings", gear)
        }
    }
}
