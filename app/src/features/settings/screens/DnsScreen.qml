import QtQuick
import QtQuick.Controls.Basic
import Qorvane.App

// "/settings/dns": the DNS server the tunnel uses: five fixed resolvers or a typed address (only
// a real IPv4 or IPv6 address is taken), and a real timed lookup against the chosen server.
// The screen opens from the stored value and does not follow later changes made elsewhere.
SettingsScrollPage {
    id: root
    objectName: "dnsScreen"
    title: "DNS Server"

    property string selectedId: "custom"
    property bool bannerOpen: false
    property string customError
    readonly property var options: DnsChoice.options()

    Component.onCompleted: {
        const stored = SettingsNotifier.state.dnsServer
        selectedId = DnsChoice.idForAddress(stored)
        if (selectedId === "custom")
            customInput.text = stored
        DnsProbe.cancel()
    }
    Component.onDestruction: DnsProbe.cancel()

    function select(option) {
        selectedId = option.id
        customError = ""
        DnsProbe.cancel()
        if (!option.custom)
            DnsChoice.selectFromView(option.id)
        else
            customInput.forceActiveFocus()
    }
    function saveCustom() {
        if (DnsChoice.saveCustomFromView(customInput.text)) {
            customError = ""
            customInput.text = customInput.text.trim()
            customInput.focus = false
            saveButton.forceActiveFocus()
        } else {
            customError = "Enter an IPv4 or IPv6 address, e.g. 192.168.1.1. The DNS server was not changed."
        }
    }
    // The address under test: the chosen fixed option's, or the custom one that is stored.
    function testedAddress() {
        if (selectedId !== "custom")
            return options.find(o => o.id === selectedId).address
        return SettingsNotifier.state.dnsServer
    }

    // Why DNS matters.
    Rectangle {
        objectName: "dnsBanner"
        width: parent.width
        height: bannerColumn.implicitHeight + 28
        radius: 14
        color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.08)
        border.width: 1
        border.color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.25)
        Column {
            id: bannerColumn
            x: 14
            y: 14
            width: parent.width - 28
            spacing: 10
            Row {
                width: parent.width
                spacing: 10
                QorIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "info"
                    size: 20
                    color: Theme.accent
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 20 - 10 - 44 - 10
                    text: "Why does DNS matter for privacy?"
                    wrapMode: Text.WordWrap
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    color: Theme.textPrimary
                    textFormat: Text.PlainText
                }
                SettingsIconButton {
                    objectName: "bannerToggle"
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: root.bannerOpen ? "expand_less" : "expand_more"
                    tip: "Why does DNS matter for privacy?"
                    Accessible.role: Accessible.Button
                    onClicked: root.bannerOpen = !root.bannerOpen
                }
            }
            Text {
                objectName: "bannerText"
                visible: root.bannerOpen
                width: parent.width
                text: "DNS (Domain Name System) translates website names like wikipedia.org into IP addresses. Every site you visit requires a DNS lookup."
                      + "\n\nIf your DNS queries go to a third-party server, they can log every website you visit — even through a VPN. By choosing a privacy-respecting DNS, you ensure your browsing habits stay private."
                wrapMode: Text.WordWrap
                font.family: Theme.fontFamily
                font.pixelSize: 13
                lineHeight: 1.35
                color: Theme.textSecondary
                textFormat: Text.PlainText
            }
        }
    }

    // Qt 6.4's qmllint does not see the ids around a delegate from inside it.
    // qmllint disable unqualified
    Repeater {
        model: root.options
        DnsOptionTile {
            required property var modelData
            objectName: "dnsOption:" + modelData.id
            width: root.flickable.width - 2 * root.inset
            option: modelData
            selected: root.selectedId === modelData.id
            onChosen: root.select(modelData)
        }
    }
    // qmllint enable unqualified

    // The typed address: under the custom option's tile while it is selected.
    Column {
        objectName: "customBox"
        visible: root.selectedId === "custom"
        width: parent.width
        spacing: 6
        Rectangle {
            width: parent.width
            height: 52
            radius: 12
            color: Theme.input
            border.width: customInput.activeFocus ? 1.5 : 1
            border.color: root.customError.length > 0 ? "#FF4444" : customInput.activeFocus ? Theme.accent : Theme.border
            TextInput {
                id: customInput
                objectName: "customInput"
                anchors.left: parent.left
                anchors.leftMargin: 14
                anchors.right: saveButton.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                font.family: "monospace"
                font.pixelSize: 15
                color: Theme.textPrimary
                selectByMouse: true
                clip: true
                inputMethodHints: Qt.ImhPreferNumbers
                Accessible.role: Accessible.EditableText
                Accessible.name: "Custom DNS server address"
                Accessible.description: "e.g. 192.168.1.1"
                onAccepted: root.saveCustom()
                onTextEdited: root.customError = ""
                Text {
                    visible: customInput.text.length === 0
                    text: "e.g. 192.168.1.1"
                    font: customInput.font
                    color: Theme.textDisabled
                }
            }
            QorButton {
                id: saveButton
                objectName: "customSave"
                kind: "text"
                anchors.right: parent.right
                anchors.rightMargin: 6
                anchors.verticalCenter: parent.verticalCenter
                text: Strings.tr("saveDns")
                onClicked: root.saveCustom()
                Keys.onReturnPressed: root.saveCustom()
            }
        }
        Text {
            objectName: "customError"
            visible: root.customError.length > 0
            width: parent.width
            text: root.customError
            wrapMode: Text.WordWrap
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: "#FF4444"
            textFormat: Text.PlainText
        }
    }

    Item { width: 1; height: 4 }

    QorButton {
        id: testButton
        objectName: "testDnsButton"
        width: parent.width
        kind: "outlined"
        enabled: !DnsProbe.testing
        text: DnsProbe.testing ? "Testing..." : "Test DNS"
        onClicked: DnsProbe.test(root.testedAddress())
        Keys.onReturnPressed: if (enabled) DnsProbe.test(root.testedAddress())
        BusyIndicator {
            anchors.left: parent.left
            anchors.leftMargin: 18
            anchors.verticalCenter: parent.verticalCenter
            width: 20
            height: 20
            visible: DnsProbe.testing
            running: visible && root.visible
        }
        QorIcon {
            anchors.left: parent.left
            anchors.leftMargin: 18
            anchors.verticalCenter: parent.verticalCenter
            visible: !DnsProbe.testing
            name: "play_arrow"
            size: 22
            color: Theme.accent
        }
    }

    Rectangle {
        id: result
        objectName: "dnsResult"
        readonly property bool ok: DnsProbe.outcome === DnsProbe.Answered
        readonly property color tint: ok ? "#00E676" : "#FF4444"
        visible: !DnsProbe.testing && DnsProbe.outcome !== DnsProbe.None
        width: parent.width
        height: resultRow.implicitHeight + 28
        radius: 14
        color: Qt.rgba(tint.r, tint.g, tint.b, 0.10)
        border.width: 1
        border.color: Qt.rgba(tint.r, tint.g, tint.b, 0.35)
        Accessible.role: Accessible.StaticText
        Accessible.name: resultTitle.text + ". " + resultLine.text
        Row {
            id: resultRow
            x: 14
            y: 14
            width: parent.width - 28
            spacing: 12
            QorIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: result.ok ? "check_circle" : "error"
                size: 26
                color: result.tint
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 26 - 12 - (latencyBadge.visible ? latencyBadge.width + 12 : 0)
                spacing: 3
                Text {
                    id: resultTitle
                    objectName: "resultTitle"
                    width: parent.width
                    text: result.ok ? "DNS is working correctly" : "DNS test failed"
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    color: Theme.textPrimary
                    textFormat: Text.PlainText
                }
                Text {
                    id: resultLine
                    objectName: "resultLine"
                    width: parent.width
                    wrapMode: Text.WordWrap
                    text: {
                        switch (DnsProbe.outcome) {
                        case DnsProbe.Answered:
                            return "Resolved " + DnsProbe.host + " in " + DnsProbe.latencyMs + "ms"
                        case DnsProbe.Refused:
                            return DnsProbe.server + " answered but could not resolve " + DnsProbe.host
                        case DnsProbe.NotAnAddress:
                            return "\"" + DnsProbe.server + "\" is not a DNS server address"
                        default:
                            return "No answer from " + DnsProbe.server + " within 5 seconds"
                        }
                    }
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    color: Theme.textSecondary
                    textFormat: Text.PlainText
                }
            }
            Rectangle {
                id: latencyBadge
                visible: result.ok
                anchors.verticalCenter: parent.verticalCenter
                width: latencyText.implicitWidth + 16
                height: latencyText.implicitHeight + 8
                radius: height / 2
                color: Qt.rgba(0, 0xE6 / 255, 0x76 / 255, 0.18)
                Text {
                    id: latencyText
                    anchors.centerIn: parent
                    text: DnsProbe.latencyMs + "ms"
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: "#00C853"
                    textFormat: Text.PlainText
                }
            }
        }
    }
}
