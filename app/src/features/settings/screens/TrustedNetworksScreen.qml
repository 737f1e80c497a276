import QtQuick
import Qorvane.App

// "/settings/trusted-networks": the trusted Wi-Fi networks, the current one offered for one-tap
// adding, manual adding, and removal after a confirmation (TrustedNetworksNotifier).
SettingsScrollPage {
    id: root
    objectName: "trustedNetworksScreen"
    title: Strings.tr("trustedNetworks")
    spacing: 10

    property string pendingRemoval

    Component.onCompleted: TrustedNetworksNotifier.detectFromView()

    function openRemove(name) {
        Haptics.medium()
        pendingRemoval = name
        removeDialog.open()
    }
    function submitAdd() {
        if (nameInput.text.trim().length === 0)
            return
        TrustedNetworksNotifier.addFromView(nameInput.text)
        addDialog.close()
    }

    SettingsInfoBox {
        iconName: "info"
        text: Strings.tr("trustedNetworksInfo")
    }

    SettingsActionRow {
        objectName: "addCurrentRow"
        visible: TrustedNetworksNotifier.offerCurrent
        iconName: "wifi"
        trailingIcon: "add_circle"
        title: Strings.tr("addCurrentNetwork")
        subtitle: TrustedNetworksNotifier.currentNetwork
        onActivated: {
            Haptics.medium()
            TrustedNetworksNotifier.addFromView(TrustedNetworksNotifier.currentNetwork)
        }
    }
    SettingsActionRow {
        objectName: "addManualRow"
        iconName: "add"
        title: Strings.tr("addNetworkManually")
        onActivated: {
            Haptics.selection()
            nameInput.text = ""
            addDialog.open()
        }
    }

    Column {
        objectName: "noNetworks"
        visible: TrustedNetworksNotifier.networks.length === 0
        width: parent.width
        topPadding: 32
        spacing: 8
        QorIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "wifi_off"
            size: 48
            color: Theme.textSecondary
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: Strings.tr("noTrustedNetworks")
            font.family: Theme.fontFamily
            font.pixelSize: 16
            font.weight: Font.DemiBold
            color: Theme.textPrimary
            textFormat: Text.PlainText
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: Strings.tr("noTrustedNetworksDesc")
            wrapMode: Text.WordWrap
            font.family: Theme.fontFamily
            font.pixelSize: 13
            color: Theme.textSecondary
            textFormat: Text.PlainText
        }
    }

    // Qt 6.4's qmllint does not see the ids around a delegate from inside it.
    // qmllint disable unqualified
    Repeater {
        model: TrustedNetworksNotifier.networks
        Rectangle {
            id: tile
            required property string modelData
            required property int index
            objectName: "network:" + modelData
            width: root.flickable.width - 2 * root.inset
            height: 64
            radius: 12
            color: Theme.card
            border.width: 1
            border.color: Theme.border
            QorIcon {
                id: wifiIcon
                x: 14
                anchors.verticalCenter: parent.verticalCenter
                name: "wifi"
                size: 22
                color: "#00E676"
            }
            Column {
                anchors.left: wifiIcon.right
                anchors.leftMargin: 14
                anchors.right: deleteButton.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                Text {
                    width: parent.width
                    text: tile.modelData
                    elide: Text.ElideRight
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                    font.weight: Font.Medium
                    color: Theme.textPrimary
                    textFormat: Text.PlainText
                }
                Text {
                    text: Strings.tr("trustedNetworkLabel")
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    color: Theme.textSecondary
                    textFormat: Text.PlainText
                }
            }
            SettingsIconButton {
                id: deleteButton
                objectName: "deleteNetwork"
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                iconName: "delete_outline"
                iconColor: "#FF4444"
                tip: Strings.tr("delete") + " " + tile.modelData
                onClicked: root.openRemove(tile.modelData)
            }
        }
    }
    // qmllint enable unqualified

    QorDialog {
        id: addDialog
        objectName: "addNetworkDialog"
        parent: root.Window.window ? root.Window.window.contentItem : root
        title: Strings.tr("addNetwork")
        focus: true
        // The field is the dialog's content; the id only names it for submitAdd().
        // qmllint disable deferred-property-id
        contentItem: Rectangle {
            implicitHeight: 52
            radius: 12
            color: Theme.input
            border.width: nameInput.activeFocus ? 1.5 : 1
            border.color: nameInput.activeFocus ? Theme.accent : Theme.border
            TextInput {
                id: nameInput
                objectName: "networkNameInput"
                anchors.left: parent.left
                anchors.leftMargin: 14
                anchors.right: parent.right
                anchors.rightMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                font.family: Theme.fontFamily
                font.pixelSize: 15
                color: Theme.textPrimary
                selectByMouse: true
                clip: true
                Accessible.role: Accessible.EditableText
                Accessible.name: Strings.tr("networkNameHint")
                onAccepted: root.submitAdd()
                Text {
                    visible: nameInput.text.length === 0
                    text: Strings.tr("networkNameHint")
                    font: nameInput.font
                    color: Theme.textDisabled
                }
            }
        }
        // qmllint enable deferred-property-id
        footer: Item {
            implicitHeight: addButtons.implicitHeight + 16
            Row {
                id: addButtons
                anchors.right: parent.right
                anchors.rightMargin: 16
                spacing: 8
                QorButton {
                    objectName: "addCancel"
                    kind: "text"
                    text: Strings.tr("cancel")
                    onClicked: addDialog.close()
                }
                QorButton {
                    objectName: "addConfirm"
                    kind: "text"
                    enabled: nameInput.text.trim().length > 0
                    text: Strings.tr("add")
                    onClicked: root.submitAdd()
                }
            }
        }
        onOpened: nameInput.forceActiveFocus()
    }

    QorDialog {
        id: removeDialog
        objectName: "removeNetworkDialog"
        parent: root.Window.window ? root.Window.window.contentItem : root
        title: Strings.tr("removeNetwork")
        message: Strings.tr("removeNetworkConfirm") + " \"" + root.pendingRemoval + "\""
        focus: true
        footer: Item {
            implicitHeight: removeButtons.implicitHeight + 16
            Row {
                id: removeButtons
                anchors.right: parent.right
                anchors.rightMargin: 16
                spacing: 8
                QorButton {
                    objectName: "removeCancel"
                    kind: "text"
                    text: Strings.tr("cancel")
                    onClicked: removeDialog.close()
                }
                QorButton {
                    id: removeConfirm
                    objectName: "removeConfirm"
                    kind: "text"
                    accent: "#FF4444"
                    text: Strings.tr("delete")
                    onClicked: {
                        TrustedNetworksNotifier.removeFromView(root.pendingRemoval)
                        removeDialog.close()
                    }
                }
            }
        }
        onOpened: removeConfirm.forceActiveFocus()
    }
}
