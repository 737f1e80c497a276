import QtQuick
import QtQuick.Controls.Basic
import Qorvane.App

// A use-case choice of the introduction: an emoji and a label; when chosen, a tinted box with a
// "selected" mark. Announced as a checkable button.
AbstractButton {
    id: root

    property string emoji
    property string label
    property bool selected: false

    checkable: false
    focusPolicy: Qt.StrongFocus
    topPadding: 12
    bottomPadding: 12
    // Tall enough for the emoji, two lines and the "selected" mark, whose room is kept while it is
    // not shown, so choosing a card never moves the grid.
    implicitHeight: Math.max(124, implicitContentHeight + topPadding + bottomPadding)
    Accessible.role: Accessible.Button
    Accessible.name: label.replace("\n", " ")
    Accessible.checkable: true
    Accessible.checked: selected
    Accessible.onPressAction: root.clicked()
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()

    background: Item {
        // The glow of a chosen card: a few soft rings under the box (no effect layer).
        Repeater {
            model: root.selected ? 3 : 0
            Rectangle {
                required property int index
                anchors.fill: parent
                anchors.margins: 2 - index * 3
                radius: 16 + index * 3
                color: "transparent"
                border.width: 3
                border.color: Qt.rgba(0x6C / 255, 0x63 / 255, 1, 0.2 / (index + 1))
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: 16
            color: root.selected ? Qt.rgba(0x6C / 255, 0x63 / 255, 1, 0.15) : "#242436"
            border.width: root.selected ? 1.5 : 1
            border.color: root.selected ? "#6C63FF" : "#454560"
            Behavior on color { ColorAnimation { duration: 250; easing.type: Easing.InOutCubic } }
            Behavior on border.color { ColorAnimation { duration: 250; easing.type: Easing.InOutCubic } }
        }
        Rectangle {
            anchors.fill: parent
            anchors.margins: -3
            radius: 19
            color: "transparent"
            border.color: "#6C63FF"
            border.width: 2
            visible: root.visualFocus
        }
    }

    contentItem: Item {
        implicitHeight: children[0].implicitHeight
        Column {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 0

            Text {
                // One height for every emoji, whichever font draws it, so the cards line up.
                height: 36
                verticalAlignment: Text.AlignVCenter
                text: root.emoji
                font.pixelSize: 28
                Accessible.ignored: true
            }
            Item { width: 1; height: 8 }
            Label {
                width: parent.width
                text: root.label
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: root.selected ? "white" : "#CCCCDD"
                font.pixelSize: 14
                font.weight: root.selected ? Font.Bold : Font.Medium
                lineHeight: 1.3
            }
            Item { width: 1; height: 6 }
            Row {
                opacity: root.selected ? 1 : 0
                spacing: 4
                QorIcon { name: "check_circle"; size: 14; color: "#6C63FF"; anchors.verticalCenter: parent.verticalCenter }
                Label {
                    text: Strings.tr("selected")
                    color: "#6C63FF"
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }
    }
    HoverHandler { cursorShape: Qt.PointingHandCursor }
}
