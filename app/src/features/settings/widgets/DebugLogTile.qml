import QtQuick
import Qorvane.App

// One debug-log entry: its tag chip, the message (two lines at most) and time; activating it shows
// its details in selectable monospace text.
Column {
    id: root
    property var entry: ({})
    property color tagColor: "#94A3B8"
    property bool expanded: false

    width: parent ? parent.width : 360

    Rectangle {
        id: row
        objectName: "logRow"
        width: root.width
        height: Math.max(56, rowText.implicitHeight + 20)
        color: row.activeFocus ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.10) : "transparent"
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: root.entry.tag + ", " + root.entry.time + ": " + root.entry.message
        Accessible.onPressAction: root.expanded = !root.expanded
        Keys.onSpacePressed: root.expanded = !root.expanded
        Keys.onReturnPressed: root.expanded = !root.expanded
        TapHandler { onTapped: root.expanded = !root.expanded }

        Rectangle {
            id: tagChip
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(64, tagText.implicitWidth + 12)
            height: 22
            radius: 6
            color: Qt.rgba(root.tagColor.r, root.tagColor.g, root.tagColor.b, 0.18)
            Text {
                id: tagText
                anchors.centerIn: parent
                text: root.entry.tag || ""
                font.family: Theme.fontFamily
                font.pixelSize: 10
                font.bold: true
                color: root.tagColor
                textFormat: Text.PlainText
            }
        }
        Column {
            id: rowText
            anchors.left: tagChip.right
            anchors.leftMargin: 12
            anchors.right: chevron.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Text {
                objectName: "logMessage"
                width: parent.width
                text: root.entry.message || ""
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: 13
                color: Theme.textPrimary
                textFormat: Text.PlainText
            }
            Text {
                text: root.entry.time || ""
                font.family: Theme.fontFamily
                font.pixelSize: 11
                color: Theme.textSecondary
                textFormat: Text.PlainText
            }
        }
        QorIcon {
            id: chevron
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            name: root.expanded ? "expand_less" : "expand_more"
            size: 20
            color: Theme.textSecondary
        }
    }
    Item {
        visible: root.expanded && root.entry.hasDetails === true
        width: root.width
        height: visible ? details.implicitHeight + 16 : 0
        TextEdit {
            id: details
            objectName: "logDetails"
            x: 16
            y: 4
            width: parent.width - 32
            text: root.entry.details || ""
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            font.family: "monospace"
            font.pixelSize: 12
            color: Theme.textSecondary
            textFormat: TextEdit.PlainText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
    Rectangle { width: root.width; height: 1; color: Theme.border; opacity: 0.5 }
}
