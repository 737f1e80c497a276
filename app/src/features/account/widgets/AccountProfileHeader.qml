import QtQuick
import Qorvane.App

// The tab's title, the initials avatar, name, e-mail and the loyalty badge.
Column {
    id: header
    property var account
    spacing: 12

    Text {
        width: parent.width
        text: Strings.tr("account")
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: 26
        font.weight: Font.Bold
        color: Theme.current.primaryText
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        width: 72
        height: 72
        radius: 36
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: "#6366F1" }
            GradientStop { position: 1; color: "#3B82F6" }
        }
        Text {
            objectName: "accountInitials"
            anchors.centerIn: parent
            text: AccountFormat.initials(header.account.name)
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 26
            font.weight: Font.Bold
            color: "white"
            Accessible.ignored: true
        }
    }
    Text {
        objectName: "accountName"
        width: parent.width
        text: header.account.name
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        font.family: Theme.fontFamily
        font.pixelSize: 22
        font.weight: Font.Bold
        color: Theme.current.primaryText
    }
    Text {
        objectName: "accountEmail"
        width: parent.width
        text: header.account.email
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideMiddle
        font.family: Theme.fontFamily
        font.pixelSize: 14
        color: Theme.current.secondaryText
    }
    Rectangle {
        id: badge
        objectName: "loyaltyBadge"
        readonly property var colours: AccountFormat.loyaltyGradient(header.account.loyaltyLevel)
        anchors.horizontalCenter: parent.horizontalCenter
        width: badgeRow.implicitWidth + 24
        height: 30
        radius: 15
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: badge.colours[0] }
            GradientStop { position: 1; color: badge.colours[1] }
        }
        Row {
            id: badgeRow
            anchors.centerIn: parent
            spacing: 6
            QorIcon {
                objectName: "loyaltyIcon"
                anchors.verticalCenter: parent.verticalCenter
                name: AccountFormat.loyaltyIcon(header.account.loyaltyLevel)
                size: 16
                color: "white"
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: header.account.loyaltyLevel
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: "white"
            }
        }
    }
}
