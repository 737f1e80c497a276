import QtQuick
import QtQuick.Controls.Basic
import Qorvane.App

// The what's-new sheet, once per app version: the newest release's lines. A screen places it and
// calls showIfNeeded() (the home screen does, one second after it first shows); the version is
// marked seen before the sheet opens.
BottomSheet {
    id: sheet
    objectName: "whatsNewSheet"
    title: Strings.tr("whatsNew")
    maxHeightRatio: 1.0

    readonly property var entry: ChangelogHelper.entriesForView(Strings.language)[0]

    function showIfNeeded() {
        if (ChangelogHelper.claimWhatsNew())
            open()
    }

    // The sheet spans the window: keep the lines and the button off its edges.
    Column {
        x: 24
        width: parent.width - 48
        spacing: 14
        bottomPadding: 24

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 64
            height: 64
            radius: 32
            color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.15)
            QorIcon {
                anchors.centerIn: parent
                name: "auto_awesome"
                size: 32
                color: Theme.accent
            }
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: Strings.tr("whatsNew")
            font.family: Theme.fontFamily
            font.pixelSize: 22
            font.weight: Font.Bold
            color: Theme.textPrimary
            textFormat: Text.PlainText
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        ChangelogVersionBadge {
            anchors.horizontalCenter: parent.horizontalCenter
            version: sheet.entry ? sheet.entry.version : ""
            highlighted: true
        }
        Flickable {
            objectName: "whatsNewLines"
            width: parent.width
            height: Math.min(lines.implicitHeight, (sheet.parent ? sheet.parent.height : 600) * 0.4)
            contentHeight: lines.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            Column {
                id: lines
                width: parent.width - 8
                spacing: 10
                // Qt 6.4's qmllint does not see the ids around a delegate from inside it.
                // qmllint disable unqualified
                Repeater {
                    model: sheet.entry ? sheet.entry.changes : []
                    ChangelogLine {
                        required property string modelData
                        width: lines.width
                        text: modelData
                    }
                }
                // qmllint enable unqualified
            }
        }
        QorButton {
            objectName: "whatsNewClose"
            width: parent.width
            text: Strings.tr("understood")
            onClicked: sheet.close()
        }
    }
}
