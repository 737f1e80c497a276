import QtQuick
import QtQuick.Controls.Basic
import Qorvane.App

// "/settings/kill-switch": the kill switch's status and switch, how it works, and a walk-through
// of a VPN drop. The walk-through touches nothing: it shows the steps, then says what the engine
// has (KillSwitchDemo).
SettingsScrollPage {
    id: root
    objectName: "killSwitchScreen"
    title: "Kill Switch"
    inset: 20
    spacing: 16

    readonly property bool on: SettingsNotifier.state.killSwitch
    readonly property color red: "#FF4444"
    readonly property color green: "#00E676"
    readonly property color orange: "#FF9800"
    readonly property color violet: "#8B5CF6"
    readonly property bool seen: visible && Window.window !== null
                                 && Window.window.visibility !== Window.Hidden
                                 && Window.window.visibility !== Window.Minimized
    readonly property int step: KillSwitchDemo.step

    Component.onCompleted: KillSwitchDemo.stop()
    Component.onDestruction: KillSwitchDemo.stop()

    Connections {
        target: SettingsNotifier
        function onKillSwitchRefused() {
            SnackbarQueue.show(Strings.tr("killSwitchRefused"))
        }
    }

    // Status card.
    Rectangle {
        objectName: "statusCard"
        width: parent.width
        height: status.implicitHeight + 48
        radius: 20
        color: Theme.card
        border.width: 1.5
        border.color: root.on ? Qt.rgba(1, 0x44 / 255, 0x44 / 255, 0.4) : Theme.border

        Column {
            id: status
            x: 20
            y: 24
            width: parent.width - 40
            spacing: 14

            Rectangle {
                id: circle
                objectName: "statusCircle"
                readonly property bool pulsing: pulse.running
                anchors.horizontalCenter: parent.horizontalCenter
                width: 96
                height: 96
                radius: 48
                color: root.on ? Qt.rgba(1, 0x44 / 255, 0x44 / 255, 0.2) : Qt.rgba(0.5, 0.5, 0.5, 0.12)
                border.width: root.on ? 2 : 0
                border.color: root.red
                QorIcon {
                    anchors.centerIn: parent
                    name: "shield"
                    size: 48
                    color: root.on ? root.red : Theme.textSecondary
                }
                SequentialAnimation on scale {
                    id: pulse
                    running: root.on && root.seen
                    loops: Animation.Infinite
                    NumberAnimation { from: 1.0; to: 0.85; duration: 1500; easing.type: Easing.InOutQuad }
                    NumberAnimation { from: 0.85; to: 1.0; duration: 1500; easing.type: Easing.InOutQuad }
                    onRunningChanged: if (!running) circle.scale = 1
                }
            }
            Text {
                objectName: "statusTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: root.on ? "Kill Switch Active" : "Kill Switch Inactive"
                font.family: Theme.fontFamily
                font.pixelSize: 20
                font.weight: Font.Bold
                color: root.on ? root.red : Theme.textPrimary
                textFormat: Text.PlainText
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: root.on ? "Your traffic is protected. If VPN drops, all internet access is immediately blocked."
                              : "Enable to block all internet access if the VPN disconnects unexpectedly."
                wrapMode: Text.WordWrap
                font.family: Theme.fontFamily
                font.pixelSize: 13
                lineHeight: 1.3
                color: Theme.textSecondary
                textFormat: Text.PlainText
            }
            Item {
                width: parent.width
                height: 32 * 1.3 + 4
                QorSwitch {
                    id: killSwitch
                    objectName: "killSwitchToggle"
                    anchors.centerIn: parent
                    scale: 1.3
                    text: "Kill Switch"
                    checked: root.on
                    onToggled: {
                        const wanted = checked
                        checked = Qt.binding(() => root.on)
                        SettingsNotifier.setKillSwitchFromView(wanted)
                    }
                }
            }
        }
    }

    // How it works.
    Rectangle {
        width: parent.width
        height: diagram.implicitHeight + 40
        radius: 20
        color: Theme.card
        border.width: 1
        border.color: Theme.border
        Column {
            id: diagram
            x: 20
            y: 20
            width: parent.width - 40
            spacing: 14
            Text {
                text: "How Kill Switch Works"
                font.family: Theme.fontFamily
                font.pixelSize: 16
                font.weight: Font.DemiBold
                color: Theme.textPrimary
                textFormat: Text.PlainText
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Column {
                width: parent.width
                KillSwitchDiagramStep {
                    iconName: "wifi"
                    title: "Connected to VPN"
                    detail: "Your traffic flows through the encrypted tunnel"
                    tint: root.green
                }
                KillSwitchDiagramStep {
                    iconName: "link_off"
                    title: "VPN Drops"
                    detail: "Connection interrupted unexpectedly"
                    tint: root.red
                }
                KillSwitchDiagramStep {
                    objectName: "diagramStep3"
                    iconName: root.on ? "block" : "warning"
                    title: root.on ? "All Traffic Blocked" : "Traffic Exposed!"
                    detail: root.on ? "Kill switch instantly blocks all internet access"
                                    : "Without kill switch, your real IP is briefly exposed"
                    tint: root.on ? root.red : root.orange
                }
                KillSwitchDiagramStep {
                    iconName: "vpn_key"
                    title: "VPN Reconnects"
                    detail: "Traffic resumes only through the secure tunnel"
                    tint: root.green
                    last: true
                }
            }
        }
    }

    // Desktop protection.
    Rectangle {
        width: parent.width
        height: infoColumn.implicitHeight + 32
        radius: 16
        color: Qt.rgba(0x8B / 255, 0x5C / 255, 0xF6 / 255, 0.10)
        border.width: 1
        border.color: Qt.rgba(0x8B / 255, 0x5C / 255, 0xF6 / 255, 0.30)
        Row {
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 14
            QorIcon {
                name: "computer"
                size: 24
                color: root.violet
            }
            Column {
                id: infoColumn
                width: parent.width - 38
                spacing: 4
                Text {
                    text: "Desktop Protection"
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    color: root.violet
                    textFormat: Text.PlainText
                }
                Text {
                    width: parent.width
                    text: "The kill switch uses a firewall rule to block all non-VPN traffic. It is active even when Qorvane is minimized or you're logged out."
                    wrapMode: Text.WordWrap
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    lineHeight: 1.3
                    color: Theme.textSecondary
                    textFormat: Text.PlainText
                }
            }
        }
    }

    // The walk-through: its button while idle or running, else the card that says what it showed.
    Column {
        objectName: "testArea"
        width: parent.width
        spacing: 10
        visible: root.step === KillSwitchDemo.Idle || KillSwitchDemo.running

        Text {
            objectName: "testDisabledHint"
            visible: !root.on
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Enable Kill Switch above to test it"
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: root.orange
            textFormat: Text.PlainText
        }
        QorButton {
            id: testButton
            objectName: "testButton"
            width: parent.width
            kind: "outlined"
            accent: root.on ? root.red : Theme.textSecondary
            enabled: root.on
            text: root.step === KillSwitchDemo.Disconnecting ? "Simulating disconnect..."
                : root.step === KillSwitchDemo.Blocking ? "Kill switch activating..."
                : root.step === KillSwitchDemo.Reconnecting ? "Reconnecting VPN..."
                : "Test Kill Switch"
            onClicked: KillSwitchDemo.start()
            Keys.onReturnPressed: if (enabled) KillSwitchDemo.start()
            Keys.onEnterPressed: if (enabled) KillSwitchDemo.start()
            BusyIndicator {
                anchors.left: parent.left
                anchors.leftMargin: 18
                anchors.verticalCenter: parent.verticalCenter
                width: 20
                height: 20
                visible: KillSwitchDemo.running
                running: visible && root.seen
            }
            QorIcon {
                anchors.left: parent.left
                anchors.leftMargin: 18
                anchors.verticalCenter: parent.verticalCenter
                visible: !KillSwitchDemo.running
                name: "play_arrow"
                size: 22
                color: testButton.enabled ? root.red : Theme.textSecondary
            }
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "This walks through a VPN drop step by step. It is a demonstration: nothing is disconnected or blocked."
            wrapMode: Text.WordWrap
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.textSecondary
            textFormat: Text.PlainText
        }
    }

    Rectangle {
        id: resultCard
        objectName: "testResult"
        readonly property color tint: KillSwitchDemo.protectedAtEnd ? root.green : root.orange
        visible: root.step === KillSwitchDemo.Finished && !KillSwitchDemo.running
        width: parent.width
        height: resultRow.implicitHeight + 32
        radius: 16
        color: Qt.rgba(tint.r, tint.g, tint.b, 0.10)
        border.width: 1
        border.color: Qt.rgba(tint.r, tint.g, tint.b, 0.35)
        Accessible.role: Accessible.StaticText
        Accessible.name: resultTitle.text + ". " + resultText.text
        Row {
            id: resultRow
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 14
            QorIcon {
                name: KillSwitchDemo.protectedAtEnd ? "check_circle" : "warning"
                size: 28
                color: resultCard.tint
            }
            Column {
                width: parent.width - 42
                spacing: 4
                Text {
                    id: resultTitle
                    objectName: "resultTitle"
                    width: parent.width
                    text: KillSwitchDemo.protectedAtEnd ? "Demonstration finished: kill switch on"
                                                        : "Demonstration finished: kill switch off"
                    wrapMode: Text.WordWrap
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    color: resultCard.tint
                    textFormat: Text.PlainText
                }
                Text {
                    id: resultText
                    width: parent.width
                    text: KillSwitchDemo.protectedAtEnd
                          ? "The VPN engine has accepted the kill switch, so a real VPN drop blocks your traffic. Nothing was disconnected during this demonstration."
                          : "The kill switch was turned off during the demonstration: a real VPN drop would not block your traffic."
                    wrapMode: Text.WordWrap
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    lineHeight: 1.3
                    color: Theme.textSecondary
                    textFormat: Text.PlainText
                }
            }
        }
    }
}
