import QtQuick
import Qorvane.App

// The plan: its name and the days left, the expiry date, and the traffic used of the limit with a
// bar that fills once when the card appears.
GlassCard {
    id: card
    property var account
    readonly property bool hasFraction: account.hasTrafficFraction
    readonly property real fraction: account.trafficFraction
    readonly property color barColour: AccountFormat.trafficColor(fraction)

    Column {
        width: parent.width
        spacing: 12

        Item {
            width: parent.width
            height: planBadge.height
            Rectangle {
                id: planBadge
                width: planRow.implicitWidth + 20
                height: 30
                radius: 8
                color: Qt.rgba(0x8B / 255, 0x5C / 255, 0xF6 / 255, 0.15)
                Row {
                    id: planRow
                    anchors.centerIn: parent
                    spacing: 6
                    QorIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "workspace_premium"
                        size: 18
                        color: "#8B5CF6"
                    }
                    Text {
                        objectName: "planName"
                        anchors.verticalCenter: parent.verticalCenter
                        text: card.account.hasPlanName && card.account.planName.length > 0 ? card.account.planName
                                                                                            : Strings.tr("plan")
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        color: "#8B5CF6"
                    }
                }
            }
            Text {
                objectName: "planDays"
                visible: card.account.hasDaysRemaining
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: card.account.daysRemaining + " " + Strings.tr("daysRemaining")
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 13
                color: AccountFormat.fewDaysLeft(card.account.daysRemaining) ? "#FF9800" : Theme.current.secondaryText
            }
        }
        Row {
            visible: card.account.hasPlanExpiry
            spacing: 6
            QorIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "calendar_today"
                size: 16
                color: Theme.current.secondaryText
            }
            Text {
                objectName: "planExpiry"
                anchors.verticalCenter: parent.verticalCenter
                text: card.account.hasPlanExpiry ? AccountFormat.expiryText(card.account.planExpiry) : ""
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 13
                color: Theme.current.secondaryText
            }
        }
        Column {
            objectName: "trafficSection"
            visible: card.hasFraction
            width: parent.width
            spacing: 8
            Item {
                width: parent.width
                height: usageLabel.implicitHeight
                Text {
                    id: usageLabel
                    text: Strings.tr("dataUsage")
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    color: Theme.current.secondaryText
                }
                Text {
                    objectName: "trafficText"
                    anchors.right: parent.right
                    text: AccountFormat.trafficText(card.account.bytesUsed, card.account.trafficLimit)
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: Theme.current.primaryText
                }
            }
            Rectangle {
                id: bar
                objectName: "trafficBar"
                property real shown
                width: parent.width
                height: 8
                radius: 4
                color: Theme.border
                Accessible.role: Accessible.ProgressBar
                Accessible.name: Strings.tr("dataUsage") + " " + AccountFormat.percentText(card.fraction)
                Rectangle {
                    objectName: "trafficFill"
                    width: parent.width * parent.shown
                    height: parent.height
                    radius: 4
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: card.barColour }
                        GradientStop { position: 1; color: Qt.rgba(card.barColour.r, card.barColour.g, card.barColour.b, 0.7) }
                    }
                }
                // Fills once as the card appears.
                NumberAnimation {
                    target: bar
                    property: "shown"
                    running: card.hasFraction
                    from: 0
                    to: card.fraction
                    duration: 800
                    easing.type: Easing.OutCubic
                }
            }
            Text {
                objectName: "trafficPercent"
                anchors.right: parent.right
                text: AccountFormat.percentText(card.fraction)
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: Theme.current.secondaryText
            }
        }
    }
}
