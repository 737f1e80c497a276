import QtQuick
import Qorvane.App

// "/settings/protocol": the preferred protocol, each one explained, and with the advanced options a
// fixed port for one protocol (ProtocolChoice). Both apply to the next connection.
SettingsScrollPage {
    id: root
    objectName: "protocolScreen"
    title: Strings.tr("protocol")

    property bool advanced: false
    readonly property string selected: SettingsNotifier.state.protocol
    readonly property var cards: ProtocolChoice.cards()

    SettingsInfoBox {
        iconName: "lightbulb"
        tint: "#3B82F6"
        text: Strings.tr("protocolHint")
    }

    Rectangle {
        objectName: "advancedRow"
        width: parent.width
        height: 56
        radius: 14
        color: Theme.card
        border.width: 1
        border.color: Theme.border
        QorIcon {
            id: tuneIcon
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            name: "tune"
            size: 20
            color: Theme.accent
        }
        Text {
            anchors.left: tuneIcon.right
            anchors.leftMargin: 12
            anchors.right: advancedSwitch.left
            anchors.verticalCenter: parent.verticalCenter
            text: Strings.tr("advancedOptions")
            font.family: Theme.fontFamily
            font.pixelSize: 15
            font.weight: Font.Medium
            color: Theme.textPrimary
            textFormat: Text.PlainText
        }
        QorSwitch {
            id: advancedSwitch
            objectName: "advancedSwitch"
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            text: Strings.tr("advancedOptions")
            checked: root.advanced
            onToggled: {
                Haptics.selection()
                root.advanced = checked
            }
        }
    }

    // Qt 6.4's qmllint does not see the ids around a delegate from inside it.
    // qmllint disable unqualified
    Repeater {
        model: root.cards
        ProtocolCard {
            required property var modelData
            objectName: "protocolCard:" + modelData.id
            width: root.flickable.width - 2 * root.inset
            card: modelData
            selected: root.selected === modelData.id
            showPorts: root.advanced
            onChosen: {
                Haptics.selection()
                SettingsNotifier.setProtocolFromView(modelData.id)
            }
            onPortTapped: port => {
                Haptics.selection()
                ProtocolChoice.tapChipFromView(modelData.id, port)
            }
        }
    }
    // qmllint enable unqualified
}
