import QtQuick
import Qorvane.App

// "/account/subscription": the plan as the backend reports it, read-only: plan and expiry, data
// used against the limit, and the account's details. The cards keep their dark look in both
// themes.
Item {
    id: screen
    objectName: "subscriptionScreen"

    readonly property var accountState: Account.state
    readonly property var account: accountState.hasAccount ? accountState.account : null

    AccountPageHeader {
        id: header
        title: Strings.tr("mySubscription")
    }

    Item {
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        AccountSpinner {
            objectName: "subscriptionSpinner"
            anchors.centerIn: parent
            visible: screen.accountState.loading
        }
        Column {
            objectName: "subscriptionError"
            anchors.centerIn: parent
            spacing: 14
            visible: !screen.accountState.loading && !screen.account
            QorIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "cloud_off"; size: 48; color: Theme.current.secondaryText }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "No se pudo cargar"
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 16
                font.weight: Font.DemiBold
                color: Theme.current.primaryText
            }
            QorButton {
                id: retryButton
                objectName: "subscriptionRetryButton"
                anchors.horizontalCenter: parent.horizontalCenter
                width: implicitContentWidth + leftPadding + rightPadding
                accent: "#3B82F6"
                text: "Reintentar"
                contentItem: AccountIconLabel { iconName: "refresh"; text: retryButton.text; color: "white" }
                onClicked: Account.refresh()
            }
        }
        Loader {
            anchors.fill: parent
            active: !screen.accountState.loading && !!screen.account
            // Qt 6.4's qmllint cannot see this one through.
            // qmllint disable unqualified
            sourceComponent: Component { SubscriptionBody { account: screen.account } }
            // qmllint enable unqualified
        }
    }
}
