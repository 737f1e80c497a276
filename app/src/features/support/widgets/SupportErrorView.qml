import QtQuick
import Qorvane.App

// A load failed: the reason (or `fallback` when none was given) and a retry.
Item {
    id: view
    property string message
    property string fallback
    signal retry()

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 64, 420)
        spacing: 16

        QorIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "error_outline"
            size: 56
            color: Theme.current.error
        }
        Text {
            objectName: "supportErrorText"
            width: parent.width
            text: view.message.length > 0 ? view.message : view.fallback
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font.family: Theme.fontFamily
            font.pixelSize: 16
            color: Theme.current.primaryText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        QorButton {
            id: retryButton
            objectName: "supportRetryButton"
            anchors.horizontalCenter: parent.horizontalCenter
            width: implicitContentWidth + leftPadding + rightPadding
            text: Strings.tr("retry")
            contentItem: Row {
                spacing: 8
                QorIcon { name: "refresh"; size: 20; color: "white"; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: retryButton.text
                    font.family: Theme.fontFamily
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                    color: "white"
                }
            }
            onClicked: view.retry()
        }
    }
}
