import QtQuick
import Qorvane.App

// One signed-in session: its device, masked address, when it was last active and on which server;
// a close button for every session but this one.
GlassCard {
    id: card
    required property var modelData
    readonly property var session: card.modelData
    signal closeRequested(var session)

    borderColor: session.isCurrent ? Qt.rgba(0.23, 0.51, 0.96, 0.4) : Theme.glassBorder
    innerSpacing: 14

    Item {
        width: parent.width
        height: Math.max(iconBox.height, texts.implicitHeight)

        Rectangle {
            id: iconBox
            width: 44
            height: 44
            radius: 12
            readonly property color tint: card.session.isCurrent ? "#3B82F6" : Theme.current.secondaryText
            color: Qt.rgba(tint.r, tint.g, tint.b, 0.15)
            QorIcon {
                anchors.centerIn: parent
                name: card.session.isMobile ? "smartphone" : "laptop"
                size: 24
                color: iconBox.tint
            }
        }
        Column {
            id: texts
            anchors.left: iconBox.right
            anchors.leftMargin: 12
            anchors.right: closeButton.visible ? closeButton.left : parent.right
            spacing: 4
            Row {
                width: parent.width
                spacing: 8
                Text {
                    objectName: "sessionDeviceName"
                    width: Math.min(implicitWidth, parent.width - (badge.visible ? badge.width + 8 : 0))
                    text: card.session.deviceName
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    color: Theme.current.primaryText
                }
                Rectangle {
                    id: badge
                    objectName: "currentSessionBadge"
                    visible: card.session.isCurrent
                    anchors.verticalCenter: parent.verticalCenter
                    width: badgeText.implicitWidth + 12
                    height: badgeText.implicitHeight + 4
                    radius: 6
                    color: Qt.rgba(0, 0.9, 0.46, 0.15)
                    Text {
                        id: badgeText
                        anchors.centerIn: parent
                        text: Strings.tr("currentSession")
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 11
                        font.weight: Font.Bold
                        color: "#00E676"
                    }
                }
            }
            Text {
                text: card.session.maskedIp
                textFormat: Text.PlainText
                font.family: "monospace"
                font.pixelSize: 12
                color: Theme.current.secondaryText
            }
            Row {
                width: parent.width
                spacing: 6
                QorIcon { anchors.verticalCenter: parent.verticalCenter; name: "schedule"; size: 14; color: Theme.current.secondaryText }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.session.relativeTime
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    color: Theme.current.secondaryText
                }
                QorIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: card.session.hasServer
                    name: "dns"
                    size: 14
                    color: Theme.current.secondaryText
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: card.session.hasServer
                    width: Math.min(implicitWidth, Math.max(0, parent.width - x))
                    text: card.session.serverName
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    color: Theme.current.secondaryText
                }
            }
        }
        AccountIconButton {
            id: closeButton
            objectName: "closeSessionButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: card.session.canClose
            iconName: "close"
            iconColor: "#FF4444"
            label: Strings.tr("closeSessionTooltip")
            onClicked: card.closeRequested(card.session)
        }
    }
}
