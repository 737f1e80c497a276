import QtQuick
import QtQuick.Controls.Basic
import Qorvane.App

// "How it works": a card that opens and closes on its header, with four numbered steps.
GlassCard {
    id: card
    property bool open: false
    readonly property var steps: [
        { icon: "share", title: "howStep1Title", desc: "howStep1Desc" },
        { icon: "person_add", title: "howStep2Title", desc: "howStep2Desc" },
        { icon: "credit_card", title: "howStep3Title", desc: "howStep3Desc" },
        { icon: "celebration", title: "howStep4Title", desc: "howStep4Desc" }
    ]

    Column {
        width: parent.width
        spacing: 12
        AbstractButton {
            id: toggle
            objectName: "howItWorksToggle"
            width: parent.width
            height: 40
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: Strings.tr("howItWorks")
            Accessible.onPressAction: toggle.clicked()
            Keys.onReturnPressed: toggle.clicked()
            onClicked: card.open = !card.open
            background: Rectangle {
                radius: 8
                color: "transparent"
                border.color: Theme.current.primaryText
                border.width: toggle.visualFocus ? 1.5 : 0
            }
            // The id names a part the file uses below; it makes the assignment immediate, as intended.
            // qmllint disable deferred-property-id
            contentItem: Item {
            // qmllint enable deferred-property-id
                QorIcon { id: help; anchors.verticalCenter: parent.verticalCenter; name: "help_outline"; size: 22; color: "#3B82F6" }
                Text {
                    anchors.left: help.right
                    anchors.leftMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    text: Strings.tr("howItWorks")
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    color: Theme.current.primaryText
                }
                QorIcon {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    name: card.open ? "expand_less" : "expand_more"
                    size: 24
                    color: Theme.current.secondaryText
                }
            }
            HoverHandler { cursorShape: Qt.PointingHandCursor }
        }
        Rectangle { visible: card.open; width: parent.width; height: 1; color: Theme.border }
        Repeater {
            model: card.open ? card.steps : []
            delegate: Row {
                id: stepRow
                required property int index
                required property var modelData
                width: parent.width
                spacing: 12
                Column {
                    Rectangle {
                        width: 32
                        height: 32
                        radius: 16
                        color: "#3B82F6"
                        Text {
                            anchors.centerIn: parent
                            text: String(stepRow.index + 1)
                            font.family: Theme.fontFamily
                            font.pixelSize: 14
                            font.weight: Font.Bold
                            color: "white"
                        }
                    }
                    Rectangle {
                        visible: stepRow.index < 3
                        x: 15
                        width: 2
                        height: 40
                        color: Theme.border
                    }
                }
                Column {
                    width: stepRow.width - 44
                    spacing: 4
                    Row {
                        spacing: 6
                        QorIcon { name: stepRow.modelData.icon; size: 18; color: "#3B82F6" }
                        Text {
                            text: Strings.tr(stepRow.modelData.title)
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily
                            font.pixelSize: 14
                            font.weight: Font.DemiBold
                            color: Theme.current.primaryText
                        }
                    }
                    Text {
                        width: parent.width
                        text: Strings.tr(stepRow.modelData.desc)
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                        color: Theme.current.secondaryText
                    }
                }
            }
        }
    }
}
