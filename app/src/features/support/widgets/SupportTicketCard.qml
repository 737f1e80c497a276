import QtQuick
import Qorvane.App

// One ticket in the list: subject and status, category and last activity, and the newest
// message on at most two lines when there is one. The whole card opens the ticket.
TapScale {
    id: card
    required property var ticket
    signal open()

    width: parent ? parent.width : 0
    accessibleName: card.ticket.subject + ", " + card.ticket.statusLabel
    onTap: card.open()

    GlassCard {
        width: card.width
        borderColor: card.activeFocus ? Theme.current.primary : Theme.glassBorder
        borderWidth: card.activeFocus ? 2 : 1

        Column {
            width: parent.width
            spacing: 8

            Item {
                width: parent.width
                height: Math.max(subjectText.implicitHeight, badge.implicitHeight)
                Text {
                    id: subjectText
                    objectName: "ticketSubject"
                    anchors.left: parent.left
                    anchors.right: badge.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.ticket.subject
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    color: Theme.current.primaryText
                }
                SupportStatusBadge {
                    id: badge
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    label: card.ticket.statusLabel
                    statusColor: card.ticket.statusColor
                }
            }
            Item {
                width: parent.width
                height: 20
                QorIcon {
                    id: categoryIcon
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    name: card.ticket.categoryIcon
                    size: 16
                    color: Theme.current.secondaryText
                }
                Text {
                    anchors.left: categoryIcon.right
                    anchors.leftMargin: 6
                    anchors.right: timeText.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.ticket.categoryLabel
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    color: Theme.current.secondaryText
                }
                Text {
                    id: timeText
                    objectName: "ticketTime"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: Support.dateText(card.ticket.updatedAt, Strings.language)
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    color: Theme.current.secondaryText
                }
            }
            Text {
                objectName: "ticketPreview"
                visible: card.ticket.hasPreview
                width: parent.width
                text: card.ticket.preview
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: 13
                color: Theme.current.secondaryText
            }
        }
    }
}
