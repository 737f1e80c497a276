import QtQuick
import Qorvane.App

// "/settings/changelog": every release's notes, newest first; the running version's card is marked.
SettingsScrollPage {
    id: root
    objectName: "changelogScreen"
    title: Strings.tr("whatsNew")
    spacing: 14

    // Qt 6.4's qmllint does not see the ids around a delegate from inside it.
    // qmllint disable unqualified
    Repeater {
        model: ChangelogHelper.entriesForView(Strings.language)
        Rectangle {
            id: card
            required property var modelData
            objectName: "changelogCard:" + modelData.version
            width: root.flickable.width - 2 * root.inset
            height: cardColumn.implicitHeight + 32
            radius: 16
            color: Theme.card
            border.width: modelData.current ? 2 : 1
            border.color: modelData.current ? Theme.accent : Theme.border
            Accessible.role: Accessible.StaticText
            Accessible.name: "v" + modelData.version + ", " + modelData.date
                             + (modelData.current ? ", " + Strings.tr("currentVersion") : "")
            Column {
                id: cardColumn
                x: 16
                y: 16
                width: parent.width - 32
                spacing: 12
                Row {
                    spacing: 10
                    ChangelogVersionBadge {
                        anchors.verticalCenter: parent.verticalCenter
                        version: card.modelData.version
                        highlighted: card.modelData.current
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: card.modelData.date
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                        color: Theme.textSecondary
                        textFormat: Text.PlainText
                    }
                    Rectangle {
                        objectName: "currentChip"
                        visible: card.modelData.current
                        anchors.verticalCenter: parent.verticalCenter
                        width: currentText.implicitWidth + 14
                        height: currentText.implicitHeight + 6
                        radius: height / 2
                        color: Qt.rgba(0, 0xE6 / 255, 0x76 / 255, 0.18)
                        Text {
                            id: currentText
                            anchors.centerIn: parent
                            text: Strings.tr("currentVersion")
                            font.family: Theme.fontFamily
                            font.pixelSize: 11
                            font.weight: Font.Bold
                            color: "#00C853"
                            textFormat: Text.PlainText
                        }
                    }
                }
                Repeater {
                    model: card.modelData.changes
                    ChangelogLine {
                        required property string modelData
                        width: cardColumn.width
                        text: modelData
                    }
                }
            }
        }
    }
    // qmllint enable unqualified
}
