import QtQuick
import Qorvane.App

// The rows of a picker sheet (theme, language): a heading, then one row per choice with an icon or
// a flag, its name, an optional one-line description, and a check mark on the current one.
Column {
    id: root
    property string heading
    property string current
    property var model: []
    signal picked(string value)

    spacing: 4
    bottomPadding: 16

    Text {
        x: 20
        bottomPadding: 8
        text: root.heading
        font.family: Theme.fontFamily
        font.pixelSize: 18
        font.bold: true
        color: Theme.textPrimary
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    // Qt 6.4's qmllint does not see that this inline component only lives inside this file.
    // qmllint disable unqualified
    Repeater {
        model: root.model
        delegate: Rectangle {
            id: row
            required property var modelData
            readonly property bool selected: root.current === modelData.value
            objectName: "pick_" + modelData.value
            x: 12
            width: root.width - 24
            height: 60
            radius: 12
            color: row.selected ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.1) : "transparent"
            border.width: activeFocus ? 2 : 0
            border.color: Theme.accent
            activeFocusOnTab: true
            Accessible.role: Accessible.RadioButton
            Accessible.name: modelData.label
            Accessible.checkable: true
            Accessible.checked: selected
            Accessible.onPressAction: root.picked(modelData.value)
            Keys.onReturnPressed: root.picked(modelData.value)
            Keys.onSpacePressed: root.picked(modelData.value)
            TapHandler { onTapped: root.picked(row.modelData.value) }

            Text {
                id: lead
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                width: 28
                horizontalAlignment: Text.AlignHCenter
                text: row.modelData.flag !== undefined ? row.modelData.flag : row.modelData.icon
                font.family: row.modelData.flag !== undefined ? Theme.fontFamily : "Material Icons"
                font.pixelSize: 24
                color: row.selected ? Theme.accent : Theme.textSecondary
                Accessible.ignored: true
            }
            Column {
                anchors.left: lead.right
                anchors.leftMargin: 14
                anchors.right: check.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                Text {
                    width: parent.width
                    text: row.modelData.label
                    elide: Text.ElideRight
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                    font.weight: Font.Medium
                    color: row.selected ? Theme.accent : Theme.textPrimary
                }
                Text {
                    visible: row.modelData.detail !== undefined
                    width: parent.width
                    text: row.modelData.detail !== undefined ? row.modelData.detail : ""
                    elide: Text.ElideRight
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    color: Theme.textSecondary
                }
            }
            QorIcon {
                id: check
                objectName: "checkMark"
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                name: "check"
                size: 22
                color: Theme.accent
                visible: row.selected
            }
        }
    }
    // qmllint enable unqualified
}
