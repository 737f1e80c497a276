import QtQuick
import Qorvane.App

// One referred person: the masked e-mail, when they joined and a badge for their status.
GlassCard {
    id: tile
    required property var modelData
    readonly property string status: tile.modelData.status
    readonly property color badgeColor: AccountDetails.isCompleted(status) ? "#00E676"
                                        : AccountDetails.isPending(status) ? "#FF9800"
                                        : Theme.current.secondaryText
    width: parent ? parent.width : implicitWidth
    innerSpacing: 12
    cornerRadius: 14

    Item {
        width: parent.width
        height: 40
        Rectangle {
            id: avatar
            anchors.verticalCenter: parent.verticalCenter
            width: 40
            height: 40
            radius: 20
            color: Qt.rgba(0.23, 0.51, 0.96, 0.15)
            QorIcon { anchors.centerIn: parent; name: "person"; size: 22; color: "#3B82F6" }
        }
        Column {
            anchors.left: avatar.right
            anchors.leftMargin: 12
            anchors.right: badge.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Text {
                width: parent.width
                text: tile.modelData.maskedEmail
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: 14
                color: Theme.current.primaryText
            }
            Text {
                width: parent.width
                text: Strings.tr("referralJoinedOn") + " " + AccountDetails.referralDate(tile.modelData.createdAt, Strings.language)
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: Theme.current.secondaryText
            }
        }
        Rectangle {
            id: badge
            objectName: "referralBadge"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: badgeText.implicitWidth + 16
            height: badgeText.implicitHeight + 8
            radius: 8
            color: Qt.rgba(tile.badgeColor.r, tile.badgeColor.g, tile.badgeColor.b, 0.15)
            Text {
                id: badgeText
                objectName: "referralBadgeText"
                anchors.centerIn: parent
                text: AccountDetails.isCompleted(tile.status) ? Strings.tr("referralSubscribed")
                      : AccountDetails.isPending(tile.status) ? Strings.tr("referralPending")
                      : tile.status
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: tile.badgeColor
            }
        }
    }
}
