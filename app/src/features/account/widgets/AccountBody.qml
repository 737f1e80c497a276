import QtQuick
import QtQuick.Window
import Qorvane.App

// The account page: profile, plan and traffic, quick figures, the referral banner, the menu and
// the sign-out button, in one list that scrolls and refreshes when pulled down. Every action is
// passed up to the screen, which owns the dialogs and sheets.
Item {
    id: body
    objectName: "accountBody"
    property var account: Account.state.account
    property int deviceCount: Account.state.deviceCount

    signal editProfile()
    signal changePassword()
    signal deleteAccount()
    signal signOut()

    component SectionHeader: Row {
        property string iconName
        property string label
        spacing: 8
        QorIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: parent.iconName
            size: 16
            color: Theme.current.secondaryText
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: parent.label
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 13
            font.weight: Font.DemiBold
            font.capitalization: Font.AllUppercase
            color: Theme.current.secondaryText
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
    }
    component Divider: Rectangle {
        x: 48
        width: parent.width - 48
        height: 1
        color: Theme.border
        opacity: 0.6
    }

    // Keyboard focus moving below or above the visible part scrolls it into view.
    Connections {
        target: body.Window.window
        function onActiveFocusItemChanged() {
            const item = body.Window.activeFocusItem
            if (!item || !body.visible)
                return
            let parentItem = item
            while (parentItem && parentItem !== content)
                parentItem = parentItem.parent
            if (!parentItem)
                return
            const top = item.mapToItem(content, 0, 0).y
            if (top < flick.contentY)
                flick.contentY = Math.max(0, top - 16)
            else if (top + item.height > flick.contentY + flick.height)
                flick.contentY = Math.min(flick.contentHeight - flick.height, top + item.height - flick.height + 16)
        }
    }

    Flickable {
        id: flick
        objectName: "accountList"
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.height
        clip: true

        Column {
            id: content
            x: (flick.width - width) / 2
            width: Math.min(flick.width - 32, 720)
            topPadding: 16
            spacing: 20

            Item {
                width: parent.width
                height: header.implicitHeight
                AccountProfileHeader {
                    id: header
                    width: parent.width
                    account: body.account
                }
                RefreshButton {
                    objectName: "accountRefreshButton"
                    anchors.right: parent.right
                    anchors.top: parent.top
                    refreshing: Account.state.loading
                    onRefresh: Account.refresh()
                }
            }

            AccountPlanCard {
                objectName: "planCard"
                width: parent.width
                account: body.account
            }

            Row {
                objectName: "quickStats"
                width: parent.width
                spacing: 10
                readonly property real chipWidth: (width - 2 * spacing) / 3
                AccountStatChip {
                    objectName: "devicesChip"
                    width: parent.chipWidth
                    iconName: "devices"
                    value: String(body.deviceCount)
                    label: Strings.tr("devicesRegistered")
                    accent: "#2196F3"
                }
                AccountStatChip {
                    objectName: "daysChip"
                    width: parent.chipWidth
                    readonly property int days: body.account.hasDaysRemaining ? body.account.daysRemaining : 0
                    iconName: "timer"
                    value: String(days)
                    label: Strings.tr("daysRemaining")
                    accent: AccountFormat.daysChipColor(days)
                }
                AccountStatChip {
                    objectName: "usageChip"
                    width: parent.chipWidth
                    iconName: "data_usage"
                    value: body.account.hasTrafficFraction
                           ? AccountFormat.percentText(body.account.trafficFraction)
                           : AccountFormat.formatGb(AccountFormat.gigabytes(body.account.bytesUsed)) + " GB"
                    label: Strings.tr("dataUsage")
                    accent: "#8B5CF6"
                }
            }

            AccountReferralBanner {
                visible: body.account.referralCode.length > 0
                width: parent.width
                code: body.account.referralCode
                count: body.account.referralCount
            }

            Column {
                width: parent.width
                spacing: 8
                SectionHeader { iconName: "insights"; label: Strings.tr("activity") }
                GlassCard {
                    width: parent.width
                    innerSpacing: 4
                    Column {
                        width: parent.width
                        AccountMenuTile {
                            objectName: "historyRow"
                            iconName: "history"
                            title: Strings.tr("connectionHistory")
                            subtitle: Strings.tr("connectionHistoryDesc")
                            onTap: { Haptics.selection(); Router.push("/account/history") }
                        }
                        Divider {}
                        AccountMenuTile {
                            objectName: "statsRow"
                            iconName: "bar_chart"
                            title: Strings.tr("usageStats")
                            subtitle: Strings.tr("usageStatsDesc")
                            onTap: { Haptics.selection(); Router.push("/account/stats") }
                        }
                    }
                }
            }

            Column {
                width: parent.width
                spacing: 8
                SectionHeader { iconName: "security"; label: Strings.tr("securitySection") }
                GlassCard {
                    width: parent.width
                    innerSpacing: 4
                    Column {
                        width: parent.width
                        AccountMenuTile {
                            objectName: "twoFactorRow"
                            iconName: "phonelink_lock"
                            title: Strings.tr("twoFactorAuth")
                            subtitle: Strings.tr("twoFactorAuthDesc")
                            onTap: { Haptics.selection(); Router.push("/account/2fa-setup") }
                        }
                        Divider {}
                        AccountMenuTile {
                            objectName: "sessionsRow"
                            iconName: "devices_other"
                            title: Strings.tr("activeSessionsTitle")
                            subtitle: Strings.tr("activeSessionsDesc")
                            onTap: { Haptics.selection(); Router.push("/account/sessions") }
                        }
                    }
                }
            }

            Column {
                width: parent.width
                spacing: 8
                SectionHeader { iconName: "tune"; label: Strings.tr("actions") }
                GlassCard {
                    width: parent.width
                    innerSpacing: 4
                    Column {
                        width: parent.width
                        AccountMenuTile {
                            objectName: "editProfileRow"
                            iconName: "edit"
                            title: Strings.tr("editProfile")
                            subtitle: Strings.tr("editProfileDesc")
                            onTap: { Haptics.selection(); body.editProfile() }
                        }
                        Divider {}
                        AccountMenuTile {
                            objectName: "changePasswordRow"
                            iconName: "lock_reset"
                            title: Strings.tr("changePassword")
                            subtitle: Strings.tr("changePasswordDesc")
                            onTap: { Haptics.selection(); body.changePassword() }
                        }
                        Divider {}
                        AccountMenuTile {
                            objectName: "supportRow"
                            iconName: "support_agent"
                            title: Strings.tr("support")
                            subtitle: Strings.tr("supportDesc")
                            onTap: { Haptics.selection(); Router.push("/support") }
                        }
                        Divider {}
                        // No backend request exists for an export, so the row says so instead
                        // of claiming one was sent.
                        AccountMenuTile {
                            objectName: "exportRow"
                            iconName: "file_download"
                            title: Strings.tr("exportData")
                            subtitle: Strings.tr("exportDataUnavailable")
                            available: false
                        }
                        Divider {}
                        AccountMenuTile {
                            objectName: "deleteAccountRow"
                            iconName: "delete_forever"
                            danger: true
                            title: Strings.tr("deleteAccount")
                            subtitle: Strings.tr("deleteAccountDesc")
                            onTap: { Haptics.selection(); body.deleteAccount() }
                        }
                    }
                }
            }

            QorButton {
                id: signOutButton
                objectName: "signOutButton"
                width: parent.width
                kind: "outlined"
                accent: "#FF9800"
                enabled: !Account.signingOut
                text: Strings.tr("logout")
                contentItem: AccountIconLabel {
                    iconName: "logout"
                    text: signOutButton.text
                    color: signOutButton.enabled ? "#FF9800" : Theme.current.secondaryText
                }
                background: Rectangle {
                    radius: 14
                    color: signOutButton.down ? Qt.rgba(1, 0x98 / 255, 0, 0.10) : "transparent"
                    border.width: signOutButton.activeFocus ? 2 : 1.5
                    border.color: Qt.rgba(1, 0x98 / 255, 0, signOutButton.activeFocus ? 1 : 0.4)
                }
                onClicked: body.signOut()
            }

            Item { width: 1; height: 100 }
        }
    }

    PullToRefresh {
        flickable: flick
        refreshing: Account.state.loading
        onRefresh: Account.refresh()
    }
}
