import QtQuick
import Qorvane.App

// The red card under the detailed layout while the connection is in error: the raw error turned
// into a short sentence, and two actions. The message comes from the engine or the backend, so it
// is shown as plain text, never as markup.
//
//   ErrorBanner { message: Connection.status.errorMessage; onRetry: …; onChangeServer: … }
Rectangle {
    id: root

    property string message
    readonly property string shownText: {
        const key = BannerRules.errorKey(root.message)
        return key !== "" ? Strings.tr(key) : root.message
    }
    signal retry()
    signal changeServer()

    objectName: "errorBanner"
    implicitHeight: column.implicitHeight + 24
    color: Qt.rgba(1, 0x44 / 255, 0x44 / 255, 0.10)
    border.width: 1
    border.color: Qt.rgba(1, 0x44 / 255, 0x44 / 255, 0.35)
    radius: 12

    Column {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 12
        spacing: 8

        Row {
            width: parent.width
            spacing: 10
            QorIcon { name: "error"; size: 18; color: "#FF4444" }
            Text {
                objectName: "errorBannerText"
                width: parent.width - 28
                text: root.shownText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 13
                color: "#FF4444"
            }
        }
        Row {
            anchors.right: parent.right
            spacing: 4
            BannerTextButton {
                objectName: "errorBannerChangeServer"
                text: "Cambiar servidor"
                weight: 600
                onClicked: root.changeServer()
            }
            BannerTextButton {
                objectName: "errorBannerRetry"
                text: "Reintentar"
                weight: 700
                onClicked: root.retry()
            }
        }
    }
}
