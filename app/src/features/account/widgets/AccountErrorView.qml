import QtQuick
import Qorvane.App

// The account could not be shown: a friendly line and a retry. It names no particular failure.
Item {
    id: view
    objectName: "accountErrorView"
    signal retry()

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 64, 420)
        spacing: 16

        QorIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "cloud_off"
            size: 56
            color: Theme.current.secondaryText
            opacity: 0.5
        }
        Text {
            objectName: "accountErrorText"
            width: parent.width
            text: Strings.tr("accountLoadErrorFriendly")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font.family: Theme.fontFamily
            font.pixelSize: 16
            font.weight: Font.DemiBold
            color: Theme.current.primaryText
        }
        QorButton {
            id: retryButton
            objectName: "accountRetryButton"
            anchors.horizontalCenter: parent.horizontalCenter
            width: implicitContentWidth + leftPadding + rightPadding
            text: Strings.tr("retryQuestion")
            contentItem: AccountIconLabel {
                iconName: "refresh"
                text: retryButton.text
                color: "white"
            }
            onClicked: view.retry()
        }
    }
}
