import QtQuick
import QtQuick.Controls.Basic
import Qorvane.App

// "/settings/debug-logs": the in-memory debug log, newest first, filtered by tag; copy and share
// carry the whole log (as last read), clear empties it. The list is read when the screen opens and
// at each filter change or clear, not while it sits idle.
Item {
    id: root
    objectName: "debugLogsScreen"

    Component.onCompleted: DebugLogView.open()

    function tagColor(tag) {
        switch (tag) {
        case "API": return "#3B82F6"
        case "AUTH": return "#8B5CF6"
        case "VPN": return "#00E676"
        case "ERROR": return "#FF4444"
        default: return "#94A3B8"
        }
    }

    SettingsPageBar {
        id: bar
        title: Strings.tr("debugLogs")
        SettingsIconButton {
            objectName: "shareLogs"
            iconName: "share"
            tip: Strings.tr("shareLogs")
            onClicked: ShareService.shareText(DebugLogView.shareText(), Strings.tr("debugLogs"), "qorvane-debug-logs.txt")
        }
        SettingsIconButton {
            objectName: "copyLogs"
            iconName: "content_copy"
            tip: Strings.tr("copyLogs")
            onClicked: {
                Clipboard.copy(DebugLogView.copyText())
                Haptics.medium()
                SnackbarQueue.show(Strings.tr("logsCopied"), { duration: 2000 })
            }
        }
        SettingsIconButton {
            objectName: "clearLogs"
            iconName: "delete_outline"
            tip: Strings.tr("clearLogs")
            onClicked: DebugLogView.clear()
        }
    }

    // Qt 6.4's qmllint does not see the ids around a delegate from inside it.
    // qmllint disable unqualified
    ListView {
        id: chips
        objectName: "tagChips"
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        height: 44
        orientation: ListView.Horizontal
        spacing: 8
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: DebugLogView.tags
        delegate: Rectangle {
            id: chip
            required property string modelData
            readonly property bool selected: DebugLogView.selectedTag === modelData
            readonly property color tint: modelData === "ALL" ? Theme.accent : root.tagColor(modelData)
            objectName: "tagChip:" + modelData
            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
            width: chipText.implicitWidth + 24
            height: 32
            radius: 16
            color: selected ? Qt.rgba(tint.r, tint.g, tint.b, 0.20) : Theme.input
            border.width: chip.activeFocus ? 2 : 1
            border.color: chip.activeFocus ? Theme.accent : selected ? tint : Theme.border
            activeFocusOnTab: true
            Accessible.role: Accessible.RadioButton
            Accessible.name: modelData
            Accessible.checkable: true
            Accessible.checked: selected
            Accessible.onPressAction: DebugLogView.selectTag(modelData)
            Keys.onSpacePressed: DebugLogView.selectTag(modelData)
            Keys.onReturnPressed: DebugLogView.selectTag(modelData)
            TapHandler { onTapped: DebugLogView.selectTag(chip.modelData) }
            HoverHandler { cursorShape: Qt.PointingHandCursor }
            Text {
                id: chipText
                anchors.centerIn: parent
                text: chip.modelData
                font.family: Theme.fontFamily
                font.pixelSize: 12
                font.weight: chip.selected ? Font.Bold : Font.Medium
                color: chip.selected ? chip.tint : Theme.textPrimary
                textFormat: Text.PlainText
            }
        }
    }
    // qmllint enable unqualified

    Rectangle {
        id: divider
        anchors.top: chips.bottom
        anchors.topMargin: 4
        width: parent.width
        height: 1
        color: Theme.border
    }

    // Qt 6.4's qmllint does not see the ids around a delegate from inside it.
    // qmllint disable unqualified
    ListView {
        id: list
        objectName: "logList"
        anchors.top: divider.bottom
        anchors.bottom: footer.top
        anchors.left: parent.left
        anchors.right: parent.right
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: DebugLogView.entries
        ScrollBar.vertical: ScrollBar {}
        delegate: DebugLogTile {
            required property var modelData
            width: list.width
            entry: modelData
            tagColor: root.tagColor(modelData.tag)
        }
    }
    // qmllint enable unqualified

    Text {
        objectName: "noLogs"
        anchors.centerIn: list
        visible: DebugLogView.shownCount === 0
        text: Strings.tr("noLogs")
        font.family: Theme.fontFamily
        font.pixelSize: 15
        color: Theme.textSecondary
        textFormat: Text.PlainText
    }

    Rectangle {
        id: footer
        anchors.bottom: parent.bottom
        width: parent.width
        height: 40
        color: Theme.surface
        Rectangle { width: parent.width; height: 1; color: Theme.border }
        Text {
            objectName: "logCount"
            anchors.centerIn: parent
            text: DebugLogView.shownCount + " " + Strings.tr("logEntries")
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.textSecondary
            textFormat: Text.PlainText
        }
    }
}
