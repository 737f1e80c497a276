import QtQuick
import Qorvane.App

// The IP rotation interval: three chips ("15min", "30min", "1h"); the stored one is filled with the
// accent blue. A tap on any chip chooses it (also the one already chosen).
Item {
    id: root
    property string current
    signal chosen(string value)

    implicitHeight: card.height + 4

    Rectangle {
        id: card
        x: 16
        y: 2
        width: parent.width - 32
        height: content.implicitHeight + 24
        radius: 12
        color: Theme.card

        Column {
            id: content
            x: 14
            y: 12
            width: parent.width - 28
            spacing: 10
            Row {
                spacing: 10
                QorIcon {
                    name: "timer"
                    size: 20
                    color: Theme.accent
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    text: Strings.tr("ipRotationInterval")
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    font.weight: Font.Medium
                    color: Theme.textPrimary
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            Row {
                spacing: 8
                // Qt 6.4's qmllint does not see that this inline component only lives inside this file.
                // qmllint disable unqualified
                Repeater {
                    model: [
                        { value: "15min", key: "every15min" },
                        { value: "30min", key: "every30min" },
                        { value: "1h", key: "every1h" }
                    ]
                    delegate: Rectangle {
                        id: chip
                        required property var modelData
                        readonly property bool selected: root.current === modelData.value
                        objectName: "intervalChip_" + modelData.value
                        width: chipText.implicitWidth + 24
                        height: 32
                        radius: 16
                        color: selected ? Theme.accent : "transparent"
                        border.width: activeFocus ? 2 : 1
                        border.color: selected || activeFocus ? Theme.accent : Theme.border
                        activeFocusOnTab: true
                        Accessible.role: Accessible.RadioButton
                        Accessible.name: chipText.text
                        Accessible.checkable: true
                        Accessible.checked: selected
                        Accessible.onPressAction: root.chosen(modelData.value)
                        Keys.onReturnPressed: root.chosen(modelData.value)
                        Keys.onSpacePressed: root.chosen(modelData.value)
                        Behavior on color { ColorAnimation { duration: 200 } }
                        TapHandler { onTapped: root.chosen(chip.modelData.value) }
                        Text {
                            id: chipText
                            anchors.centerIn: parent
                            text: Strings.tr(chip.modelData.key)
                            font.family: Theme.fontFamily
                            font.pixelSize: 13
                            color: chip.selected ? "white" : Theme.textPrimary
                            Behavior on color { ColorAnimation { duration: 200 } }
                        }
                    }
                }
                // qmllint enable unqualified
            }
        }
    }
}
