import QtQuick
import QtQuick.Controls.Basic
import Qorvane.App

// The subscription page's cards for one account: plan, data usage and details.
Flickable {
    id: body
    property var account: null

    readonly property bool hasExpiry: !!account && account.hasPlanExpiry
    readonly property int days: hasExpiry ? AccountDetails.subscriptionDaysFromNow(account.planExpiry) : 0
    readonly property bool unlimited: !!account && account.hasTrafficLimit && AccountDetails.isUnlimited(account.trafficLimit)

    contentHeight: content.implicitHeight + 16 + 24
    clip: true
    ScrollBar.vertical: ScrollBar {}

    component DarkCard: Rectangle {
        default property alias inner: holder.data
        width: parent.width
        height: holder.childrenRect.height + 40
        radius: 20
        gradient: Gradient {
            GradientStop { position: 0; color: "#262638" }
            GradientStop { position: 1; color: "#1B1B2A" }
        }
        border.color: "#3A3A52"
        Item {
            id: holder
            x: 20
            y: 20
            width: parent.width - 40
        }
    }
    component InfoChip: Rectangle {
        id: chip
        property string iconName
        property string label
        property color tint
        width: chipRow.implicitWidth + 20
        height: chipRow.implicitHeight + 12
        radius: 10
        color: Qt.rgba(tint.r, tint.g, tint.b, 0.15)
        Row {
            id: chipRow
            anchors.centerIn: parent
            spacing: 6
            QorIcon { anchors.verticalCenter: parent.verticalCenter; name: chip.iconName; size: 16; color: chip.tint }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: chip.label
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: chip.tint
            }
        }
    }
    component InfoRow: Item {
        id: infoRow
        property string label
        property string value
        property color valueColor: "white"
        width: parent.width
        height: 32
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: infoRow.label
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 14
            color: Qt.rgba(1, 1, 1, 0.5)
        }
        Text {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, infoRow.width * 0.65)
            text: infoRow.value
            textFormat: Text.PlainText
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignRight
            font.family: Theme.fontFamily
            font.pixelSize: 14
            font.weight: Font.Medium
            color: infoRow.valueColor
        }
    }

    Column {
        id: content
        x: 16
        y: 16
        width: body.width - 32
        spacing: 16

        DarkCard {
            objectName: "planCard"
            Column {
                width: parent.width
                spacing: 14
                Item {
                    width: parent.width
                    height: planColumn.implicitHeight
                    Column {
                        id: planColumn
                        spacing: 4
                        Text {
                            text: "Plan actual"
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily
                            font.pixelSize: 12
                            color: Qt.rgba(1, 1, 1, 0.6)
                        }
                        Text {
                            objectName: "planName"
                            text: body.account && body.account.hasPlanName ? body.account.planName : "Sin plan"
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily
                            font.pixelSize: 28
                            font.weight: Font.ExtraBold
                            color: "white"
                        }
                    }
                    // Only while the plan runs: never beside "Sin plan" or an expired date.
                    Rectangle {
                        objectName: "activeBadge"
                        visible: body.hasExpiry && AccountDetails.isActive(body.account.planExpiry)
                        anchors.right: parent.right
                        anchors.top: parent.top
                        width: activeText.implicitWidth + 20
                        height: activeText.implicitHeight + 10
                        radius: 10
                        color: Qt.rgba(0, 0.9, 0.46, 0.15)
                        Text {
                            id: activeText
                            anchors.centerIn: parent
                            text: "Activo"
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily
                            font.pixelSize: 12
                            font.weight: Font.Bold
                            color: "#00E676"
                        }
                    }
                }
                Row {
                    visible: body.hasExpiry
                    spacing: 10
                    InfoChip {
                        objectName: "expiryChip"
                        iconName: "calendar_today"
                        tint: "#3B82F6"
                        label: body.hasExpiry ? AccountDetails.expiryDate(body.account.planExpiry) : ""
                    }
                    InfoChip {
                        objectName: "daysChip"
                        iconName: "timer"
                        tint: AccountDetails.daysColor(body.days)
                        label: body.days + " días"
                    }
                }
            }
        }

        DarkCard {
            objectName: "usageCard"
            Column {
                width: parent.width
                spacing: 12
                Item {
                    width: parent.width
                    height: 24
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Uso de datos"
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 16
                        font.weight: Font.DemiBold
                        color: "white"
                    }
                    // Without a limit there is nothing to measure against: the line is left out,
                    // as on the account tab.
                    Text {
                        objectName: "usageLine"
                        visible: !!body.account && body.account.hasTrafficLimit && body.account.trafficLimit > 0
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: body.account ? AccountDetails.usageLine(body.account.bytesUsed, body.account.trafficLimit) : ""
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        color: "white"
                    }
                }
                Rectangle {
                    objectName: "usageBar"
                    visible: !body.unlimited && !!body.account && body.account.hasTrafficFraction
                    width: parent.width
                    height: 8
                    radius: 4
                    color: Qt.rgba(1, 1, 1, 0.1)
                    Rectangle {
                        width: parent.width * (body.account ? body.account.trafficFraction : 0)
                        height: parent.height
                        radius: 4
                        color: AccountFormat.trafficColor(body.account ? body.account.trafficFraction : 0)
                    }
                }
                Text {
                    objectName: "unlimitedText"
                    visible: body.unlimited
                    text: "Tráfico ilimitado"
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    color: "#00E676"
                }
            }
        }

        DarkCard {
            objectName: "detailsCard"
            Column {
                width: parent.width
                InfoRow { label: "Email"; value: body.account ? body.account.email : "" }
                InfoRow { label: "Nombre"; value: body.account ? body.account.name : "" }
                InfoRow { label: "Nivel"; value: body.account ? body.account.loyaltyLevel : ""; valueColor: "#3B82F6" }
                InfoRow { label: "Puntos"; value: body.account ? String(body.account.loyaltyPoints) : ""; valueColor: "#3B82F6" }
            }
        }
    }
}
