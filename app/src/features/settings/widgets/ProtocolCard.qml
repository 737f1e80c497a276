import QtQuick
import Qorvane.App

// One protocol's card: header (icon, name, badge, tagline, radio), description, the port chips
// when shown, and the expandable why-choose part with pros and cons.
Rectangle {
    id: root
    property var card: ({})
    property bool selected: false
    property bool showPorts: false
    property bool expanded: false
    signal chosen()
    signal portTapped(int port)

    readonly property color tint: card.accent || Theme.accent
    readonly property var ports: card.ports || []

    width: parent ? parent.width : 360
    height: body.implicitHeight + 32
    radius: 16
    color: selected ? Qt.rgba(tint.r, tint.g, tint.b, 0.10) : Theme.card
    border.width: selected ? 1.5 : 1
    border.color: selected ? Qt.rgba(tint.r, tint.g, tint.b, 0.60) : Theme.border

    Column {
        id: body
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 12

        // Header: a tap anywhere on it chooses the protocol.
        Item {
            id: header
            objectName: "cardHeader"
            width: parent.width
            height: Math.max(44, headerText.implicitHeight)
            activeFocusOnTab: true
            Accessible.role: Accessible.RadioButton
            Accessible.name: (root.card.name || "") + ", " + (root.card.tagline || "")
            Accessible.checkable: true
            Accessible.checked: root.selected
            Accessible.onPressAction: root.chosen()
            Keys.onSpacePressed: root.chosen()
            Keys.onReturnPressed: root.chosen()
            Keys.onEnterPressed: root.chosen()
            TapHandler { onTapped: root.chosen() }
            HoverHandler { cursorShape: Qt.PointingHandCursor }

            Rectangle {
                anchors.fill: parent
                anchors.margins: -4
                radius: 10
                color: "transparent"
                border.width: header.activeFocus ? 2 : 0
                border.color: Theme.accent
            }
            Rectangle {
                id: iconBox
                anchors.verticalCenter: parent.verticalCenter
                width: 44
                height: 44
                radius: 12
                color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.15)
                QorIcon {
                    anchors.centerIn: parent
                    name: root.card.icon || ""
                    size: 22
                    color: root.tint
                }
            }
            Column {
                id: headerText
                anchors.left: iconBox.right
                anchors.leftMargin: 12
                anchors.right: radio.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                Row {
                    spacing: 8
                    Text {
                        objectName: "cardName"
                        text: root.card.name || ""
                        font.family: Theme.fontFamily
                        font.pixelSize: 16
                        font.weight: Font.DemiBold
                        color: root.selected ? root.tint : Theme.textPrimary
                        textFormat: Text.PlainText
                    }
                    Rectangle {
                        visible: (root.card.badge || "").length > 0
                        anchors.verticalCenter: parent.verticalCenter
                        width: badgeText.implicitWidth + 12
                        height: badgeText.implicitHeight + 4
                        radius: height / 2
                        color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.18)
                        Text {
                            id: badgeText
                            anchors.centerIn: parent
                            text: root.card.badge || ""
                            font.family: Theme.fontFamily
                            font.pixelSize: 10
                            font.bold: true
                            color: root.tint
                            textFormat: Text.PlainText
                        }
                    }
                }
                Text {
                    text: root.card.tagline || ""
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    color: Theme.textSecondary
                    textFormat: Text.PlainText
                }
            }
            Rectangle {
                id: radio
                objectName: "cardRadio"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 22
                height: 22
                radius: 11
                color: "transparent"
                border.width: 2
                border.color: root.selected ? root.tint : Theme.textSecondary
                Rectangle {
                    anchors.centerIn: parent
                    visible: root.selected
                    width: 12
                    height: 12
                    radius: 6
                    color: root.tint
                }
            }
        }

        Text {
            width: parent.width
            text: root.card.description || ""
            wrapMode: Text.WordWrap
            font.family: Theme.fontFamily
            font.pixelSize: 13
            lineHeight: 1.3
            color: Theme.textSecondary
            textFormat: Text.PlainText
        }

        // Ports.
        Column {
            objectName: "cardPorts"
            visible: root.showPorts && root.ports.length > 0
            width: parent.width
            spacing: 10
            Rectangle { width: parent.width; height: 1; color: Theme.border }
            Row {
                spacing: 6
                QorIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "lan"
                    size: 16
                    color: Theme.textSecondary
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: Strings.tr("portSelection")
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: Theme.textPrimary
                    textFormat: Text.PlainText
                }
            }
            Flow {
                width: parent.width
                spacing: 8
                // Qt 6.4's qmllint does not see the ids around a delegate from inside it.
                // qmllint disable unqualified
                Repeater {
                    model: root.showPorts ? root.ports : []
                    Rectangle {
                        id: chip
                        required property var modelData
                        readonly property bool marked: modelData.port !== 0
                                                       && ProtocolChoice.port === modelData.port
                                                       && ProtocolChoice.portProtocol === root.card.id
                        objectName: "portChip:" + modelData.port
                        width: chipRow.implicitWidth + 20
                        height: 32
                        radius: 8
                        color: marked ? Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.18) : Theme.input
                        border.width: chip.activeFocus ? 2 : 1
                        border.color: chip.activeFocus ? Theme.accent : marked ? root.tint : Theme.border
                        activeFocusOnTab: true
                        Accessible.role: Accessible.CheckBox
                        Accessible.name: (root.card.name || "") + " port " + modelData.label
                        Accessible.checkable: true
                        Accessible.checked: marked
                        Accessible.onPressAction: root.portTapped(modelData.port)
                        Keys.onSpacePressed: root.portTapped(modelData.port)
                        Keys.onReturnPressed: root.portTapped(modelData.port)
                        TapHandler { onTapped: root.portTapped(chip.modelData.port) }
                        HoverHandler { cursorShape: Qt.PointingHandCursor }
                        Row {
                            id: chipRow
                            anchors.centerIn: parent
                            spacing: 4
                            QorIcon {
                                visible: chip.marked
                                anchors.verticalCenter: parent.verticalCenter
                                name: "check"
                                size: 14
                                color: root.tint
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: chip.modelData.label
                                font.family: Theme.fontFamily
                                font.pixelSize: 12
                                font.weight: chip.marked ? Font.DemiBold : Font.Normal
                                color: chip.marked ? root.tint : Theme.textPrimary
                                textFormat: Text.PlainText
                            }
                            Text {
                                visible: chip.modelData.isDefault
                                anchors.verticalCenter: parent.verticalCenter
                                text: "default"
                                font.family: Theme.fontFamily
                                font.pixelSize: 9
                                color: Theme.textSecondary
                                textFormat: Text.PlainText
                            }
                        }
                    }
                }
                // qmllint enable unqualified
            }
        }

        Rectangle { width: parent.width; height: 1; color: Theme.border }

        Item {
            id: whyRow
            objectName: "whyToggle"
            width: parent.width
            height: 28
            activeFocusOnTab: true
            Accessible.role: Accessible.Button
            Accessible.name: Strings.tr("whyChooseThis") + " " + (root.card.name || "")
            Accessible.onPressAction: root.expanded = !root.expanded
            Keys.onSpacePressed: root.expanded = !root.expanded
            Keys.onReturnPressed: root.expanded = !root.expanded
            TapHandler { onTapped: root.expanded = !root.expanded }
            HoverHandler { cursorShape: Qt.PointingHandCursor }
            Rectangle {
                anchors.fill: parent
                anchors.margins: -2
                radius: 6
                color: "transparent"
                border.width: whyRow.activeFocus ? 2 : 0
                border.color: Theme.accent
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: Strings.tr("whyChooseThis")
                font.family: Theme.fontFamily
                font.pixelSize: 13
                font.weight: Font.Medium
                color: root.tint
                textFormat: Text.PlainText
            }
            QorIcon {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                name: root.expanded ? "expand_less" : "expand_more"
                size: 22
                color: root.tint
            }
        }

        Column {
            objectName: "cardDetails"
            visible: root.expanded
            width: parent.width
            spacing: 8
            Text {
                width: parent.width
                text: root.card.why || ""
                wrapMode: Text.WordWrap
                font.family: Theme.fontFamily
                font.pixelSize: 13
                lineHeight: 1.3
                color: Theme.textPrimary
                textFormat: Text.PlainText
            }
            Text {
                topPadding: 4
                text: Strings.tr("pros")
                font.family: Theme.fontFamily
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: Theme.textPrimary
                textFormat: Text.PlainText
            }
            // Qt 6.4's qmllint does not see the ids around a delegate from inside it.
            // qmllint disable unqualified
            Repeater {
                model: root.expanded ? root.card.pros : []
                Row {
                    required property string modelData
                    spacing: 8
                    QorIcon { name: "check_circle"; size: 16; color: "#00E676" }
                    Text {
                        width: body.width - 24
                        text: parent.modelData
                        wrapMode: Text.WordWrap
                        font.family: Theme.fontFamily
                        font.pixelSize: 12
                        color: Theme.textSecondary
                        textFormat: Text.PlainText
                    }
                }
            }
            // qmllint enable unqualified
            Text {
                topPadding: 4
                text: Strings.tr("cons")
                font.family: Theme.fontFamily
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: Theme.textPrimary
                textFormat: Text.PlainText
            }
            // Qt 6.4's qmllint does not see the ids around a delegate from inside it.
            // qmllint disable unqualified
            Repeater {
                model: root.expanded ? root.card.cons : []
                Row {
                    required property string modelData
                    spacing: 8
                    QorIcon { name: "remove_circle_outline"; size: 16; color: "#FF9800" }
                    Text {
                        width: body.width - 24
                        text: parent.modelData
                        wrapMode: Text.WordWrap
                        font.family: Theme.fontFamily
                        font.pixelSize: 12
                        color: Theme.textSecondary
                        textFormat: Text.PlainText
                    }
                }
            }
            // qmllint enable unqualified
        }
    }
}
