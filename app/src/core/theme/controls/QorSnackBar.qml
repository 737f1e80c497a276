import QtQuick
import Qorvane.App

// The theme's snack bar, floating above the content: 14 px white text and an optional action in
// violet. show(text[, actionText]) opens it for `duration` ms.
Rectangle {
    id: bar
    property string text
    property string actionText
    property int duration: 4000
    signal actionTriggered()

    function show(message, action) {
        text = message
        actionText = action || ""
        visible = true
        hideTimer.restart()
    }

    visible: false
    radius: 12
    color: Theme.current.snackBarBackground
    height: Math.max(48, row.implicitHeight + 24)
    anchors.left: parent ? parent.left : undefined
    anchors.right: parent ? parent.right : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    anchors.margins: 16
    z: 100
    Accessible.role: Accessible.AlertMessage
    Accessible.name: text

    Row {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 8
        spacing: 8
        Text {
            width: parent.width - (action.visible ? action.width + parent.spacing : 0)
            anchors.verticalCenter: parent.verticalCenter
            text: bar.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: 14
            color: "white"
        }
        Text {
            id: action
            visible: bar.actionText.length > 0
            anchors.verticalCenter: parent.verticalCenter
            text: bar.actionText
            padding: 8
            font.family: Theme.fontFamily
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: Theme.current.secondary
            TapHandler { onTapped: { bar.visible = false; bar.actionTriggered() } }
        }
    }
    Timer { id: hideTimer; interval: bar.duration; onTriggered: bar.visible = false }
}
