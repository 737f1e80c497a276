import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Qorvane.App

// The error box of a sign-in screen. The message may come from the server, so it is plain text.
Rectangle {
    id: root

    property string message

    implicitHeight: row.implicitHeight + 24
    Layout.fillWidth: true
    radius: 10
    color: Qt.rgba(AuthPalette.error.r, AuthPalette.error.g, AuthPalette.error.b, 0.12)
    border.color: Qt.rgba(AuthPalette.error.r, AuthPalette.error.g, AuthPalette.error.b, 0.3)
    border.width: 1
    Accessible.role: Accessible.AlertMessage
    Accessible.name: message

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 12
        spacing: 10

        AuthIcon {
            name: "error"
            size: 18
            color: AuthPalette.error
            Layout.alignment: Qt.AlignTop
        }
        Label {
            objectName: "bannerText"
            text: root.message
            textFormat: Text.PlainText
            color: AuthPalette.errorText
            font.pixelSize: 13
            lineHeight: 1.4
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }
}
