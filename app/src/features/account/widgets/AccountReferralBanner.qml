import QtQuick
import QtQuick.Templates as T
import Qorvane.App

// The person's referral code, how many they referred, and a button that shares the code.
Rectangle {
    id: banner
    objectName: "referralBanner"
    property string code
    property int count

    implicitHeight: row.implicitHeight + 32
    radius: 16
    color: Qt.rgba(0, 0xE6 / 255, 0x76 / 255, 0.10)
    border.width: 1
    border.color: Qt.rgba(0, 0xE6 / 255, 0x76 / 255, 0.35)

    Row {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 16
        anchors.rightMargin: 8
        spacing: 12
        QorIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: "card_giftcard"
            size: 28
            color: "#00E676"
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 28 - shareButton.width - 2 * parent.spacing
            spacing: 2
            Text {
                text: Strings.tr("referrals")
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 13
                color: Theme.current.secondaryText
            }
            Text {
                objectName: "referralCode"
                width: parent.width
                text: banner.code
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: 15
                font.weight: Font.Bold
                font.letterSpacing: 1.2
                color: "#00E676"
            }
            Text {
                objectName: "referralCount"
                visible: banner.count > 0
                text: AccountFormat.referralCountText(banner.count)
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: Theme.current.secondaryText
            }
        }
        T.Button {
            id: shareButton
            objectName: "shareReferralButton"
            anchors.verticalCenter: parent.verticalCenter
            width: 44
            height: 44
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: Strings.tr("share")
            Accessible.onPressAction: clicked()
            contentItem: QorIcon {
                name: "share"
                size: 22
                color: "#00E676"
            }
            background: Rectangle {
                radius: 22
                color: shareButton.down ? Qt.rgba(0, 0xE6 / 255, 0x76 / 255, 0.25) : "transparent"
                border.width: shareButton.activeFocus ? 2 : 0
                border.color: "#00E676"
            }
            onClicked: ShareService.shareText(Strings.tr("referralShareText") + " " + banner.code, "")
        }
    }
}
