import QtQuick
import Qorvane.App

// One DNS option: its icon, label, address chip (fixed options), description and a radio mark.
Rectangle {
    id: root
    property var option: ({})
    property bool selected: false
    signal chosen()

    readonly property color tint: option.accent || Theme.accent

    width: parent ? parent.width : 360
    height: body.implicitHeight + 28
    radius: 14
    color: selected ? Qt.rgba(tint.r, tint.g, tint.b, 0.10) : Theme.card
    border.width: selected ? 2 : (activeFocus ? 2 : 1)
    border.color: selected ? tint : activeFocus ? Theme.accent : Theme.border
    activeFocusOnTab: true
    Accessible.role: Accessible.RadioButton
    Accessible.name: option.label + (option.custom ? "" : ", " + option.address)
    Accessible.description: option.description
    Accessible.checkable: true
    Accessible.checked: selected
    Accessible.onPressAction: root.chosen()
    Keys.onSpacePressed: root.chosen()
    Keys.onReturnPressed: root.chosen()
    Keys.onEnterPressed: root.chosen()

    TapHandler { onTapped: root.chosen() }
    HoverHandler { cursorShape: Qt.PointingHandCursor }

    Column {
        id: body
        x: 14
        y: 14
        width: parent.width - 28
        spacing: 10
        Row {
            width: parent.width
            spacing: 12
            Rectangle {
                width: 40
                height: 40
                radius: 10
                color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.15)
                QorIcon {
                    anchors.centerIn: parent
                    name: root.option.icon || ""
                    size: 20
                    color: root.tint
                }
            }
            Column {
                width: parent.width - 40 - 12 - 36
                anchors.verticalCenter: parent.verticalCenter
                spacing: 3
                Row {
                    spacing: 8
                    Text {
                        objectName: "optionLabel"
                        text: root.option.label || ""
                        font.family: Theme.fontFamily
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                        color: root.selected ? root.tint : Theme.textPrimary
                        textFormat: Text.PlainText
                    }
                    Rectangle {
                        visible: !root.option.custom
                        anchors.verticalCenter: parent.verticalCenter
                        width: address.implicitWidth + 10
                        height: address.implicitHeight + 4
                        radius: 4
                        color: Theme.input
                        Text {
                            id: address
                            anchors.centerIn: parent
                            text: root.option.address || ""
                            font.family: "monospace"
                            font.pixelSize: 11
                            color: Theme.textSecondary
                            textFormat: Text.PlainText
                        }
                    }
                }
                Text {
                    width: parent.width
                    text: root.option.description || ""
                    wrapMode: Text.WordWrap
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    color: Theme.textSecondary
                    textFormat: Text.PlainText
                }
            }
            Rectangle {
                objectName: "optionRadio"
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
    }
}
