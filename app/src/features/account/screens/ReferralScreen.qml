import QtQuick
import QtQuick.Controls.Basic
import Qorvane.App

// "/account/referral": the referral code and link to copy or share, what the referrals earned so
// far, how the programme works and who was referred. It reads the account; it never loads it.
Item {
    id: screen
    objectName: "referralScreen"

    readonly property var account: Account.state.hasAccount ? Account.state.account : null
    readonly property string code: screen.account ? screen.account.referralCode : ""
    readonly property string link: AccountDetails.referralLink(screen.code)
    property bool copied: false

    function copyLink() {
        Haptics.medium()
        Clipboard.copy(screen.link)
        screen.copied = true
        // A copy within the 2 s starts no new wait: the first one to end clears the look.
        if (!copiedTimer.running)
            copiedTimer.start()
    }
    function shareLink() {
        ShareService.shareText(Strings.tr("referralShareText") + " " + screen.link, Strings.tr("referralShareSubject"))
    }

    Timer { id: copiedTimer; interval: 2000; onTriggered: screen.copied = false }

    AccountSpinner {
        objectName: "referralSpinner"
        anchors.centerIn: parent
        visible: !screen.account
    }

    // While no account is there the page holds only the spinner, but keeps its way back: it is
    // often opened by a link, with nothing else on screen to leave by.
    AccountPageHeader {
        id: header
        title: screen.account ? Strings.tr("referralTitle") : ""
    }

    // Keyboard users see what they tabbed to.
    FocusFollower { flickable: flick }

    Flickable {
        id: flick
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: !!screen.account
        contentHeight: content.implicitHeight + 48
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: content
            x: 16
            y: 16
            width: flick.width - 32
            spacing: 20

            // Hero
            Column {
                width: parent.width
                spacing: 10
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 72
                    height: 72
                    radius: 36
                    color: "#3B82F6"
                    QorIcon { anchors.centerIn: parent; name: "card_giftcard"; size: 36; color: "white" }
                }
                Text {
                    width: parent.width
                    text: Strings.tr("earnFreeMonths")
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 22
                    font.weight: Font.ExtraBold
                    color: Theme.current.primaryText
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Text {
                    width: parent.width
                    text: Strings.tr("referralHeroDesc")
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    color: Theme.current.secondaryText
                }
            }

            // Stats
            Row {
                width: parent.width
                spacing: 12
                ReferralStatCard {
                    objectName: "friendsCard"
                    width: (parent.width - 12) / 2
                    iconName: "people"
                    tint: "#3B82F6"
                    value: screen.account ? String(screen.account.referralCount) : "0"
                    label: Strings.tr("friendsInvited")
                }
                ReferralStatCard {
                    objectName: "daysCard"
                    width: (parent.width - 12) / 2
                    iconName: "calendar_today"
                    tint: "#00E676"
                    value: screen.account ? String(AccountDetails.daysEarned(screen.account.referrals)) : "0"
                    label: Strings.tr("daysEarned")
                }
            }

            // Code card
            GlassCard {
                width: parent.width
                Column {
                    width: parent.width
                    spacing: 14
                    Text {
                        text: Strings.tr("yourReferralCode")
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
                        color: Theme.current.secondaryText
                    }
                    Rectangle {
                        width: parent.width
                        height: codeText.implicitHeight + 24
                        radius: 12
                        color: Qt.rgba(0.23, 0.51, 0.96, 0.1)
                        Text {
                            id: codeText
                            objectName: "referralCode"
                            anchors.centerIn: parent
                            text: screen.code.length > 0 ? screen.code : "-------"
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily
                            font.pixelSize: 28
                            font.weight: Font.ExtraBold
                            font.letterSpacing: 4
                            color: "#3B82F6"
                        }
                    }
                    Row {
                        width: parent.width
                        spacing: 12
                        QorButton {
                            id: copyButton
                            objectName: "copyLinkButton"
                            width: (parent.width - 12) / 2
                            kind: "outlined"
                            accent: screen.copied ? "#00E676" : "#3B82F6"
                            text: screen.copied ? Strings.tr("copiedLink") : Strings.tr("copyLink")
                            contentItem: AccountIconLabel {
                                iconName: screen.copied ? "check" : "content_copy"
                                text: copyButton.text
                                color: copyButton.accent
                            }
                            onClicked: screen.copyLink()
                        }
                        QorButton {
                            id: shareButton
                            objectName: "shareLinkButton"
                            width: (parent.width - 12) / 2
                            accent: "#3B82F6"
                            text: Strings.tr("share")
                            contentItem: AccountIconLabel { iconName: "share"; text: shareButton.text; color: "white" }
                            onClicked: screen.shareLink()
                        }
                    }
                }
            }

            ReferralHowItWorks { width: parent.width }

            // History
            Column {
                width: parent.width
                spacing: 10
                Text {
                    text: Strings.tr("referralHistory")
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 18
                    font.weight: Font.Bold
                    color: Theme.current.primaryText
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                GlassCard {
                    objectName: "noReferralsCard"
                    visible: !!screen.account && screen.account.referralCount === 0
                    width: parent.width
                    Column {
                        width: parent.width
                        spacing: 8
                        QorIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "people_outline"; size: 48; color: Theme.current.secondaryText }
                        Text {
                            width: parent.width
                            text: Strings.tr("noReferrals")
                            horizontalAlignment: Text.AlignHCenter
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily
                            font.pixelSize: 15
                            font.weight: Font.DemiBold
                            color: Theme.current.primaryText
                        }
                        Text {
                            width: parent.width
                            text: Strings.tr("noReferralsDesc")
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily
                            font.pixelSize: 13
                            color: Theme.current.secondaryText
                        }
                    }
                }
                Repeater {
                    objectName: "referralRows"
                    model: screen.account ? screen.account.referrals : []
                    // Qt 6.4's qmllint does not follow this file's ids into a delegate or component.
                    // qmllint disable unqualified
                    delegate: ReferralTile {}
                    // qmllint enable unqualified
                }
            }
        }
    }
}
