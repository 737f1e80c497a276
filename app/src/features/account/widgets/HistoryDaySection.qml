import QtQuick
import Qorvane.App

// One day of the connection history: its label, then a row per connection.
Column {
    id: group
    required property var modelData
    spacing: 8

    Text {
        text: group.modelData.label
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: 13
        font.weight: Font.DemiBold
        font.letterSpacing: 0.3
        color: Theme.current.secondaryText
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Repeater {
        model: group.modelData.entries
        // Qt 6.4's qmllint does not follow this file's ids into a delegate or component.
        // qmllint disable unqualified
        delegate: GlassCard {
            id: row
            required property var modelData
            width: group.width
            innerSpacing: 12
            cornerRadius: 14
            Item {
                width: parent.width
                height: Math.max(flag.implicitHeight, middle.implicitHeight)
                Text {
                    id: flag
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.modelData.flag
                    font.pixelSize: 24
                    Accessible.ignored: true
                }
                Column {
                    id: middle
                    anchors.left: flag.right
                    anchors.leftMargin: 12
                    anchors.right: time.left
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    Text {
                        width: parent.width
                        text: row.modelData.serverName
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.family: Theme.fontFamily
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                        color: Theme.current.primaryText
                    }
                    Text {
                        width: parent.width
                        text: row.modelData.details
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.family: Theme.fontFamily
                        font.pixelSize: 12
                        color: Theme.current.secondaryText
                    }
                }
                Text {
                    id: time
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.modelData.time
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    color: Theme.current.secondaryText
                }
            }
        }
        // qmllint enable unqualified
    }
}
